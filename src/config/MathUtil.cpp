#include "config/MathUtil.h"

#include <cstdint>
#include <cstdlib>

namespace {

// 2^-31, exact in a float: lrand48 answers 0 to 2^31 - 1.
constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;

}  // namespace

float CMathUtil::GetRandomFloat() {
  float r = static_cast<float>(lrand48()) * kTwoToMinus31;
  // The largest values of lrand48 round to 2^31 as a float, which would make r exactly 1.
  if (static_cast<int>(r) == 1) r -= 0.000001f;
  return r;
}

int CMathUtil::GetRandomInt(int a, int b) {
  if (a == b) return a;
  if (a > b) return 0;
  float r = GetRandomFloat();
  int64_t span = static_cast<int64_t>(b) - a + 1;
  int64_t offset = static_cast<int64_t>(r * static_cast<float>(span));
  // Float rounding of a product over a span wider than a float's mantissa could touch b + 1.
  if (offset >= span) offset = span - 1;
  return static_cast<int>(a + offset);
}
