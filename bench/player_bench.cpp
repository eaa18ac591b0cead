// Costs of the player's save file: building and enciphering a full record (what every
// save does before it touches the disk), a full durable save with its two fsyncs, and a
// load of a full file. Figures and how to read them: bench/README.md.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "data/CipherKey.h"
#include "data/FileUtil.h"
#include "engine/FileUtils.h"
#include "player/Player.h"
#include "player/PlayerDBContext.h"
#include "player/PlayerSaveFile.h"

namespace {

// Every area of the record in use: sixteen properties, a board of 100 stars, ten history
// levels and 200 goods.
sPlayerDBContextV1 FullRecord() {
  sPlayerDBContextV1 r;
  WriteDB32(r.version, 1);
  for (int id = 4; id < 16; ++id) WriteDB32(r.playerProps[id - 4], 19000 + id);
  WriteDB32(r.levels[0].grade, 1234);
  WriteDB32(r.levels[0].level, 57);
  WriteDB32(r.levels[0].carriedGrade, 250000);
  for (int c = 0; c < 100; ++c) {
    r.levels[0].cells[c][0] = static_cast<uint8_t>(c % 10);
    r.levels[0].cells[c][1] = static_cast<uint8_t>(c / 10);
    r.levels[0].cells[c][2] = static_cast<uint8_t>(1 + c % 5);
  }
  for (int h = 1; h <= 10; ++h) {
    WriteDB32(r.levels[h].level, 47 + h);
    WriteDB32(r.levels[h].carriedGrade, 4500 * (47 + h));
  }
  for (int g = 0; g < 200; ++g) {
    r.goods[g].containerType = static_cast<uint8_t>(g / 50);
    WriteDB32(r.goods[g].goodsId, 1000 + g % 50);
    WriteDB32(r.goods[g].count, 10 * g + 1);
  }
  return r;
}

CPlayer* FullPlayer() {
  auto* player = new CPlayer();
  player->Create(nullptr, 0);
  sPlayerDBContextV1 record = FullRecord();
  player->OnSetDBContext(reinterpret_cast<const char*>(&record), kPlayerDBContextSize);
  return player;
}

// A fresh writable directory for the run, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmer-bench-XXXXXX").string();
    path_ = mkdtemp(&pattern[0]) ? pattern : std::string();
    ge::FileUtils::getInstance().setWritablePath(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// What Save does before the write: a zeroed record, the export of the player and all its
// parts, the version, and the cipher into the file's bytes.
void BM_ExportAndEncipherFullRecord(benchmark::State& state) {
  CPlayer* player = FullPlayer();
  CFileUtil cipher(GetCipherKey());
  std::string out(static_cast<size_t>(CPlayerSaveFile::kFileSize), '\0');
  for (auto _ : state) {
    auto record = std::make_unique<sPlayerDBContextV1>();
    player->ExportDBContext(reinterpret_cast<char*>(record.get()), kPlayerDBContextSize);
    WriteDB32(record->version, 1);
    int capacity = CPlayerSaveFile::kFileSize;
    cipher.Encrypt(reinterpret_cast<const char*>(record.get()), kPlayerDBContextSize, &out[0], capacity);
    benchmark::DoNotOptimize(out.data());
  }
  player->Release();
}
BENCHMARK(BM_ExportAndEncipherFullRecord);

// The whole save: export, cipher, the file it replaces read, checked and written as the
// backup, then the new file; each write a temporary file, write, fsync, rename, directory
// fsync. The two players alternate, so every save really writes (a save of what the file
// already holds writes nothing).
void BM_DurableSave(benchmark::State& state) {
  ScratchDir dir;
  if (!dir.ok()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  CPlayer* players[2] = {FullPlayer(), FullPlayer()};
  players[1]->SetNumProp(5, 1, false);
  unsigned n = 0;
  for (auto _ : state) {
    CPlayer* player = players[n++ % 2];
    player->Save();
    if (!player->IsLastSaveWritten()) {
      state.SkipWithError("the save was not written");
      break;
    }
  }
  players[0]->Release();
  players[1]->Release();
}
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMicrosecond);

// A load of a full enciphered file into a created player: read, decipher, import.
void BM_LoadFullFile(benchmark::State& state) {
  ScratchDir dir;
  CPlayer* saver = FullPlayer();
  saver->Save();
  saver->Release();
  for (auto _ : state) {
    auto* player = new CPlayer();
    player->Create(nullptr, 0);
    benchmark::DoNotOptimize(player->Load("PLAYERDB"));
    player->Release();
  }
}
BENCHMARK(BM_LoadFullFile)->Unit(benchmark::kMicrosecond);

}  // namespace
