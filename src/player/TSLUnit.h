// The unit level of an entity, over its interface I: numeric properties 2 and 3 and the
// unit's part slot, which holds the common part (type 1). Walks over the parts visit this
// slot after the levels above it and before the object level.
#pragma once

#include <cstdint>

#include "player/TSLObject.h"

template <class I>
class TSL_Unit : public TSL_Object<I> {
  using Base = TSL_Object<I>;

 public:
  void Release() override {
    if (m_pUnitPart) {
      IEntityPart* part = m_pUnitPart;
      m_pUnitPart = nullptr;
      part->Release();
    }
    Base::Release();
  }

  int OnSetDBContext(const char* pContext, int nLen) override {
    const sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
    if (!record) return 0;
    m_UnitProps[0].SetNum(ReadDB32(record->unitProps[0]));
    m_UnitProps[1].SetNum(ReadDB32(record->unitProps[1]));
    if (m_pUnitPart && !m_pUnitPart->OnSetDBContext(pContext, nLen)) return 0;
    return Base::OnSetDBContext(pContext, nLen);
  }

  int ExportDBContext(char* pContext, int nLen) override {
    sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
    if (!record) return 0;
    WriteDB32(record->unitProps[0], m_UnitProps[0].GetNum());
    WriteDB32(record->unitProps[1], m_UnitProps[1].GetNum());
    if (m_pUnitPart && !m_pUnitPart->ExportDBContext(pContext, nLen)) return 0;
    return Base::ExportDBContext(pContext, nLen);
  }

  IEntityPart* GetPart(uint32_t dwType) override {
    if (dwType == PART_COMMON) return m_pUnitPart;
    return Base::GetPart(dwType);
  }

  int32_t GetNumProp(int32_t nID) override {
    if (nID == 2 || nID == 3) return m_UnitProps[nID - 2].GetNum();
    return Base::GetNumProp(nID);
  }

  // Takes the common part into the unit slot; 0 when the slot is filled.
  int AddPart(IEntityPart* pPart) override {
    if (!pPart) return 0;
    if (pPart->GetType() != PART_COMMON) return Base::AddPart(pPart);
    if (m_pUnitPart) return 0;
    m_pUnitPart = pPart;
    return 1;
  }

  // The common part's activation decides; 1 without a common part.
  int Active(const char* pData, int nLen) override {
    if (m_pUnitPart) return m_pUnitPart->Active(pData, nLen);
    return Base::Active(pData, nLen);
  }

  void OnFirstLoginInit() override {
    if (m_pUnitPart) m_pUnitPart->OnFirstLogin();
    Base::OnFirstLoginInit();
  }

 protected:
  TSL_Unit() = default;
  ~TSL_Unit() override = default;

  bool StoreProp(int32_t nID, int32_t nValue) {
    if (nID == 2 || nID == 3) {
      m_UnitProps[nID - 2].SetNum(nValue);
      return true;
    }
    return Base::StoreProp(nID, nValue);
  }

  inte m_UnitProps[2];
  IEntityPart* m_pUnitPart = nullptr;
};
