// Feeds arbitrary text to the BMFont parser: it must accept or refuse it, never crash,
// hang or read out of bounds; an accepted font must answer every look-up it promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  ge::BMFontConfiguration font;
  std::string error;
  if (font.parse(text, error)) {
    for (int i = 0; i < font.getPageCount(); ++i)
      if (font.getPageFile(i).empty()) __builtin_trap();
    if (font.getLineHeight() <= 0 || font.getGlyphCount() == 0) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
