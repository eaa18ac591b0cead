/*
 * Create fills the array of containers that the other methods index by type, so it has to run
 * before goods are loaded or exported. Loading hands the record's entries to the containers one by
 * one, and exporting walks the containers in type order into one shared table. Both answer 0 when
 * the bytes give no record.
 */
#include "player/PackPart.h"

#include <new>
#include <set>

#include "player/PlayerDBContext.h"

CPackPart::~CPackPart() {
  for (CContainer*& container : m_pContainers) {
    if (container) container->Release();
    container = nullptr;
  }
}

int CPackPart::Create(ISL_Object* pEntity, const char* pData, int nLen) {
  (void)pData;
  (void)nLen;
  m_pOwner = pEntity;
  for (int32_t type = 0; type < kContainerCount; ++type) {
    // A repeated Create reuses the containers; after a failed allocation the destructor releases
    // those already made.
    if (!m_pContainers[type]) {
      m_pContainers[type] = new (std::nothrow) CContainer();
      if (!m_pContainers[type]) return 0;
    }
    m_pContainers[type]->Create(static_cast<eContainerType>(type));
  }
  return 1;
}

void CPackPart::Release() {
  delete this;
}

int CPackPart::Active(const char* pData, int nLen) {
  (void)pData;
  (void)nLen;
  return 1;
}

IContainer* CPackPart::GetContainer(eContainerType eType) {
  int32_t type = static_cast<int32_t>(eType);
  if (type < 0 || type >= kContainerCount) return nullptr;
  return m_pContainers[type];
}

int CPackPart::OnSetDBContext(const char* pContext, int nLen) {
  const sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
  if (!record) return 0;
  // Nothing is emptied first, so goods the record does not list are not touched here.
  for (const sDBGoodsEntry& entry : record->goods) {
    int32_t id = ReadDB32(entry.goodsId);
    if (entry.containerType >= kContainerCount || id == 0) continue;
    CContainer* container = m_pContainers[entry.containerType];
    if (container) container->SetGoods(id, ReadDB32(entry.count));
  }
  return 1;
}

int CPackPart::ExportDBContext(char* pContext, int nLen) {
  sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
  if (!record) return 0;
  // One running entry index for all four containers: when the table is full, the goods of
  // the remaining containers are not written.
  int k = 0;
  std::set<int32_t> ids;
  for (int32_t type = 0; type < kContainerCount && k < sPlayerDBContextV1::kGoodsEntries; ++type) {
    CContainer* container = m_pContainers[type];
    if (!container) continue;
    container->GetAllGoods(ids);
    for (int32_t id : ids) {
      if (k >= sPlayerDBContextV1::kGoodsEntries) break;
      // If container 0 fills entries 0 to 2, container 1 continues at entry 3. Entries from the
      // final k on stay as the caller passed them, and loading skips those with id 0.
      sDBGoodsEntry& entry = record->goods[k++];
      entry.containerType = static_cast<uint8_t>(type);
      WriteDB32(entry.goodsId, id);
      WriteDB32(entry.count, container->GetGoodsNum(id));
    }
  }
  return 1;
}
