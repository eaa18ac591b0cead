/*
 * Adding clamps the stack's count to its range, while setting refuses a negative count.
 */
#include "player/GoodPack.h"

int CGoodPack::Create(int32_t nID) {
  m_nID = nID;
  return 1;
}

void CGoodPack::Release() {
  delete this;
}

int CGoodPack::AddNum(int32_t nAmount) {
  // Summed in 64 bits, so 2147483647 + 1 reaches the clamp instead of overflowing.
  int64_t sum = static_cast<int64_t>(m_Count.GetNum()) + nAmount;
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < 0) sum = 0;
  m_Count.SetNum(static_cast<int32_t>(sum));
  return 1;
}

int CGoodPack::SetNum(int32_t nCount) {
  if (nCount < 0) return 0;
  m_Count.SetNum(nCount);
  return 1;
}
