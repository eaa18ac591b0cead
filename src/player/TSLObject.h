// The object level of every entity, over its interface I: the entity type, the UID with
// which it sits in the entity registry, numeric properties 0 and 1, and a part slot of its
// own that no part ever fills. Create registers the entity through the registrar in place,
// Release unregisters and frees it.
#pragma once

#include <cstdint>

#include "config/Inte.h"
#include "player/EntityPart.h"
#include "player/PlayerDBContext.h"
#include "player/SLObject.h"

template <class I>
class TSL_Object : public I {
 public:
  // Object-level creation: a UID and an entry in the registry, through the registrar in
  // place. Without one (no entity system) the UID stays 0 and creation still succeeds.
  int Create(const char* pData, int nLen) override {
    (void)pData;
    (void)nLen;
    const sEntityRegistrar& registrar = sEntityRegistrar::Current();
    if (registrar.IsSet()) {
      m_uUID = registrar.fnGenerateUID();
      registrar.fnInsertEntity(this);
    }
    return 1;
  }

  void Release() override {
    const sEntityRegistrar& registrar = sEntityRegistrar::Current();
    if (registrar.IsSet()) registrar.fnRemoveEntity(this);
    delete this;
  }

  int OnSetDBContext(const char* pContext, int nLen) override {
    const sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
    if (!record) return 0;
    m_ObjectProps[0].SetNum(ReadDB32(record->objectProps[0]));
    m_ObjectProps[1].SetNum(ReadDB32(record->objectProps[1]));
    return 1;
  }

  int ExportDBContext(char* pContext, int nLen) override {
    sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
    if (!record) return 0;
    WriteDB32(record->objectProps[0], m_ObjectProps[0].GetNum());
    WriteDB32(record->objectProps[1], m_ObjectProps[1].GetNum());
    return 1;
  }

  int32_t GetType() override { return m_nEntityType; }
  uint64_t GetUID() override { return m_uUID; }

  IEntityPart* GetPart(uint32_t dwType) override {
    return m_pObjectPart && m_pObjectPart->GetType() == dwType ? m_pObjectPart : nullptr;
  }

  int SetNumProp(int32_t nID, int32_t nValue, bool bSync) override {
    (void)bSync;
    return StoreProp(nID, nValue) ? 1 : 0;
  }

  int AddNumProp(int32_t nID, int32_t nDelta, bool bSync) override {
    (void)bSync;
    if (nID < 0 || nID > 1) return 0;
    return StoreProp(nID, ClampedSum(GetNumProp(nID), nDelta)) ? 1 : 0;
  }

  int32_t GetNumProp(int32_t nID) override { return nID == 0 || nID == 1 ? m_ObjectProps[nID].GetNum() : 0; }

  // The object level accepts no part.
  virtual int AddPart(IEntityPart* pPart) {
    (void)pPart;
    return 0;
  }
  // Starts the entity once loaded; the object level has nothing to start.
  virtual int Active(const char* pData, int nLen) {
    (void)pData;
    (void)nLen;
    return 1;
  }
  // Initialises a brand-new entity; nothing at the object level.
  virtual void OnFirstLoginInit() {}

 protected:
  TSL_Object() = default;
  ~TSL_Object() override = default;

  // Stores a property of this level (a negative value as 0); false for another level's id.
  bool StoreProp(int32_t nID, int32_t nValue) {
    if (nID != 0 && nID != 1) return false;
    m_ObjectProps[nID].SetNum(nValue);
    return true;
  }

  // old + delta in signed 32 bits, held at 2147483647 where a gain would wrap and at -1
  // where a loss would (which a property then stores as 0).
  static int32_t ClampedSum(int32_t nOld, int32_t nDelta) {
    int64_t sum = static_cast<int64_t>(nOld) + nDelta;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return -1;
    return static_cast<int32_t>(sum);
  }

  int32_t m_nEntityType = -1;
  uint64_t m_uUID = 0;
  inte m_ObjectProps[2];
  IEntityPart* m_pObjectPart = nullptr;
};
