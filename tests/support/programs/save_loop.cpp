// Saves a player in a loop into a given directory, alternating the two records of the
// durability test, until it is killed or its time is up. Prints "ready" once the first
// save is on disk. Usage: save_loop DIR [SECONDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SaveLoopRecords.h"
#include "engine/FileUtils.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: save_loop DIR [SECONDS]\n");
    return 2;
  }
  // A loop left behind by a test that died ends by itself.
  double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;
  ge::FileUtils::getInstance().setWritablePath(argv[1]);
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
