// The registry of the game's entities and the owner of the one main player. There is one
// entity system per process, made by CreateEntitySystem and held by the service hub; while
// it lives it hands entities the registrar through which they register themselves, and it
// answers for the player when a reward bundle grants goods.
#pragma once

#include <cstdint>
#include <map>

class ISL_Object;
class ISL_Player;

class IEntitySystem {
 public:
  // Releases the main player, then every entity still registered, then the entity system.
  virtual void Release() = 0;
  // The registered entity with that UID, or null.
  virtual ISL_Object* GetEntity(uint64_t uid) = 0;
  // The main player, or null before CreateMainPlayer succeeded.
  virtual ISL_Player* GetMainPlayer() = 0;
  // Creates the player, loads it from the save file (or starts a new one and saves it) and
  // activates it; nonzero on success. On failure there is no main player.
  virtual int CreateMainPlayer() = 0;
  // Releases the main player; GetMainPlayer answers null afterwards.
  virtual void ReleaseMainPlayer() = 0;

 protected:
  virtual ~IEntitySystem() = default;
};

class CEntitySystem : public IEntitySystem {
 public:
  // The record name under which the main player is loaded.
  static constexpr const char* kMainPlayerRecord = "PLAYERDB";

  // Records itself as the process-wide entity system and installs the entities' registrar
  // and the reward grant.
  CEntitySystem();
  CEntitySystem(const CEntitySystem&) = delete;
  CEntitySystem& operator=(const CEntitySystem&) = delete;

  void Release() override;
  ISL_Object* GetEntity(uint64_t uid) override;
  ISL_Player* GetMainPlayer() override { return m_pMainPlayer; }
  int CreateMainPlayer() override;
  void ReleaseMainPlayer() override;

  // Releases every registered entity and empties the registry.
  void Clear();
  // Registers the entity under its UID; an entry with the same UID is replaced.
  void InsertEntity(ISL_Object* pEntity);
  // Forgets the entity's entry, if present; the entity itself is not released.
  void RemoveEntity(ISL_Object* pEntity);
  // The next UID: 1, 2, 3, ...
  uint64_t GenerateUID() { return ++m_uUIDCounter; }

  // Registered entities, for inspection.
  std::size_t GetEntityCount() const { return m_Entities.size(); }

  // The process-wide entity system, or null while there is none.
  static CEntitySystem* GetInstance();

 private:
  ~CEntitySystem();

  uint64_t m_uUIDCounter = 0;
  std::map<uint64_t, ISL_Object*> m_Entities;  // not owned
  ISL_Player* m_pMainPlayer = nullptr;         // owned
};

// The existing entity system, or a new one; null only when it cannot be made.
CEntitySystem* CreateEntitySystem();
