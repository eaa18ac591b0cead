#include "player/PlayerAccess.h"

#include <set>

#include "config/GoodsDefine.h"
#include "player/CommonPart.h"
#include "player/Container.h"
#include "player/EntitySystem.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/SLObject.h"

namespace {

ISL_Player* g_pTestPlayer = nullptr;

}  // namespace

// Hands back the earlier override so that a test can restore it; passing null returns control to
// the entity system's player.
ISL_Player* SetMainPlayerForTesting(ISL_Player* pPlayer) {
  ISL_Player* pPrevious = g_pTestPlayer;
  g_pTestPlayer = pPlayer;
  return pPrevious;
}

void RequestMainPlayerSave() {
  // The cast gives null for a null player and for an ISL_Player that is not a CPlayer, and then no
  // save is requested.
  if (auto* player = dynamic_cast<CPlayer*>(GetMainPlayer())) player->RequestSave();
}

// The one way to the main player and its parts: the board, the screens and the host all ask
// here. The fight and pack parts are found by dynamic_cast, so a part of another kind
// answers null rather than being misused, and a player installed by a test stands in for
// the main player everywhere.
ISL_Player* GetMainPlayer() {
  if (g_pTestPlayer != nullptr) return g_pTestPlayer;
  CEntitySystem* entities = services::Entities();
  return entities ? entities->GetMainPlayer() : nullptr;
}

ICommonPart* GetMainCommonPart() {
  ISL_Player* player = GetMainPlayer();
  return player ? static_cast<CCommonPart*>(player->GetPart(PART_COMMON)) : nullptr;
}

IPackPart* GetMainPackPart() {
  ISL_Player* player = GetMainPlayer();
  return player ? dynamic_cast<IPackPart*>(player->GetPart(PART_PACK)) : nullptr;
}

IFightPart* GetMainFightPart() {
  ISL_Player* player = GetMainPlayer();
  return player ? dynamic_cast<IFightPart*>(player->GetPart(PART_FIGHT)) : nullptr;
}

IContainer* GetMainPack() {
  IPackPart* pack = GetMainPackPart();
  return pack ? pack->GetContainer(CONTAINER_PACK) : nullptr;
}

bool ReadPlayerState(ISL_Player* player, sPlayerState& state) {
  if (!player) return false;
  auto* fight = static_cast<CFightPart*>(player->GetPart(PART_FIGHT));
  auto* pack = static_cast<IPackPart*>(player->GetPart(PART_PACK));
  if (!fight || !pack) return false;
  sPlayerState s;
  for (int32_t id = 0; id < 16; ++id) s.props[static_cast<size_t>(id)] = player->GetNumProp(id);
  s.level = fight->GetCurLevel();
  s.levelGrade = fight->GetLevelGrade();
  s.carriedGrade = fight->GetCarriedGrade();
  s.total = fight->GetCurGrade();
  s.target = fight->GetTarget();
  std::map<int32_t, sFightData*> history;
  fight->GetHistoryGrade(history);
  // The map iterates by ascending key, which orders the history; plain pairs are copied, so the
  // snapshot keeps no pointers from the part.
  for (const auto& e : history) s.history.emplace_back(e.second->level, e.second->carriedGrade);
  std::vector<sElementInfo*> stars;
  fight->GetElementInfo(stars);
  for (const sElementInfo* star : stars) s.snapshot.push_back({star->x, star->y, star->value});
  for (int32_t type = 0; type < kContainerCount; ++type) {
    IContainer* box = pack->GetContainer(static_cast<eContainerType>(type));
    // A container that is absent leaves its goods map empty instead of failing the whole read.
    if (!box) continue;
    std::set<int32_t> ids;
    box->GetAllGoods(ids);
    for (int32_t id : ids) s.goods[type][id] = box->GetGoodsNum(id);
  }
  // Looked up with find because operator[] would add a coin entry of 0 to the goods map when the
  // pack holds none.
  auto coins = s.goods[CONTAINER_PACK].find(GOODS_COIN);
  s.coins = coins == s.goods[CONTAINER_PACK].end() ? 0 : coins->second;
  state = std::move(s);
  return true;
}
