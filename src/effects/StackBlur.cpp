/*
 * Resizes RGBA pictures and blurs them in place. stackblur checks its input and runs BlurPass
 * twice, first over the rows and then over the columns of that result. BlurPass cuts the lines
 * into bands, gives each to BlurLines on its own thread and waits for them all. Threads share the
 * picture but write disjoint lines, and each BlurLines call has its own ring and sums, so no
 * locking is needed.
 */
#include "effects/StackBlur.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

// Entry r is close to 2^shr / (r + 1)², with shr the entry of the same index in kStackBlurShr, so
// the two tables must change together. Radius 15 has 512 and 17: 2^17 / 512 = 256 = 16².
const uint16_t kStackBlurMul[255] = {
    512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512, 454, 405, 364, 328,
    298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512, 482, 454, 428, 405, 383, 364, 345, 328,
    312, 298, 284, 271, 259, 496, 475, 456, 437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292,
    282, 273, 265, 512, 497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
    320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456, 446, 437, 428, 420,
    412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335, 329, 323, 318, 312, 307, 302, 297, 292,
    287, 282, 278, 273, 269, 265, 261, 512, 505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428,
    422, 417, 411, 405, 399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
    324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271, 268, 265, 262, 259,
    257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456, 451, 446, 442, 437, 433, 428, 424, 420,
    416, 412, 408, 404, 400, 396, 392, 388, 385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347,
    344, 341, 338, 335, 332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
    289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259,
};

const uint8_t kStackBlurShr[255] = {
    9,  11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 18, 18, 18, 18,
    18, 18, 18, 18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
};

namespace {

constexpr unsigned kMinRadius = 2;
// The last index of the 255-entry tables. At this radius a white line gives 255 × 255² × 259 =
// 4294576125, just under 2^32, so a larger multiplier would overflow the 32-bit product.
constexpr unsigned kMaxRadius = 254;

// Blurs lines [first, last) of one pass: rows when `horizontal`, else columns. A line is
// walked once; a ring of 2 × radius + 1 pixels (the "stack") holds the pixels the window
// covers, and three running sums per channel — the weighted sum, the pixels entering the
// window's rising half and those leaving its falling half — move it one pixel at a time.
// The sums stay below 2^32 for every radius: the tables were made for that.
void BlurLines(uint8_t* pixels, unsigned w, unsigned h, unsigned radius, unsigned first, unsigned last,
               bool horizontal) {
  const unsigned div = radius * 2 + 1;
  const uint32_t mul = kStackBlurMul[radius];
  const unsigned shr = kStackBlurShr[radius];
  const unsigned len = horizontal ? w : h;
  const size_t stride = horizontal ? 4 : static_cast<size_t>(w) * 4;
  const unsigned lastIndex = len - 1;
  std::vector<uint8_t> stack(static_cast<size_t>(div) * 4);

  for (unsigned line = first; line < last; ++line) {
    uint8_t* base =
        horizontal ? pixels + static_cast<size_t>(line) * w * 4 : pixels + static_cast<size_t>(line) * 4;
    uint32_t sum[4] = {0, 0, 0, 0}, sumIn[4] = {0, 0, 0, 0}, sumOut[4] = {0, 0, 0, 0};

    const uint8_t* src = base;
    for (unsigned i = 0; i <= radius; ++i) {
      uint8_t* s = &stack[static_cast<size_t>(i) * 4];
      for (int c = 0; c < 4; ++c) {
        s[c] = src[c];
        // The first pixel stands in for everything before the line. With radius 2 it gets weights
        // 1, 2 and 3 here, and the next loop adds 2 and 1 for the pixels to its right, 9 in all.
        sum[c] += src[c] * (i + 1);
        sumOut[c] += src[c];
      }
    }
    for (unsigned i = 1; i <= radius; ++i) {
      // On a line shorter than the radius, src stays on the last pixel and repeats it instead of
      // running into other memory.
      if (i <= lastIndex) src += stride;
      uint8_t* s = &stack[static_cast<size_t>(i + radius) * 4];
      for (int c = 0; c < 4; ++c) {
        s[c] = src[c];
        sum[c] += src[c] * (radius + 1 - i);
        sumIn[c] += src[c];
      }
    }

    unsigned sp = radius;
    unsigned xp = std::min(radius, lastIndex);
    src = base + xp * stride;
    uint8_t* dst = base;
    for (unsigned x = 0; x < len; ++x) {
      // Writing in place works because the window reads ahead: until the last pixel is written,
      // the next read lies beyond x, and older values the window still needs are in the ring.
      for (int c = 0; c < 4; ++c) dst[c] = static_cast<uint8_t>((sum[c] * mul) >> shr);
      dst += stride;
      // One step for radius 2 over pixels a to f: a + 2b + 3c + 2d + e loses a + b + c, then gains
      // d + e + f, which gives b + 2c + 3d + 2e + f. That is the same triangle one pixel on.
      for (int c = 0; c < 4; ++c) sum[c] -= sumOut[c];

      // The oldest pixel sits radius + 1 slots after the centre, modulo div. It must leave sumOut
      // before its slot is reused for the incoming pixel.
      unsigned start = sp + div - radius;
      if (start >= div) start -= div;
      uint8_t* s = &stack[static_cast<size_t>(start) * 4];
      for (int c = 0; c < 4; ++c) sumOut[c] -= s[c];

      if (xp < lastIndex) {
        src += stride;
        ++xp;
      }
      for (int c = 0; c < 4; ++c) {
        s[c] = src[c];
        sumIn[c] += src[c];
        sum[c] += sumIn[c];
      }

      // The next slot becomes the centre, and its pixel changes sides: it gained weight until now
      // and loses it from the next step on.
      if (++sp >= div) sp = 0;
      s = &stack[static_cast<size_t>(sp) * 4];
      for (int c = 0; c < 4; ++c) {
        sumOut[c] += s[c];
        sumIn[c] -= s[c];
      }
    }
  }
}

// One pass over all lines, split into bands on `cores` threads.
void BlurPass(uint8_t* pixels, unsigned w, unsigned h, unsigned radius, unsigned cores, bool horizontal) {
  const unsigned lines = horizontal ? h : w;
  // No more bands than lines, so each band has at least one line.
  cores = std::max(1u, std::min(cores, lines));
  if (cores == 1) {
    BlurLines(pixels, w, h, radius, 0, lines, horizontal);
    return;
  }
  std::vector<std::thread> workers;
  workers.reserve(cores - 1);
  for (unsigned i = 1; i < cores; ++i) {
    // Each band ends where the next begins, so rounding drops no line: 10 lines on 3 cores give
    // 0–3, 3–6 and 6–10. The 64-bit product cannot overflow.
    unsigned first = static_cast<unsigned>(static_cast<uint64_t>(lines) * i / cores);
    unsigned last = static_cast<unsigned>(static_cast<uint64_t>(lines) * (i + 1) / cores);
    workers.emplace_back(BlurLines, pixels, w, h, radius, first, last, horizontal);
  }
  BlurLines(pixels, w, h, radius, 0, static_cast<unsigned>(lines / cores), horizontal);
  // The column pass reads pixels from every row, so all rows must be finished before this returns.
  for (std::thread& t : workers) t.join();
}

}  // namespace

