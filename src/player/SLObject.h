// The interfaces of the game's entities: every entity (ISL_Object), the units among them
// (ISL_Unit) and the player (ISL_Player). An entity has a type, a registry UID, parts reached
// by type and sixteen numeric properties; it ends with Release.
#pragma once

#include <cstdint>

class IEntityPart;

// The entity type of the player.
constexpr int32_t ENTITY_TYPE_PLAYER = 1;

class ISL_Object {
 public:
  // Creates the entity's parts, gets a UID and registers the entity; nonzero on success.
  virtual int Create(const char* pData, int nLen) = 0;
  // Releases the parts, leaves the registry and frees the entity.
  virtual void Release() = 0;
  // Reads the entity's state from a save record / writes it into one; nonzero on success.
  virtual int OnSetDBContext(const char* pContext, int nLen) = 0;
  virtual int ExportDBContext(char* pContext, int nLen) = 0;
  virtual int32_t GetType() = 0;
  virtual uint64_t GetUID() = 0;
  // The part of that type id (PART_COMMON, PART_PACK, PART_FIGHT), or null.
  virtual IEntityPart* GetPart(uint32_t dwType) = 0;
  // Stores a property (a negative value is stored as 0); 0 for an id outside 0 to 15.
  // With bSync, a change is announced with EVENT_PROP_CHANGED.
  virtual int SetNumProp(int32_t nID, int32_t nValue, bool bSync) = 0;
  // Adds to a property, held at 2147483647 when it would overflow; 0 for a bad id.
  virtual int AddNumProp(int32_t nID, int32_t nDelta, bool bSync) = 0;
  // The property's value, 0 or more; 0 for an id outside 0 to 15.
  virtual int32_t GetNumProp(int32_t nID) = 0;

 protected:
  virtual ~ISL_Object() = default;
};

class ISL_Unit : public ISL_Object {
 protected:
  ~ISL_Unit() override = default;
};

class ISL_Player : public ISL_Unit {
 public:
  // Writes the player into the save file; nonzero when the record was built.
  virtual int Save() = 0;

 protected:
  ~ISL_Player() override = default;
};
