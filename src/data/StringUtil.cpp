/*
 * Trims spaces, cuts texts into integers or strings, checks bytes for strict UTF-8 and builds
 * printf-style strings. Both tokenisers run through the one Split helper and differ only in what
 * they append. The functions share no state, so they can be called in any order.
 */
#include "data/StringUtil.h"

#include <cstdarg>
#include <cstdio>

#include <cstring>

#include "data/Variant.h"

namespace {

// Calls `piece` with every non-empty piece of `text` between delimiter characters.
template <typename Fn>
void Split(const char* text, const char* delimiters, Fn piece) {
  if (!text) return;
  const char* delims = delimiters ? delimiters : "";
  const char* p = text;
  while (*p) {
    // Skipping delimiters first leaves at least one character for the piece below, so the loop
    // always moves on: "1000=50+1001=1" cut at "=+" gives 1000, 50, 1001 and 1.
    size_t skip = std::strspn(p, delims);
    p += skip;
    if (!*p) break;
    size_t len = *delims ? std::strcspn(p, delims) : std::strlen(p);
    piece(std::string(p, len));
    p += len;
  }
}

}  // namespace

void CStringUtil::leftTrim(std::string& text) {
  size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
}

void CStringUtil::rightTrim(std::string& text) {
  size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
}

int CStringUtil::ToIntKenize(const char* text, const char* delimiters, std::vector<int>& out) {
  out.clear();
  // A piece without digits becomes 0 and still counts, but "1++3" cut at "+" yields just two
  // numbers, so an empty value shifts the positions after it.
  Split(text, delimiters,
        [&out](const std::string& piece) { out.push_back(CVariant::ParseInt(piece.c_str())); });
  return static_cast<int>(out.size());
}

int CStringUtil::ToStrKenize(const char* text, const char* delimiters, std::vector<std::string>& out) {
  out.clear();
  Split(text, delimiters, [&out](const std::string& piece) { out.push_back(piece); });
  return static_cast<int>(out.size());
}

bool CStringUtil::IsText(const char* bytes, size_t length) {
  if (!bytes) return length == 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + length;
  while (p < end) {
    unsigned char c = *p++;
    if (c == 0) return false;
    if (c < 0x80) continue;
    // The lead byte gives the number of continuation bytes and the range of the first one,
    // which rules out overlong forms, UTF-16 surrogates and code points beyond U+10FFFF.
    int more;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Checked before p is read, so a character cut off by the end of the buffer fails without a
    // read past it.
    if (end - p < more) return false;
    if (*p < low || *p > high) return false;
    for (int i = 1; i < more; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += more;
  }
  return true;
}

std::string CStringUtil::Format(const char* format, ...) {
  if (format == nullptr) return std::string();
  va_list args;
  va_start(args, format);
  // The measuring call uses up args, so the writing call needs its own copy.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (n > 0) {
    // The extra byte holds the NUL that vsnprintf writes; the second resize drops it.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&text[0], text.size(), format, again);
    text.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return text;
}
