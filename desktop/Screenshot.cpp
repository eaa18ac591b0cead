#include "Screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;

  const std::string temp = path + ".part";
  if (!png_image_write_to_file(&image, temp.c_str(), 0, rgba.data(), width * 4, nullptr)) {
    error = "cannot write '" + path + "': " + image.message;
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