void PicZoom2(const TPicRegion& Dst, const TPicRegion& Src) {
  if (!Dst.pixels || !Src.pixels || Dst.width <= 0 || Dst.height <= 0 || Src.width <= 0 || Src.height <= 0)
    return;
  // The +1 makes up for the truncated division. Scaling 4 pixels to 6 gives 43691, and x = 3 lands
  // on source pixel 2; with 43690 it would land on 1.
  const uint64_t xStep = (static_cast<uint64_t>(Src.width) << 16) / static_cast<uint64_t>(Dst.width) + 1;
  const uint64_t yStep = (static_cast<uint64_t>(Src.height) << 16) / static_cast<uint64_t>(Dst.height) + 1;
  const uint64_t lastX = static_cast<uint64_t>(Src.width) - 1, lastY = static_cast<uint64_t>(Src.height) - 1;
  const size_t srcPitch = static_cast<size_t>(Src.width) * 4, dstPitch = static_cast<size_t>(Dst.width) * 4;
  for (int32_t y = 0; y < Dst.height; ++y) {
    // Stretching 1 row to 1000 gives a step of 66, and row 999 would reach index 1 without this
    // limit.
    const uint64_t sy = std::min((static_cast<uint64_t>(y) * yStep) >> 16, lastY);
    const uint8_t* srcRow = Src.pixels + sy * srcPitch;
    uint8_t* dstRow = Dst.pixels + static_cast<size_t>(y) * dstPitch;
    for (int32_t x = 0; x < Dst.width; ++x) {
      const uint64_t sx = std::min((static_cast<uint64_t>(x) * xStep) >> 16, lastX);
      std::memcpy(dstRow + static_cast<size_t>(x) * 4, srcRow + sx * 4, 4);
    }
  }
}

void stackblur(uint8_t* pixels, unsigned int w, unsigned int h, unsigned int radius, int cores) {
  if (!pixels || w == 0 || h == 0 || radius < kMinRadius || radius > kMaxRadius) return;
#ifdef __EMSCRIPTEN__
  // A browser page has one thread.
  const unsigned bands = 1;
  (void)cores;
#else
  // Values below 1 are caught before the cast, since -1 would turn into a huge count and start a
  // thread for nearly every line.
  const unsigned bands = cores < 1 ? 1u : static_cast<unsigned>(cores);
#endif
  BlurPass(pixels, w, h, radius, bands, true);
  BlurPass(pixels, w, h, radius, bands, false);
}
