// The picture operations of the blurred backdrop: the fixed-point resize and StackBlur.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "effects/StackBlur.h"

namespace {

std::vector<uint8_t> RandomPicture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (uint8_t& b : px) b = static_cast<uint8_t>(rng() & 0xFF);
  return px;
}

// The blur written out the slow way: each pass weighs the 2r + 1 pixels around a pixel
// by r + 1 − |k| (the edge pixel standing in beyond the picture) and divides the sum by
// (r + 1)² with the tables' multiply and shift.
std::vector<uint8_t> ReferenceBlur(std::vector<uint8_t> px, int w, int h, int r) {
  auto pass = [&](bool horizontal) {
    std::vector<uint8_t> out(px.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) {
          uint32_t sum = 0;
          for (int k = -r; k <= r; ++k) {
            int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
            int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
            sum +=
                px[(static_cast<size_t>(sy) * w + sx) * 4 + c] * static_cast<uint32_t>(r + 1 - std::abs(k));
          }
          out[(static_cast<size_t>(y) * w + x) * 4 + c] =
              static_cast<uint8_t>((sum * kStackBlurMul[r]) >> kStackBlurShr[r]);
        }
    px = out;
  };
  pass(true);
  pass(false);
  return px;
}

TEST(StackBlurTest, TheTablesDivideByTheWindowsWeight) {
  // Each multiplier is 2^shift / (r + 1)² rounded up, with the shift that puts it in
  // (256, 512]: exact enough for 8-bit channels, small enough for 32-bit sums.
  for (int r = 0; r < 255; ++r) {
    const uint64_t weight = static_cast<uint64_t>(r + 1) * (r + 1);
    const uint64_t scaled = uint64_t{1} << kStackBlurShr[r];
    EXPECT_EQ(kStackBlurMul[r], (scaled + weight - 1) / weight) << "radius " << r;
    EXPECT_GT(kStackBlurMul[r], 256) << "radius " << r;
    EXPECT_LE(kStackBlurMul[r], 512) << "radius " << r;
    EXPECT_LE(255 * weight * kStackBlurMul[r], uint64_t{0xFFFFFFFF}) << "radius " << r;
  }
  EXPECT_EQ(kStackBlurMul[15], 512);
  EXPECT_EQ(kStackBlurShr[15], 17);
  EXPECT_EQ(kStackBlurMul[254], 259);
  EXPECT_EQ(kStackBlurShr[254], 24);
}

TEST(StackBlurTest, MatchesTheTriangleWeightedMeanOnEveryChannel) {
  struct Case {
    int w, h, radius;
  };
  const Case kCases[] = {{37, 23, 2}, {37, 23, 3}, {40, 31, 15}, {5, 9, 15}, {1, 7, 4}, {64, 1, 20}};
  for (const Case& c : kCases) {
    std::vector<uint8_t> px = RandomPicture(c.w, c.h, static_cast<unsigned>(c.w * 131 + c.radius));
    std::vector<uint8_t> expected = ReferenceBlur(px, c.w, c.h, c.radius);
    stackblur(px.data(), static_cast<unsigned>(c.w), static_cast<unsigned>(c.h),
              static_cast<unsigned>(c.radius), 1);
    EXPECT_EQ(px, expected) << c.w << "x" << c.h << " radius " << c.radius;
  }
}

TEST(StackBlurTest, BandsOnSeveralCoresGiveTheSamePicture) {
  std::vector<uint8_t> one = RandomPicture(97, 61, 3);
  std::vector<uint8_t> four = one;
  stackblur(one.data(), 97, 61, 15, 1);
  stackblur(four.data(), 97, 61, 15, 4);
  EXPECT_EQ(one, four);
  std::vector<uint8_t> many = RandomPicture(3, 2, 4), single = many;
  stackblur(many.data(), 3, 2, 5, 64);  // more cores than lines
  stackblur(single.data(), 3, 2, 5, 1);
  EXPECT_EQ(many, single);
}

TEST(StackBlurTest, RadiiOutsideTwoTo254LeaveThePictureAlone) {
  const std::vector<uint8_t> original = RandomPicture(30, 20, 9);
  for (unsigned radius : {0u, 1u, 255u, 1000u}) {
    std::vector<uint8_t> px = original;
    stackblur(px.data(), 30, 20, radius, 1);
    EXPECT_EQ(px, original) << "radius " << radius;
  }
  std::vector<uint8_t> px = original;
  stackblur(px.data(), 30, 20, 2, 1);
  EXPECT_NE(px, original) << "radius 2 blurs";
}

TEST(StackBlurTest, AFlatPictureStaysFlatAtEveryRadius) {
  // The rounding never lifts a full channel past 255 nor drops it, even at radius 254.
  for (unsigned radius : {2u, 15u, 100u, 254u}) {
    std::vector<uint8_t> white(16 * 12 * 4, 255), grey(16 * 12 * 4, 77);
    stackblur(white.data(), 16, 12, radius, 1);
    stackblur(grey.data(), 16, 12, radius, 1);
    EXPECT_TRUE(std::all_of(white.begin(), white.end(), [](uint8_t b) { return b == 255; })) << radius;
    EXPECT_TRUE(std::all_of(grey.begin(), grey.end(), [](uint8_t b) { return b == 77; })) << radius;
  }
}

TEST(PicZoom2Test, FourByFourToTwoByTwoTakesEveryOtherPixel) {
  std::vector<uint8_t> src(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c) src[(y * 4 + x) * 4 + c] = static_cast<uint8_t>(y * 16 + x * 4 + c);
  std::vector<uint8_t> dst(2 * 2 * 4, 0xEE);
  PicZoom2(TPicRegion{dst.data(), 2, 2}, TPicRegion{src.data(), 4, 4});
  const int taken[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(dst[i * 4 + c], src[(taken[i][1] * 4 + taken[i][0]) * 4 + c]) << "pixel " << i;
}

TEST(PicZoom2Test, EmptyRegionsChangeNothing) {
  std::vector<uint8_t> src(4 * 4 * 4, 1), dst(4 * 4 * 4, 7);
  PicZoom2(TPicRegion{dst.data(), 0, 4}, TPicRegion{src.data(), 4, 4});
  PicZoom2(TPicRegion{dst.data(), 4, 4}, TPicRegion{src.data(), 4, 0});
  PicZoom2(TPicRegion{dst.data(), 4, -1}, TPicRegion{src.data(), 4, 4});
  EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](uint8_t b) { return b == 7; }));
}

TEST(PicZoom2Test, BlowingUpATinyPictureStaysInsideIt) {
  // 3 × 1 to 2000 × 1: the step's +1 would carry the last columns past the source.
  std::vector<uint8_t> src = {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255};
  std::vector<uint8_t> dst(2000 * 4);
  PicZoom2(TPicRegion{dst.data(), 2000, 1}, TPicRegion{src.data(), 3, 1});
  EXPECT_EQ(dst[0], 10);
  EXPECT_EQ(dst[1999 * 4], 30);
  for (int x = 0; x < 2000; ++x) EXPECT_TRUE(dst[x * 4] == 10 || dst[x * 4] == 20 || dst[x * 4] == 30) << x;
}

}  // namespace
