#include "Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace decimal {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the run of digits at `from`.
size_t Digits(std::string_view text, size_t from) {
  size_t n = 0;
  while (from + n < text.size() && IsDigit(text[from + n])) ++n;
  return n;
}

// Where the digits begin: after a '-' when negatives are allowed; npos when the text does
// not begin with a digit there.
size_t DigitsStart(std::string_view text, bool negative) {
  size_t start = negative && !text.empty() && text[0] == '-' ? 1 : 0;
  return Digits(text, start) > 0 ? start : std::string_view::npos;
}

}  // namespace

bool ParseWhole(std::string_view text, int64_t min, int64_t max, int64_t& out) {
  const size_t start = DigitsStart(text, min < 0);
  if (start == std::string_view::npos || start + Digits(text, start) != text.size()) return false;
  int64_t value = 0;
  // from_chars reads the sign and digits checked above, and reports a number beyond 64 bits.
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (value < min || value > max) return false;
  out = value;
  return true;
}

bool ParseFraction(std::string_view text, double min, double max, double& out) {
  const size_t start = DigitsStart(text, min < 0);
  if (start == std::string_view::npos) return false;
  size_t end = start + Digits(text, start);
  if (end < text.size() && text[end] == '.') {
    const size_t fraction = Digits(text, end + 1);
    if (fraction == 0) return false;
    end += 1 + fraction;
  }
  if (end != text.size()) return false;
  double value = 0;
  // The fixed format reads no exponent and no hex; unlike strtod it ignores the locale.
#ifdef __EMSCRIPTEN__
  // The browser's library has no from_chars for doubles; its C library has only the C
  // locale, so strtod reads the same (the text was checked to be digits and a point).
  const std::string copy(text);
  char* stop = nullptr;
  value = std::strtod(copy.c_str(), &stop);
  if (stop != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
#else
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return false;
#endif
  if (value < min || value > max) return false;
  out = value;
  return true;
}

bool ParseInt32(std::string_view text, long& out) {
  int64_t value = 0;
  if (!ParseWhole(text, INT32_MIN, INT32_MAX, value)) return false;
  out = static_cast<long>(value);
  return true;
}

}  // namespace decimal
