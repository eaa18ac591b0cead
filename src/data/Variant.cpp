/*
 * Converts table cells between text, integer and floating-point form. The typed operators call
 * ChangeType, which picks a conversion from a table; the conversion overwrites the cell, and the
 * operator then checks the type it ended up with.
 */
#include "data/Variant.h"

#include <cmath>
#include <cstdlib>

_VARIANT empty_variant;

namespace {

bool IsAtoiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t CVariant::ParseInt(const char* text) {
  if (!text) return 0;
  while (IsAtoiSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Holding the value at 2147483648 after each digit keeps the 64-bit sum from overflowing and
    // still leaves room for the lowest negative number: "-99999999999" gives -2147483648, and
    // without the sign 2147483647.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

void CVariant::ChangeType_long2float() {
  // The value is taken out first because all members of the union share the storage that is
  // cleared next.
  double d = m_pCell->lVal;
  m_pCell->raw = 0;
  m_pCell->dVal = d;
  m_pCell->type = _VARIANT::VT_FLOAT;
}

void CVariant::ChangeType_float2long() {
  double d = m_pCell->dVal;
  int32_t v;
  // Truncation toward zero, held at the 32-bit limits (and 0 for a value that is no number).
  if (std::isnan(d)) {
    v = 0;
  } else if (d >= 2147483647.0) {
    v = INT32_MAX;
  } else if (d <= -2147483648.0) {
    v = INT32_MIN;
  } else {
    v = static_cast<int32_t>(d);
  }
  m_pCell->raw = 0;
  m_pCell->lVal = v;
  m_pCell->type = _VARIANT::VT_LONG;
}

void CVariant::ChangeType_str2long() {
  int32_t v = ParseInt(m_pCell->pStr);
  m_pCell->raw = 0;
  m_pCell->lVal = v;
  m_pCell->type = _VARIANT::VT_LONG;
}

void CVariant::ChangeType_str2float() {
  const char* text = m_pCell->pStr;
  double d = text ? static_cast<double>(static_cast<float>(std::strtod(text, nullptr))) : 0.0;
  m_pCell->raw = 0;
  m_pCell->dVal = d;
  m_pCell->type = _VARIANT::VT_FLOAT;
}

void CVariant::ChangeType(_VARIANT::_TYPE_ type) {
  using Conversion = void (CVariant::*)();
  // Indexed by (current type, wanted type); only four conversions exist.
  static const Conversion kTable[_VARIANT::VT_COUNT][_VARIANT::VT_COUNT] = {
      /* empty  */ {nullptr, nullptr, nullptr, nullptr, nullptr},
      /* long   */ {nullptr, nullptr, &CVariant::ChangeType_long2float, nullptr, nullptr},
      /* float  */ {nullptr, &CVariant::ChangeType_float2long, nullptr, nullptr, nullptr},
      /* string */
      {nullptr, &CVariant::ChangeType_str2long, &CVariant::ChangeType_str2float, nullptr, nullptr},
      /* object */ {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  // The empty cell is shared by all failed lookups, so writing to it would change the answer of
  // each of them.
  if (!m_pCell || m_pCell == &empty_variant) return;
  int from = m_pCell->type;
  if (from < 0 || from >= _VARIANT::VT_COUNT || type < 0 || type >= _VARIANT::VT_COUNT) return;
  Conversion c = kTable[from][type];
  if (c) (this->*c)();
}

CVariant::operator int() {
  if (!m_pCell) return 0;
  // This changes the cell for good: a float cell of 2.7 read here holds 2 afterwards.
  if (m_pCell->type != _VARIANT::VT_LONG) ChangeType(_VARIANT::VT_LONG);
  return m_pCell->type == _VARIANT::VT_LONG ? m_pCell->lVal : 0;
}

CVariant::operator char const*() {
  if (!m_pCell) return nullptr;
  // No row of the conversion table leads to text, so a number cell stays a number and null is
  // answered.
  if (m_pCell->type != _VARIANT::VT_STRING) ChangeType(_VARIANT::VT_STRING);
  return m_pCell->type == _VARIANT::VT_STRING ? m_pCell->pStr : nullptr;
}
