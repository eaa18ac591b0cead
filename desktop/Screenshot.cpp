#include "Screenshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// A quick zlib level: a screenshot is written while a script waits for it, and level 3
// with the "up" filter is several times faster than the default for a few per cent more
// bytes on pictures like the game's.
constexpr int kCompressionLevel = 3;

// libpng reports errors by jumping back to the setjmp below, so everything it touches
// here is plain data; nothing with a destructor lives in this frame.
bool Encode(FILE* file, const uint8_t* rgba, int width, int height, char* message, size_t messageSize) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    std::snprintf(message, messageSize, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    std::snprintf(message, messageSize, "%s",
                  errno ? std::strerror(errno) : "the picture could not be encoded");
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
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
  const std::string temp = path + ".part";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  errno = 0;
  char message[256] = "";
  bool encoded = Encode(file, rgba.data(), width, height, message, sizeof message);
  bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = "cannot write '" + path + "': " + (encoded ? std::strerror(errno) : message);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
