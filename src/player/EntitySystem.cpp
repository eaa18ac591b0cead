/*
 * Creates, registers and tears down entities, and connects other code to them through two
 * process-wide hooks: the registrar that entities use to enter and leave the map, and the function
 * that reward bundles grant through. The constructor installs both and the destructor clears them,
 * so they never outlast the object they refer to. Release ends the main player first, then
 * whatever is still registered, then the system itself.
 */
#include "player/EntitySystem.h"

#include <new>
#include <utility>

#include "config/CommonRewardConfig.h"
#include "player/Container.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/SLObject.h"

namespace {

CEntitySystem* g_pEntitySystem = nullptr;

// Reward bundles grant into the coins container of the main player's pack.
bool GrantToMainPlayer(int goodId, int count) {
  // Any missing link from system to container makes the grant fail with false, as does a count of
  // 0, for which AddGoods answers 0.
  CEntitySystem* system = CEntitySystem::GetInstance();
  ISL_Player* player = system ? system->GetMainPlayer() : nullptr;
  auto* pack = player ? static_cast<IPackPart*>(player->GetPart(PART_PACK)) : nullptr;
  IContainer* container = pack ? pack->GetContainer(CONTAINER_PACK) : nullptr;
  return container && container->AddGoods(goodId, count) != 0;
}

}  // namespace

CEntitySystem* CEntitySystem::GetInstance() {
  return g_pEntitySystem;
}

CEntitySystem* CreateEntitySystem() {
  if (g_pEntitySystem) return g_pEntitySystem;
  // The constructor records the new object in the global pointer, so nothing is assigned here.
  return new (std::nothrow) CEntitySystem();
}

CEntitySystem::CEntitySystem() {
  g_pEntitySystem = this;
  sEntityRegistrar registrar;
  registrar.fnGenerateUID = [this] { return GenerateUID(); };
  registrar.fnInsertEntity = [this](ISL_Object* pEntity) { InsertEntity(pEntity); };
  registrar.fnRemoveEntity = [this](ISL_Object* pEntity) { RemoveEntity(pEntity); };
  sEntityRegistrar::SetCurrent(std::move(registrar));
  SetRewardGrantFn(&GrantToMainPlayer);
}

CEntitySystem::~CEntitySystem() {
  // Only the recorded instance clears the hooks; another one going away must not disconnect it.
  if (g_pEntitySystem == this) {
    g_pEntitySystem = nullptr;
    sEntityRegistrar::SetCurrent(sEntityRegistrar());
    SetRewardGrantFn(RewardGrantFn());
  }
}

void CEntitySystem::Release() {
  ReleaseMainPlayer();
  Clear();
  delete this;
}

ISL_Object* CEntitySystem::GetEntity(uint64_t uid) {
  auto it = m_Entities.find(uid);
  return it == m_Entities.end() ? nullptr : it->second;
}

int CEntitySystem::CreateMainPlayer() {
  if (m_pMainPlayer) return 0;
  CPlayer* player = new (std::nothrow) CPlayer();
  if (!player) return 0;
  if (!player->Create(nullptr, 0)) {
    player->Release();
    return 0;
  }
  if (!player->Load(kMainPlayerRecord)) {
    player->Release();
    return 0;
  }
  // Set before Active, so that code running during activation already finds the player through
  // GetMainPlayer.
  m_pMainPlayer = player;
  int result = player->Active(nullptr, 0);
  if (!result) {
    player->Release();
    m_pMainPlayer = nullptr;
    return 0;
  }
  return result;
}

void CEntitySystem::ReleaseMainPlayer() {
  ISL_Player* player = m_pMainPlayer;
  // Cleared before the release, so GetMainPlayer answers null while the player is being torn down.
  m_pMainPlayer = nullptr;
  if (player) player->Release();
}

void CEntitySystem::Clear() {
  // An entity's Release leaves the registry itself, so each entry is taken out first.
  while (!m_Entities.empty()) {
    auto it = m_Entities.begin();
    ISL_Object* entity = it->second;
    m_Entities.erase(it);
    // Keeps a later ReleaseMainPlayer from releasing the same player again.
    if (entity == m_pMainPlayer) m_pMainPlayer = nullptr;
    if (entity) entity->Release();
  }
}

void CEntitySystem::InsertEntity(ISL_Object* pEntity) {
  if (!pEntity) return;
  m_Entities[pEntity->GetUID()] = pEntity;
}

void CEntitySystem::RemoveEntity(ISL_Object* pEntity) {
  if (!pEntity) return;
  auto it = m_Entities.find(pEntity->GetUID());
  // Comparing the pointer protects a replacement: when another entity has taken over the UID,
  // removing the old one leaves the new entry in place.
  if (it != m_Entities.end() && it->second == pEntity) m_Entities.erase(it);
}
