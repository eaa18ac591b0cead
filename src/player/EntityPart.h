// The interface of a part of an entity: a slice of the entity's state with its own share
// of the save record. A part belongs to the entity it was created for and ends with Release.
#pragma once

#include <cstdint>

class ISL_Object;

// Part type ids, as GetType answers them and GetPart takes them.
constexpr uint32_t PART_COMMON = 1;
constexpr uint32_t PART_PACK = 2;
constexpr uint32_t PART_FIGHT = 3;

class IEntityPart {
 public:
  // Remembers the owner; the data is the creation data of the entity (none for the player).
  // Nonzero on success.
  virtual int Create(ISL_Object* pEntity, const char* pData, int nLen) = 0;
  // Stops the part and frees it.
  virtual void Release() = 0;
  // Starts the part once the entity is loaded; nonzero on success.
  virtual int Active(const char* pData, int nLen) = 0;
  virtual ISL_Object* GetEntity() = 0;
  // Reads the part's state from the save record / writes it into the record; nonzero on
  // success. The record is a sPlayerDBContextV1 of nLen bytes.
  virtual int OnSetDBContext(const char* pContext, int nLen) = 0;
  virtual int ExportDBContext(char* pContext, int nLen) = 0;
  // Initialises a brand-new player's share of the state.
  virtual void OnFirstLogin() = 0;
  virtual uint32_t GetType() = 0;

 protected:
  // Parts are ended through Release only.
  virtual ~IEntityPart() = default;
};
