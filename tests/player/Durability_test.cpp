// A save interrupted at any moment leaves either the previous record or the new one: a
// child process saves two records in turn and is killed with SIGKILL at random moments;
// after every kill the save file and its backup must each be one of the two, whole, and
// the game must load one of them — from the backup too, when the save file is gone.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PlayerTestSupport.h"
#include "player/Player.h"
#include "player/PlayerSaveFile.h"
#include "player/SaveNotice.h"
#include "programs/SaveLoopRecords.h"

extern char** environ;

namespace {

using player_test::Folder;

constexpr int kKills = 220;
// A busy machine runs the loop slowly, so fewer of the kills land after its second save,
// where the backup is checked: the kills go on past kKills until half as many backups were
// checked, up to this many.
constexpr int kMaxKills = 4 * kKills;
const char kProgram[] = GLIMMER_BINARY_DIR "/tests/save_loop";

// The record a freshly loaded player exports, with the version the save writes.
std::string Reexported(CPlayer* player) {
  sPlayerDBContextV1 record;
  player->ExportDBContext(reinterpret_cast<char*>(&record), kPlayerDBContextSize);
  WriteDB32(record.version, 1);
  return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

int CountTempFiles(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strncmp(e->d_name, ".PlayerData.db.tmp", 18) == 0) ++n;
    }
    closedir(d);
  }
  return n;
}

// Starts the saving loop; answers its pid once it reports its first save, or -1. With
// `output`, the loop's standard output stays open there for the caller to read (and close).
pid_t StartLoop(const std::string& dir, const char* mode = nullptr, int* output = nullptr) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = -1;
  std::string program = kProgram;
  std::vector<char*> argv = {&program[0], const_cast<char*>(dir.c_str()), const_cast<char*>("20"),
                             const_cast<char*>(mode), nullptr};
  int rc = posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  // "ready" and its line end, read byte by byte so that nothing after it is taken.
  std::string line;
  char byte = 0;
  pollfd p{out[0], POLLIN, 0};
  while (line.size() < 6 && poll(&p, 1, 10000) == 1 && read(out[0], &byte, 1) == 1) line += byte;
  const bool ready = line == "ready\n";
  if (output != nullptr && ready)
    *output = out[0];
  else
    close(out[0]);
  if (!ready) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(DurabilityTest, AKilledSaveLeavesTheOldRecordOrTheNewOne) {
  ASSERT_EQ(access(kProgram, X_OK), 0) << kProgram << " is built with the tests";
  Folder folder;
  player_test::FakeHub hub;
  const sPlayerDBContextV1 one = save_loop::MakeRecord(1);
  const sPlayerDBContextV1 two = save_loop::MakeRecord(2);
  const std::string plain[2] = {std::string(reinterpret_cast<const char*>(&one), sizeof(one)),
                                std::string(reinterpret_cast<const char*>(&two), sizeof(two))};
  const std::string files[2] = {CPlayerSaveFile::Encode(one, true), CPlayerSaveFile::Encode(two, true)};

  // Kills spread over about two saves' time, so that they fall before, during and after
  // the writes of this machine's disk.
  // (Saves of alternate records: a save of what the file already holds writes nothing.)
  CPlayer* probes[2] = {new CPlayer(), new CPlayer()};
  for (int i = 0; i < 2; ++i) {
    probes[i]->Create(nullptr, 0);
    probes[i]->OnSetDBContext(plain[i].data(), kPlayerDBContextSize);
  }
  auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) probes[i % 2]->Save();
  auto perSave =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin) / 6;
  for (CPlayer* probe : probes) probe->Release();
  const long spread = std::max<long>(200, std::min<long>(20000, 2 * static_cast<long>(perSave.count())));

  std::mt19937 rng(4242);
  int seen[2] = {0, 0};
  int backups = 0;
  auto whichOf = [&](const std::string& bytes) { return bytes == files[0] ? 0 : bytes == files[1] ? 1 : -1; };
  for (int kill = 0; kill < kKills || (backups <= kKills / 2 && kill < kMaxKills); ++kill) {
    pid_t pid = StartLoop(folder.Path());
    ASSERT_GT(pid, 0) << "the saving loop did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % spread));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the loop ended before it was killed";

    std::string file = folder.Read("PlayerData.db");
    int which = whichOf(file);
    ASSERT_NE(which, -1) << "kill " << kill << ": a torn file of " << file.size() << " bytes";
    ++seen[which];
    auto* player = new CPlayer();
    player->Create(nullptr, 0);
    ASSERT_NE(player->Load("PLAYERDB"), 0);
    EXPECT_EQ(Reexported(player), plain[which]) << "kill " << kill;
    player->Release();

    // The backup is whole too, and is what the game loads when the save file is lost.
    if (!folder.Exists(CPlayerSaveFile::kBackupName)) continue;
    const std::string backup = folder.Read(CPlayerSaveFile::kBackupName);
    const int older = whichOf(backup);
    ASSERT_NE(older, -1) << "kill " << kill << ": a torn backup of " << backup.size() << " bytes";
    ++backups;
    ASSERT_EQ(std::rename(folder.File("PlayerData.db").c_str(), folder.File("held.db").c_str()), 0);
    player = new CPlayer();
    player->Create(nullptr, 0);
    ASSERT_NE(player->Load("PLAYERDB"), 0);
    EXPECT_EQ(Reexported(player), plain[older]) << "kill " << kill << ": loaded from the backup";
    player->Release();
    ClearSaveNotices();
    ASSERT_EQ(std::rename(folder.File("held.db").c_str(), folder.File("PlayerData.db").c_str()), 0);
  }
  EXPECT_GT(backups, kKills / 2) << "the loop saves at least twice before most kills";
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0) << "the loop never got past its first save";
  RecordProperty("record_one", seen[0]);
  RecordProperty("record_two", seen[1]);
  RecordProperty("backups_checked", backups);
  RecordProperty("temp_files_left", CountTempFiles(folder.Path()));
  RecordProperty("spread_us", static_cast<int>(spread));
}

