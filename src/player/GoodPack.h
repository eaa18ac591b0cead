// One stack of goods in a container: a goods id and its count. The count is held masked
// (inte) and never goes below 0 nor past 2147483647.
#pragma once

#include <cstdint>

#include "config/Inte.h"

class CGoodPack {
 public:
  CGoodPack() = default;
  virtual ~CGoodPack() = default;
  CGoodPack(const CGoodPack&) = delete;
  CGoodPack& operator=(const CGoodPack&) = delete;

  // Sets the id; 1.
  virtual int Create(int32_t nID);
  // Frees the stack.
  virtual void Release();
  virtual int32_t GetID() const { return m_nID; }
  // count + amount, held at 2147483647 where a gain would wrap and at 0 below; 1.
  virtual int AddNum(int32_t nAmount);
  // Stores the count; 0 (nothing changes) for a negative count, else 1.
  virtual int SetNum(int32_t nCount);
  virtual int32_t GetNum() const { return m_Count.GetNum(); }

 private:
  int32_t m_nID = 0;
  inte m_Count;
};
