// Feeds arbitrary bytes to the PNG loader: it must decode a picture of at most 4096 pixels
// a side or refuse with a message, never crash, read out of bounds or allocate for a size
// the header merely claims.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ge::setLogSilenced(true);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
  if (ge::Texture2D::decodePNG(bytes, rgba, width, height, error)) {
    if (width < 1 || height < 1 || width > ge::Texture2D::kMaxPictureSide ||
        height > ge::Texture2D::kMaxPictureSide)
      __builtin_trap();
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