// The same kills while the game's own save moments save: coins change, the extra save
// comes a second later on the loop's clock, and every third change is saved at once. After
// each kill the save holds the last save the loop reported done or the one it was making,
// never an older one, and the backup the one before it.
TEST(DurabilityTest, AKilledSaveMomentLosesAtMostTheSaveItWasMaking) {
  ASSERT_EQ(access(kProgram, X_OK), 0) << kProgram << " is built with the tests";
  Folder folder;
  player_test::FakeHub hub;
  auto coinsOf = [](const std::string& bytes) {
    sPlayerDBContextV1 record;
    sSaveFileReading reading;
    CPlayerSaveFile::Decode(bytes, record, &reading);
    if (!reading.Whole()) return -1;
    for (const sDBGoodsEntry& g : record.goods)
      if (g.containerType == 0 && ReadDB32(g.goodsId) == 1000) return ReadDB32(g.count);
    return 0;
  };
  const int32_t start = coinsOf(CPlayerSaveFile::Encode(save_loop::MakeRecord(1), true));
  ASSERT_EQ(start, 0) << "record 1 holds no coins of goods 1000";

  std::mt19937 rng(2424);
  int backups = 0, inProgress = 0;
  for (int kill = 0; kill < kKills || (backups <= kKills / 2 && kill < kMaxKills); ++kill) {
    std::remove(folder.File("PlayerData.db").c_str());
    std::remove(folder.File(CPlayerSaveFile::kBackupName).c_str());
    int output = -1;
    pid_t pid = StartLoop(folder.Path(), "moments", &output);
    ASSERT_GT(pid, 0) << "the saving loop did not start";
    // The kill comes a little after a few saves, however busy the machine is.
    std::string said;
    char buffer[4096];
    const long wanted = 1 + static_cast<long>(rng() % 4);
    pollfd p{output, POLLIN, 0};
    while (std::count(said.begin(), said.end(), '\n') < wanted && poll(&p, 1, 10000) == 1) {
      const ssize_t n = read(output, buffer, sizeof buffer);
      if (n <= 0) break;
      said.append(buffer, static_cast<size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the loop ended before it was killed";
    // Every save the loop finished, in order; the last is the newest on disk.
    for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;)
      said.append(buffer, static_cast<size_t>(n));
    close(output);
    std::vector<int> done = {0};  // the first save, before "ready", held no coins
    for (size_t at = 0, end; (end = said.find('\n', at)) != std::string::npos; at = end + 1)
      done.push_back(std::atoi(said.substr(at, end - at).c_str()));

    // The save being made when the kill came holds the changes since the last one done:
    // at most three, as the loop saves at least every third change.
    const int last = done.back();
    const int file = coinsOf(folder.Read("PlayerData.db"));
    ASSERT_NE(file, -1) << "kill " << kill << ": a torn save";
    EXPECT_TRUE(file >= last && file <= last + 3)
        << "kill " << kill << ": the save holds " << file << " coins, the last save done " << last;
    inProgress += file > last;
    if (!folder.Exists(CPlayerSaveFile::kBackupName)) continue;
    const int backup = coinsOf(folder.Read(CPlayerSaveFile::kBackupName));
    ASSERT_NE(backup, -1) << "kill " << kill << ": a torn backup";
    ++backups;
    // A save first copies the file it replaces to the backup: killed after that copy, the
    // backup is the last save done as the file still is.
    const int before = done.size() > 1 ? done[done.size() - 2] : -1;
    EXPECT_TRUE(backup == last || (file == last && backup == before))
        << "kill " << kill << ": the backup holds " << backup << " coins, the last two saves done " << before
        << " and " << last;
  }
  EXPECT_EQ(backups, kKills) << "every kill comes after the loop saved twice or more";
  RecordProperty("killed_while_saving", inProgress);
  RecordProperty("backups_checked", backups);
}

}  // namespace
