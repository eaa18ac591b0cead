/*
 * Maps each goods id to one heap-allocated stack and reports count changes as events. AddGoods and
 * RemoveGoods change a stack first and then pass the counts before and after to FirePackChanged,
 * so listeners find the container already up to date. SetGoods and CreateGoods skip that step,
 * which keeps loading silent.
 */
#include "player/Container.h"

#include <new>
#include <vector>

#include "core/EventDefine.h"
#include "player/GoodPack.h"
#include "player/PartEvents.h"

CContainer::~CContainer() {
  ReleaseAll();
}

int CContainer::Create(eContainerType eType) {
  // A container may be created again; stacks from its earlier use are freed, without events.
  ReleaseAll();
  m_eType = eType;
  return 1;
}

void CContainer::Release() {
  // The container must come from new, and the caller's pointer is dead afterwards.
  delete this;
}

void CContainer::ReleaseAll() {
  for (auto& entry : m_Goods) entry.second->Release();
  m_Goods.clear();
}

CGoodPack* CContainer::GetGoods(int32_t nID) {
  auto it = m_Goods.find(nID);
  return it == m_Goods.end() ? nullptr : it->second;
}

CGoodPack* CContainer::CreateGoods(int32_t nID) {
  // An id keeps one stack; asking again must not drop the goods it holds.
  if (CGoodPack* held = GetGoods(nID)) return held;
  auto* pack = new (std::nothrow) CGoodPack();
  if (!pack) return nullptr;
  pack->Create(nID);
  m_Goods.emplace(nID, pack);
  return pack;
}

int32_t CContainer::GetGoodsNum(int32_t nID) {
  CGoodPack* pack = GetGoods(nID);
  return pack ? pack->GetNum() : 0;
}

int32_t CContainer::GetAllGoodsNum() {
  // Summed in 64 bits so that it cannot wrap: two stacks of 2000000000 make 4000000000, which is
  // answered as 2147483647.
  int64_t sum = 0;
  for (const auto& entry : m_Goods) sum += entry.second->GetNum();
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int CContainer::GetAllGoods(std::set<int32_t>& ids) {
  ids.clear();
  for (const auto& entry : m_Goods) ids.insert(entry.first);
  return static_cast<int>(ids.size());
}

int CContainer::AddGoods(int32_t nID, int32_t nAmount) {
  if (nAmount == 0) return 0;
  CGoodPack* pack = GetGoods(nID);
  if (!pack) pack = CreateGoods(nID);
  if (!pack) return 0;
  int32_t before = pack->GetNum();
  pack->AddNum(nAmount);
  // The new count is read back from the stack rather than worked out from nAmount, so the event
  // tells what really changed.
  FirePackChanged(nID, before, pack->GetNum());
  return 1;
}

int CContainer::RemoveGoods(int32_t nID, int32_t nAmount) {
  if (nAmount <= 0) return 0;
  auto it = m_Goods.find(nID);
  if (it == m_Goods.end()) return 0;
  CGoodPack* pack = it->second;
  int32_t before = pack->GetNum();
  pack->AddNum(-nAmount);
  // Kept in a local because the stack may be freed before the event is sent.
  int32_t after = pack->GetNum();
  if (after == 0) {
    // The entry goes before the event does, so a listener that asks for this id finds no stack,
    // and one that adds it again gets a fresh one. The iterator is not used after that.
    m_Goods.erase(it);
    pack->Release();
  }
  FirePackChanged(nID, before, after);
  return 1;
}

int CContainer::SetGoods(int32_t nID, int32_t nCount) {
  if (nCount == 0) return 0;
  CGoodPack* pack = GetGoods(nID);
  if (!pack) pack = CreateGoods(nID);
  if (!pack) return 0;
  return pack->SetNum(nCount);
}

int CContainer::RemoveAllGoods() {
  // A copy of the ids: every removal changes the map and announces itself, and a listener
  // may add or remove goods in between, so each count is read when its turn comes.
  std::vector<int32_t> ids;
  ids.reserve(m_Goods.size());
  for (const auto& entry : m_Goods) ids.push_back(entry.first);
  for (int32_t id : ids) {
    if (!RemoveGoods(id, GetGoodsNum(id))) return 0;
  }
  return 1;
}

void CContainer::FirePackChanged(int32_t nID, int32_t nBefore, int32_t nAfter) {
  // The payload lives on this function's stack, so its address is good only until the function
  // returns.
  sEventPackChanged payload;
  payload.containerType = static_cast<int32_t>(m_eType);
  payload.goodId = nID;
  payload.countBefore = nBefore;
  payload.countAfter = nAfter;
  FireGameEvent(EVENT_PACK_CHANGED, EVENT_SRC_GAME, 0, &payload, static_cast<int>(sizeof(payload)));
}
