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

// Starts the saving loop; answers its pid once it reports its first save, or -1.
pid_t StartLoop(const std::string& dir) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = -1;
  std::string program = kProgram;
  std::vector<char*> argv = {&program[0], const_cast<char*>(dir.c_str()), const_cast<char*>("20"), nullptr};
  int rc = posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  pollfd p{out[0], POLLIN, 0};
  char byte = 0;
  bool ready = poll(&p, 1, 10000) == 1 && read(out[0], &byte, 1) == 1 && byte == 'r';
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
  for (int kill = 0; kill < kKills; ++kill) {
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

}  // namespace
