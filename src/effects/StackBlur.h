// Raw RGBA pictures and the two operations the blurred backdrop runs on them: a nearest-
// neighbour resize in 16.16 fixed point, and the StackBlur algorithm (a close, fast
// approximation of a Gaussian blur that costs the same for any radius).
#pragma once

#include <cstdint>

// A raw picture: 4-byte RGBA pixels, rows one after another from the top, each row
// width × 4 bytes long. The region does not own its pixels.
struct TPicRegion {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// Scales Src into Dst (nearest neighbour): destination pixel (x, y) takes source pixel
// ((x × xstep) >> 16, (y × ystep) >> 16), with xstep = (Src.width << 16) / Dst.width + 1
// and the same for y. Nothing happens when either region is empty. A source index past
// the last column or row (which the +1 of the step can reach when a tiny picture is
// blown up many times) takes the last one.
void PicZoom2(const TPicRegion& Dst, const TPicRegion& Src);

// Blurs w × h RGBA pixels in place, all four channels: one horizontal pass over every
// row, then one vertical pass over every column, each pixel the triangle-weighted mean
// of the 2 × radius + 1 pixels around it (edges repeat their outermost pixel). A radius
// below 2 or above 254 leaves the pixels as they are. `cores` splits each pass into that
// many bands run on as many threads (1 runs on the calling thread).
void stackblur(uint8_t* pixels, unsigned int w, unsigned int h, unsigned int radius, int cores);

// The algorithm's tables, by radius: a pass divides each weighted sum by (radius + 1)²
// as (sum × kStackBlurMul[radius]) >> kStackBlurShr[radius].
extern const uint16_t kStackBlurMul[255];
extern const uint8_t kStackBlurShr[255];
