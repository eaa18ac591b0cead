/*
 * Resolves the main player afresh on every call, from an installed override or else through the
 * hub. Both part lookups go through that one step, so an override changes their answers too.
 */
#include "board/BoardPlayer.h"

#include "app/ClientGlobal.h"
#include "player/EntityPart.h"
#include "player/EntitySystem.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/SLObject.h"

namespace {

ISL_Player* g_pTestPlayer = nullptr;

}  // namespace

ISL_Player* SetBoardPlayerForTesting(ISL_Player* pPlayer) {
  ISL_Player* pPrevious = g_pTestPlayer;
  g_pTestPlayer = pPlayer;
  return pPrevious;
}

ISL_Player* GetBoardPlayer() {
  if (g_pTestPlayer != nullptr) return g_pTestPlayer;
  IClientGlobal* pHub = GetClientGlobal();
  if (pHub == nullptr) return nullptr;
  CEntitySystem* pEntities = pHub->GetEntitySystem();
  return pEntities != nullptr ? pEntities->GetMainPlayer() : nullptr;
}

IFightPart* GetBoardFightPart() {
  ISL_Player* pPlayer = GetBoardPlayer();
  // A missing part casts to null as well, so absence and a wrong type look alike to callers.
  return pPlayer != nullptr ? dynamic_cast<IFightPart*>(pPlayer->GetPart(PART_FIGHT)) : nullptr;
}

IPackPart* GetBoardPackPart() {
  ISL_Player* pPlayer = GetBoardPlayer();
  return pPlayer != nullptr ? dynamic_cast<IPackPart*>(pPlayer->GetPart(PART_PACK)) : nullptr;
}
