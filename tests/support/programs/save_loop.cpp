// Saves a player in a loop into a given directory until it is killed or its time is up,
// and prints "ready" once the first save is on disk. Usage: save_loop DIR [SECONDS [moments]]
// By default it alternates the two records of the durability test. With "moments" it plays
// the game's own save moments instead: every step changes the coins, which asks for an
// extra save that the timer axis makes a second later on the program's own clock, and
// every third step saves at once as leaving the board does; after each save that reached
// the disk it prints the coins it holds, one line each.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "BasicServices.h"
#include "SaveLoopRecords.h"
#include "TestHub.h"
#include "config/GoodsDefine.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "player/Container.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/PlayerDBContext.h"

namespace {

CPlayer* MakePlayer(int32_t k) {
  auto* player = new CPlayer();
  player->Create(nullptr, 0);
  sPlayerDBContextV1 record = save_loop::MakeRecord(k);
  player->OnSetDBContext(reinterpret_cast<const char*>(&record), kPlayerDBContextSize);
  return player;
}

int RunSaveMoments(double seconds) {
  auto clock = std::make_shared<ge::ManualClock>(int64_t{1700000000} * 1000000);
  ge::setClock(clock);
  glimmer_test::TestHub hub;
  glimmer_test::BasicServices basics;
  basics.Start(hub.slots);
  CPlayer* player = MakePlayer(1);
  if (!player->Active(nullptr, 0)) return 1;
  IContainer* coins = static_cast<IPackPart*>(player->GetPart(PART_PACK))->GetContainer(CONTAINER_PACK);
  if (!player->Save() || !player->IsLastSaveWritten()) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  player->SetSaveWatcher([coins] {
    std::printf("%d\n", coins->GetGoodsNum(GOODS_COIN));
    std::fflush(stdout);
  });
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (unsigned n = 1; std::chrono::steady_clock::now() < end; ++n) {
    coins->AddGoods(GOODS_COIN, 1);
    if (n % 3 == 0) {
      player->Save();
      continue;
    }
    clock->advanceSeconds(1.0);
    basics.timers.CheckTimer();
  }
  player->Release();
  ge::setClock(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: save_loop DIR [SECONDS]\n");
    return 2;
  }
  // A loop left behind by a test that died ends by itself.
  double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;
  ge::FileUtils::getInstance().setWritablePath(argv[1]);
  if (argc > 3 && std::strcmp(argv[3], "moments") == 0) return RunSaveMoments(seconds);
  CPlayer* players[2] = {MakePlayer(1), MakePlayer(2)};
  if (!players[0]->Save() || !players[0]->IsLastSaveWritten()) {
    std::fprintf(stderr, "save_loop: cannot save into %s\n", argv[1]);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (unsigned n = 1; std::chrono::steady_clock::now() < end; ++n) players[n % 2]->Save();
  players[0]->Release();
  players[1]->Release();
  return 0;
}
