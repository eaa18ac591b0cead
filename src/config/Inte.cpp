#include "config/Inte.h"

#include "config/MathUtil.h"

namespace {

// Offsets are drawn from 1 to 65536: positive, and small next to any count of the game.
constexpr float kOffsetRange = 65536.0f;

}  // namespace

inte::inte() {
  SetNum(0);
}

inte::inte(int n) {
  SetNum(n);
}

int inte::GetNum() const {
  return static_cast<int32_t>(static_cast<uint32_t>(m_nMasked) - static_cast<uint32_t>(m_nOffset));
}

void inte::SetNum(int n) {
  if (n < 0) n = 0;
  int32_t offset = 1 + static_cast<int32_t>(CMathUtil::GetRandomFloat() * kOffsetRange);
  if (offset > 65536) offset = 65536;
  m_nOffset = offset;
  m_nMasked = static_cast<int32_t>(static_cast<uint32_t>(n) + static_cast<uint32_t>(offset));
}
