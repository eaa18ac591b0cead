// What the bot's programs share in reading their command lines.
#pragma once

#include <cerrno>
#include <cstdlib>

namespace bot {

// Reads `text` as a whole decimal number from `lo` to `hi` into `out`; false (and `out`
// untouched) for anything else: an empty text, trailing characters, or a number out of range.
inline bool ParseNumber(const char* text, long long lo, long long hi, long long& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace bot
