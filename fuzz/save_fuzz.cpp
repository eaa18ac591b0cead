// Feeds arbitrary bytes to the save file reader as the game reads "PlayerData.db" (plain or
// enciphered, any length) and loads the record into a player: nothing may crash, every
// property reads 0 or more, and saving and loading again settles on one record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "player/Player.h"
#include "player/PlayerDBContext.h"
#include "player/PlayerSaveFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

sPlayerDBContextV1 Export(CPlayer* player) {
  sPlayerDBContextV1 record;
  Check(player->ExportDBContext(reinterpret_cast<char*>(&record), kPlayerDBContextSize) != 0);
  return record;
}

CPlayer* Loaded(const sPlayerDBContextV1& record) {
  auto* player = new CPlayer();
  Check(player->Create(nullptr, 0) != 0);
  Check(player->OnSetDBContext(reinterpret_cast<const char*>(&record), kPlayerDBContextSize) != 0);
  return player;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  sPlayerDBContextV1 record;
  sSaveFileReading reading;
  if (!CPlayerSaveFile::Decode(bytes, record, &reading)) {
    Check(reading.enciphered && reading.contentBytes == 0);
    return 0;
  }
  Check(reading.readable && reading.fileBytes == size);
  CPlayer* first = Loaded(record);
  for (int32_t id = 0; id < 16; ++id) Check(first->GetNumProp(id) >= 0);
  sPlayerDBContextV1 once = Export(first);
  first->Release();
  // The first save may still carry what a load drops (a goods stack left at 0 is saved
  // with count 0 and not made again); from then on saving is a fixed point.
  CPlayer* second = Loaded(once);
  sPlayerDBContextV1 saved = Export(second);
  second->Release();
  CPlayer* third = Loaded(saved);
  sPlayerDBContextV1 again = Export(third);
  third->Release();
  Check(std::memcmp(&saved, &again, sizeof(saved)) == 0);
  // And its file form reads back to it.
  sPlayerDBContextV1 reread;
  Check(CPlayerSaveFile::Decode(CPlayerSaveFile::Encode(saved, true), reread, nullptr));
  Check(std::memcmp(&saved, &reread, sizeof(saved)) == 0);
  return 0;
}
