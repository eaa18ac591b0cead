#include "Screenshot.h"

#include <png.h>

#include "engine/FileUtils.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// A quick zlib level: a screenshot is written while a script waits for it, and level 3
// with the "up" filter is several times faster than the default for a few per cent more
// bytes on pictures like the game's.
constexpr int kCompressionLevel = 3;

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// libpng reports errors by jumping back to the setjmp below, so everything it touches
// here is plain data; nothing with a destructor lives in this frame (the bytes go to the
// caller's string).
bool Encode(std::string* out, const uint8_t* rgba, int width, int height, char* message, size_t messageSize) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    std::snprintf(message, messageSize, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    std::snprintf(message, messageSize, "the picture could not be encoded");
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    error = "the picture does not match its size";
    return false;
  }
  if (path.empty()) {
    error = "no file name for the picture";
    return false;
  }
  std::string bytes;
  char message[256] = "";
  if (!Encode(&bytes, rgba.data(), width, height, message, sizeof message)) {
    error = "cannot write '" + path + "': " + message;
    return false;
  }
  // Written whole or not at all, like every file the game writes, and only as a regular
  // file: a device, a FIFO or a folder at the name is refused and left alone, and a
  // symbolic link is written through to the file it points at.
  std::string why;
  if (!ge::FileUtils::getInstance().writeStringToFile(bytes, path, &why)) {
    error = "cannot write '" + path + "': " + why;
    return false;
  }
  return true;
}
