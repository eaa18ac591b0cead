// One cell of a loaded table and its typed view. A cell is loaded as a text; a consumer reads
// it as a number or a text through CVariant, which converts the cell itself in place, so a
// cell is read with one type only: after the first integer read a text cell is an integer
// for good (its text is not kept).
#pragma once

#include <cstdint>

class ICSVIterator;

struct _VARIANT {
  enum _TYPE_ : int32_t {
    VT_EMPTY = 0,
    VT_LONG = 1,    // signed 32-bit integer
    VT_FLOAT = 2,   // a number held as a double
    VT_STRING = 3,  // NUL-terminated text, owned by the row that holds the cell
    VT_OBJECT = 4,  // a row of a table
    VT_COUNT = 5,
  };

  _TYPE_ type = VT_EMPTY;
  union {
    int32_t lVal;
    double dVal;
    const char* pStr;
    ICSVIterator* pObj;
    int64_t raw = 0;
  };
};

// The one shared empty cell: every lookup that finds nothing answers it. No conversion
// changes it.
extern _VARIANT empty_variant;

// A typed view on one cell; it owns nothing.
class CVariant {
 public:
  CVariant(_VARIANT* cell) : m_pCell(cell) {}   // NOLINT: implicit on purpose
  CVariant(_VARIANT& cell) : m_pCell(&cell) {}  // NOLINT

  // Converts the cell in place when a conversion from its type to `type` exists: long to
  // float, float to long (truncation toward zero), string to long (the atoi rule: leading
  // white space, a sign and digits, the rest ignored, 0 without digits, out-of-range values
  // held at the nearest 32-bit limit) and string to float (strtod, then single precision).
  // Every other pair leaves the cell as it is.
  void ChangeType(_VARIANT::_TYPE_ type);

  // The cell as an integer (converted first when it is not one); 0 when no conversion made it
  // an integer (an empty cell, a row).
  operator int();
  // The cell's text; null when the cell is not a text (an empty cell, or one read as a number).
  operator char const*();

  _VARIANT::_TYPE_ GetType() const { return m_pCell ? m_pCell->type : _VARIANT::VT_EMPTY; }

  // The atoi rule on a text, held at the 32-bit limits; 0 for a null text.
  static int32_t ParseInt(const char* text);

 private:
  void ChangeType_long2float();
  void ChangeType_float2long();
  void ChangeType_str2long();
  void ChangeType_str2float();

  _VARIANT* m_pCell;
};
