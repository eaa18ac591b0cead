// What a window on the X display shows, read back from the server, and the comparison of
// two pictures, for the tests of the window's renderer (tests/window/).
#pragma once

#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glimmer_test {

// What XGetImage returns, as far as it is read here (Xlib's XImage).
struct XImageHead {
  int width, height, xoffset, format;
  char* data;
  int byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line, bits_per_pixel;
};

// The window's picture as the X server shows it, RGB, top row first.
class ScreenReader {
 public:
  ScreenReader() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11_) return;
    getImage_ = reinterpret_cast<GetImageFn>(dlsym(x11_, "XGetImage"));
    destroyImage_ = reinterpret_cast<DestroyImageFn>(dlsym(x11_, "XDestroyImage"));
    currentDisplay_ = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    currentDrawable_ = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  }
  ~ScreenReader() {
    if (x11_) dlclose(x11_);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  bool Usable() const { return getImage_ && destroyImage_ && currentDisplay_ && currentDrawable_; }

  bool Read(int w, int h, std::vector<uint8_t>& rgb) {
    constexpr int kZPixmap = 2;
    XImageHead* image = getImage_(currentDisplay_(), currentDrawable_(), 0, 0, w, h, ~0ul, kZPixmap);
    if (!image) return false;
    rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(image->data + y * image->bytes_per_line + x * 4);
        uint8_t* q = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        q[0] = p[2], q[1] = p[1], q[2] = p[0];  // the server's 32-bit pixels are BGRX
      }
    destroyImage_(image);
    return true;
  }

 private:
  using GetImageFn = XImageHead* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
  using DestroyImageFn = int (*)(XImageHead*);
  void* x11_ = nullptr;
  GetImageFn getImage_ = nullptr;
  DestroyImageFn destroyImage_ = nullptr;
  void* (*currentDisplay_)() = nullptr;
  unsigned long (*currentDrawable_)() = nullptr;
};

inline std::vector<uint8_t> Rgb(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
  for (size_t i = 0, j = 0; i + 3 < rgba.size(); i += 4, j += 3)
    rgb[j] = rgba[i], rgb[j + 1] = rgba[i + 1], rgb[j + 2] = rgba[i + 2];
  return rgb;
}

// The first pixel inside [x0, x1) x [y0, y1) where two RGB pictures `w` wide differ, or "".
inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w,
                                   int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 3;
      if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return "";
}

}  // namespace glimmer_test
