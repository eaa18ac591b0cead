// A container of the pack part: goods stacks by goods id, in ascending id order. Adds and
// removals announce themselves with EVENT_PACK_CHANGED {type, id, before, after}; setting a
// count (what loading does) announces nothing. Owns its stacks.
#pragma once

#include <cstdint>
#include <map>
#include <set>

class CGoodPack;

// The index of a container in the pack part. The game keeps its coins in CONTAINER_PACK;
// the other three are saved and loaded but stay empty.
enum eContainerType : int32_t {
  CONTAINER_PACK = 0,
  CONTAINER_TYPE_1 = 1,
  CONTAINER_TYPE_2 = 2,
  CONTAINER_TYPE_3 = 3,
};

constexpr int32_t kContainerCount = 4;

class IContainer {
 public:
  virtual eContainerType GetType() = 0;
  // Adds (or, with a negative amount, takes away down to 0) and announces it; 0 for an
  // amount of 0. A stack stays listed even at 0.
  virtual int AddGoods(int32_t nID, int32_t nAmount) = 0;
  // Takes away up to the amount and announces it; a stack left at 0 is dropped. 0 for a
  // non-positive amount or an id the container does not hold.
  virtual int RemoveGoods(int32_t nID, int32_t nAmount) = 0;
  // The count of the id, 0 when there is no stack.
  virtual int32_t GetGoodsNum(int32_t nID) = 0;
  // The sum of all counts, held at 2147483647.
  virtual int32_t GetAllGoodsNum() = 0;
  // Removes every stack, in ascending id order; 0 at the first removal that fails.
  virtual int RemoveAllGoods() = 0;
  // The stack of the id, or null.
  virtual CGoodPack* GetGoods(int32_t nID) = 0;
  // Empties the set, fills it with every id held and answers their number.
  virtual int GetAllGoods(std::set<int32_t>& ids) = 0;

 protected:
  virtual ~IContainer() = default;
};

class CContainer : public IContainer {
 public:
  CContainer() = default;
  CContainer(const CContainer&) = delete;
  CContainer& operator=(const CContainer&) = delete;

  eContainerType GetType() override { return m_eType; }
  int AddGoods(int32_t nID, int32_t nAmount) override;
  int RemoveGoods(int32_t nID, int32_t nAmount) override;
  int32_t GetGoodsNum(int32_t nID) override;
  int32_t GetAllGoodsNum() override;
  int RemoveAllGoods() override;
  CGoodPack* GetGoods(int32_t nID) override;
  int GetAllGoods(std::set<int32_t>& ids) override;

  virtual ~CContainer();
  // Empties the container and sets its type; 1.
  virtual int Create(eContainerType eType);
  // Releases every stack and frees the container.
  virtual void Release();
  // Sets the count of an id without an announcement (loading). 0 for a count of 0 (no
  // stack is made); a negative count leaves a new stack at 0 and answers 0.
  virtual int SetGoods(int32_t nID, int32_t nCount);
  // A new stack of the id with count 0, entered in the container; any id is accepted. An id
  // already held answers its stack as it is.
  virtual CGoodPack* CreateGoods(int32_t nID);

 private:
  void ReleaseAll();
  void FirePackChanged(int32_t nID, int32_t nBefore, int32_t nAfter);

  std::map<int32_t, CGoodPack*> m_Goods;  // owned
  eContainerType m_eType = CONTAINER_PACK;
};
