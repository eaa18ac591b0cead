// The pack part (type 2): the player's goods in four containers, of which the game uses
// container 0 for its coins (goods 1000). Saves every goods count into the goods table of
// the save record. Owns the containers.
#pragma once

#include <cstdint>

#include "player/Container.h"
#include "player/EntityPart.h"

class IPackPart : public IEntityPart {
 public:
  // The container of that type, or null for a type outside 0 to 3.
  virtual IContainer* GetContainer(eContainerType eType) = 0;

 protected:
  ~IPackPart() override = default;
};

class CPackPart : public IPackPart {
 public:
  CPackPart() = default;
  CPackPart(const CPackPart&) = delete;
  CPackPart& operator=(const CPackPart&) = delete;

  // Remembers the owner and creates the four empty containers; 1.
  int Create(ISL_Object* pEntity, const char* pData, int nLen) override;
  void Release() override;
  int Active(const char* pData, int nLen) override;
  ISL_Object* GetEntity() override { return m_pOwner; }
  // Goods from the goods table, set without announcements; entries of a container type
  // above 3 or of goods id 0 are skipped.
  int OnSetDBContext(const char* pContext, int nLen) override;
  // Up to 200 goods into the goods table, container 0 to 3, each in ascending id order.
  int ExportDBContext(char* pContext, int nLen) override;
  void OnFirstLogin() override {}
  uint32_t GetType() override { return PART_PACK; }
  IContainer* GetContainer(eContainerType eType) override;

 protected:
  ~CPackPart() override;

 private:
  CContainer* m_pContainers[kContainerCount] = {nullptr, nullptr, nullptr, nullptr};
  ISL_Object* m_pOwner = nullptr;
};
