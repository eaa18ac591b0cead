/*
 * Trims spaces and cuts list texts into pieces. Both tokenisers share Split, which finds the
 * pieces, and differ only in what their callback stores.
 */
#include "data/StringUtil.h"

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
    // With "=+" as delimiters, "1000=50+1001=1" gives 1000, 50, 1001 and 1. Trailing delimiters
    // are skipped here and end the loop without an empty piece.
    size_t skip = std::strspn(p, delims);
    p += skip;
    if (!*p) break;
    // Without delimiters the whole text is one piece.
    size_t len = *delims ? std::strcspn(p, delims) : std::strlen(p);
    piece(std::string(p, len));
    p += len;
  }
}

}  // namespace

void CStringUtil::leftTrim(std::string& text) {
  size_t first = text.find_first_not_of(' ');
  // A text of spaces only has no first other character and is emptied.
  text.erase(0, first == std::string::npos ? text.size() : first);
}

void CStringUtil::rightTrim(std::string& text) {
  size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
}

int CStringUtil::ToIntKenize(const char* text, const char* delimiters, std::vector<int>& out) {
  out.clear();
  Split(text, delimiters,
        [&out](const std::string& piece) { out.push_back(CVariant::ParseInt(piece.c_str())); });
  return static_cast<int>(out.size());
}

int CStringUtil::ToStrKenize(const char* text, const char* delimiters, std::vector<std::string>& out) {
  // Clearing comes first, so `text` must not point into a string held by `out`.
  out.clear();
  Split(text, delimiters, [&out](const std::string& piece) { out.push_back(piece); });
  return static_cast<int>(out.size());
}
