// The game's random numbers on lrand48 in 32-bit float arithmetic, and the masked integer.
#include "config/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "config/Inte.h"

namespace {

// Sets the generator's state so that the next lrand48 answers `value` (0 to 2^31 - 1).
// lrand48 steps X = (a X + c) mod 2^48 and answers the top 31 bits of the new X.
void NextLrand48Is(uint32_t value) {
  const uint64_t a = 0x5DEECE66DULL, c = 0xB, mask = (1ULL << 48) - 1;
  uint64_t inverse = a;  // Newton's iteration for the inverse of a modulo 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - a * inverse;
  uint64_t next = static_cast<uint64_t>(value) << 17;
  uint64_t state = ((next - c) * inverse) & mask;
  unsigned short seed[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                            static_cast<unsigned short>(state >> 32)};
  seed48(seed);
}

TEST(MathUtilTest, DrawsFromTheNextLrand48Value) {
  struct Case {
    uint32_t next;
    int a, b, expected;
  };
  const Case kCases[] = {
      {0, 1, 4, 1},
      {1u << 30, 0, 9, 5},     // r = 0.5
      {2147483647u, 1, 4, 4},  // r rounds to 1 and is taken 0.000001 lower
      {2147483647u, 0, 9, 9},
      {2147483647u, 0, 99999999, 99999896},  // 0.999999 as a float times 1e8
      {2147483583u, 0, 99999999, 99999992},  // float arithmetic: double would give 99999996
      {123456789u, -50, 50, -45},
      {2147483647u, INT_MIN, INT_MAX, 2147479296},  // a span of 2^32 in float arithmetic
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.next << " in " << c.a << ".." << c.b);
    NextLrand48Is(c.next);
    EXPECT_EQ(CMathUtil::GetRandomInt(c.a, c.b), c.expected);
  }
  NextLrand48Is(2147483647u);
  EXPECT_EQ(CMathUtil::GetRandomFloat(), 1.0f - 0.000001f);
  NextLrand48Is(0);
  EXPECT_EQ(CMathUtil::GetRandomFloat(), 0.0f);
}

TEST(MathUtilTest, EqualAndReversedBoundsDrawNothing) {
  srand48(99);
  long first = lrand48();
  srand48(99);
  EXPECT_EQ(CMathUtil::GetRandomInt(3, 3), 3);
  EXPECT_EQ(CMathUtil::GetRandomInt(5, 2), 0);
  EXPECT_EQ(lrand48(), first);
}

TEST(MathUtilTest, StaysInRangeAndReachesEveryValue) {
  srand48(2024);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = CMathUtil::GetRandomInt(1, 5);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
    seen.insert(v);
    float r = CMathUtil::GetRandomFloat();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST(InteTest, HoldsNonNegativeValuesMasked) {
  srand48(7);
  inte fresh;
  EXPECT_EQ(fresh.GetNum(), 0);
  struct Case {
    int set, get;
  };
  const Case kCases[] = {{-5, 0}, {7, 7}, {0, 0}, {2147483647, 2147483647}, {INT_MIN, 0}, {15000, 15000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.set);
    inte v;
    for (int draw = 0; draw < 50; ++draw) {
      v.SetNum(c.set);
      ASSERT_EQ(v.GetNum(), c.get);
    }
    inte copy = v;
    EXPECT_EQ(copy.GetNum(), c.get);
  }
  // The value never lies in memory in plain form, and each write draws a new mask.
  inte a;
  std::set<int32_t> words;
  for (int i = 0; i < 20; ++i) {
    a.SetNum(1234);
    int32_t stored;
    std::memcpy(&stored, &a, sizeof stored);
    EXPECT_NE(stored, 1234);
    words.insert(stored);
  }
  EXPECT_GT(words.size(), 1u);
  EXPECT_EQ(inte(42).GetNum(), 42);
}

}  // namespace
