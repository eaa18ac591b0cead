// The interfaces of the game's entities: every entity (ISL_Object), the units among them
// (ISL_Unit) and the player (ISL_Player). An entity has a type, a registry UID, parts reached
// by type and sixteen numeric properties; it ends with Release.
#pragma once

#include <cstdint>
#include <functional>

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

// How an entity takes its UID and its entry in the registry, and leaves it again. The keeper
// of the registry (the entity system) hands these down for as long as it lives, so that an
// entity registers itself without knowing who keeps the registry; while none are handed down
// an entity keeps UID 0 and is registered nowhere.
struct sEntityRegistrar {
  std::function<uint64_t()> fnGenerateUID;          // the next UID
  std::function<void(ISL_Object*)> fnInsertEntity;  // registers the entity under its UID
  std::function<void(ISL_Object*)> fnRemoveEntity;  // forgets the entity's entry, if present

  bool IsSet() const { return fnGenerateUID && fnInsertEntity && fnRemoveEntity; }

  // The registrar in place (an empty one while there is none).
  static const sEntityRegistrar& Current() { return Slot(); }
  // Puts a registrar in place (an empty one: none).
  static void SetCurrent(sEntityRegistrar registrar) { Slot() = std::move(registrar); }

 private:
  static sEntityRegistrar& Slot() {
    static sEntityRegistrar s_Current;
    return s_Current;
  }
};
