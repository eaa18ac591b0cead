// Save files as a player's machine leaves them: empty, cut short, with a damaged marker or
// impossible values, a folder or a link in their place, a full disk, a read-only folder.
// For each the original bytes must survive somewhere in the data folder, the player must be
// told what happened, and the game must play on (with the backup when there is one).
// Then: a failed save is told once and tried again, and the extra save moments (goods,
// level ends) are coalesced to one a second on the manual clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "core/EventDefine.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/PlayerProp.h"
#include "player/PlayerSaveFile.h"
#include "player/SaveNotice.h"

namespace {

using player_test::FakeHub;
using player_test::Folder;
using player_test::ManualTime;

constexpr size_t kRecord = 34284;
// The stamp a kept copy carries while the manual clock stands still. Advancing that clock by one
// second gives 20231114-221321, which the test of the taken names relies on.
const char kCopyStamp[] = "20231114-221320";

// A player's record: level 7 with 4200 carried, 250 coins, properties 4 to 15 set.
sPlayerDBContextV1 PlayerRecord(int32_t level = 7, int32_t coins = 250) {
  sPlayerDBContextV1 r;
  WriteDB32(r.version, 1);
  // Property ids start at 4 while the array starts at 0, hence the shift: id 5 lands in slot 1
  // with the value 1005, the number a later test expects for PROP_BEST_GRADE. A distinct value per
  // id would show up a slot mix-up.
  for (int id = 4; id < 16; ++id) WriteDB32(r.playerProps[id - 4], 1000 + id);
  // Slot 0 is the level being played; slot 1 below is an entry of its own with level 2. The tests
  // read 120 and 4200 back through the fight part, so changing them here breaks those checks.
  WriteDB32(r.levels[0].level, level);
  WriteDB32(r.levels[0].grade, 120);
  WriteDB32(r.levels[0].carriedGrade, 4200);
  r.levels[0].cells[0][0] = 3;
  r.levels[0].cells[0][1] = 4;
  r.levels[0].cells[0][2] = 5;
  WriteDB32(r.levels[1].level, 2);
  WriteDB32(r.levels[1].carriedGrade, 1000);
  r.goods[0].containerType = 0;
  WriteDB32(r.goods[0].goodsId, 1000);
  WriteDB32(r.goods[0].count, coins);
  return r;
}

// The encoded form begins with the five-byte marker "%$@3^", so offsets into this string, such as
// the cuts made below, count those five bytes too.
std::string File(const sPlayerDBContextV1& r) {
  return CPlayerSaveFile::Encode(r, true);
}

// Every regular file under `dir` (links followed), with its bytes.
std::vector<std::pair<std::string, std::string>> FilesUnder(const std::string& dir) {
  // Errors go into `ec` instead of being thrown. A folder that cannot be opened therefore gives an
  // empty list, and an entry that cannot be read is left out.
  std::vector<std::pair<std::string, std::string>> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file(ec)) continue;
    std::string bytes;
    if (ge::FileUtils::readFileAtPath(it->path().string(), bytes))
      out.emplace_back(it->path().string(), bytes);
  }
  return out;
}

// Compares contents and ignores names, so a copy counts wherever it lies in the folder and
// whatever it is called.
bool SurvivesIn(const std::string& dir, const std::string& bytes) {
  for (const auto& f : FilesUnder(dir))
    if (f.second == bytes) return true;
  return false;
}

// Reading the notices leaves them pending, so a test can look at the text first and still count
// them with PendingSaveNotices() afterwards.
std::string Notices() {
  std::string all;
  for (const std::string& n : PendingSaveNotices()) all += n + "\n";
  return all;
}

// A small tmpfs mounted at a folder for the object's lifetime, where the machine lets the
// test mount one (root in a namespace that allows it); Mounted() is false otherwise.
class TinyDisk {
 public:
  // The result of mkdir is not needed: if the folder is neither there already nor can be made, the
  // mount fails as well and Mounted() reports it.
  TinyDisk(const std::string& dir, const char* options) : dir_(dir) {
    ::mkdir(dir.c_str(), 0755);
    mounted_ = ::mount("glimmer-test", dir.c_str(), "tmpfs", 0, options) == 0;
  }
  ~TinyDisk() {
    // MNT_DETACH takes the mount out of the tree even if something in it is still open. A disk
    // declared in a test body goes before TearDown releases the players, so this must not depend
    // on them.
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time from its own destructor.
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;
  bool Mounted() const { return mounted_; }
  // Turns the mount read-only (or writable again).
  bool SetReadOnly(bool on) {
    // MS_REMOUNT changes the flags of the existing mount, so the files in it stay. The kernel
    // refuses to go read-only while a file there is open for writing, hence the result that
    // callers assert.
    return ::mount("glimmer-test", dir_.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) == 0;
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

class SaveTroubleTest : public ::testing::Test {
 protected:
  // The notices are shared by the whole process, so those of an earlier test would spoil the
  // counts here.
  void SetUp() override { ClearSaveNotices(); }
  void TearDown() override {
    // The fixture owns the players, so they are released even when a failed ASSERT leaves the test
    // body early.
    for (CPlayer* p : players_) p->Release();
    ClearSaveNotices();
  }
  // Makes a player and loads it from the current data folder, so a test must put its files in
  // place first. The player is registered before Load, and the caller must not release it without
  // also taking it out of players_.
  CPlayer* Loaded() {
    auto* p = new CPlayer();
    p->Create(nullptr, 0);
    players_.push_back(p);
    EXPECT_NE(p->Load("PLAYERDB"), 0) << "the game always has a player to play";
    return p;
  }
  static int32_t Level(CPlayer* p) { return static_cast<IFightPart*>(p->GetPart(PART_FIGHT))->GetCurLevel(); }
  // Container 0 is the one PlayerRecord fills with its goods entry, and goods id 1000 in it is
  // what the tests count as coins.
  static IContainer* Coins(CPlayer* p) {
    return static_cast<IPackPart*>(p->GetPart(PART_PACK))->GetContainer(static_cast<eContainerType>(0));
  }
  // Points the game's writable directory somewhere else (a mount inside the folder).
  static void UseDataFolder(const std::string& dir) { ge::FileUtils::getInstance().setWritablePath(dir); }

  ManualTime time;
  Folder folder;
  FakeHub hub;
  std::vector<CPlayer*> players_;
};

TEST_F(SaveTroubleTest, EveryFileThatIsNotWholeSurvivesAndIsTold) {
  // The whole file is 34289 bytes long, which is why the cut of one byte is reported as 34288.
  const std::string whole = File(PlayerRecord());
  std::string nearMarker = whole;
  nearMarker[4] = '_';  // "%$@3_": one byte of the marker wrong
  // The impossible values are set one at a time, so each case shows that the rest of the record is
  // still used: the level of 2000000 falls back to 1 while the 250 coins stay.
  sPlayerDBContextV1 tooHigh = PlayerRecord(2000000);
  sPlayerDBContextV1 negativeScore = PlayerRecord();
  WriteDB32(negativeScore.levels[0].carriedGrade, -5);
  sPlayerDBContextV1 negativeCount = PlayerRecord();
  WriteDB32(negativeCount.goods[0].count, -250);

  // One damaged file and what must come of it. The level and coins are those of the backup when
  // there is one, otherwise whatever could be read, with 1 and 0 for what could not.
  struct Case {
    const char* what;
    std::string bytes;
    bool withBackup;     // a whole backup (level 5, 99 coins) lies beside it
    int32_t level;       // the level the game plays on
    int32_t coins;       // and its coins
    const char* told;    // what the notice says besides the copy's path
    const char* suffix;  // the copy's name after "PlayerData.db"
  };
  // The cuts follow the layout of the record: at 900 bytes the level is incomplete, at 17000 it is
  // whole but the goods are missing, and one byte short loses nothing the test reads. A file that
  // is too long is not read for values at all and gets the ".foreign-" name.
  const Case kCases[] = {
      {"empty", "", false, 1, 0, "(empty)", ".damaged-"},
      {"the marker alone", "%$@3^", false, 1, 0, "nothing but the cipher marker", ".damaged-"},
      {"cut inside the properties", whole.substr(0, 300), false, 1, 0, "cut short at 300 bytes", ".damaged-"},
      {"cut at 900 bytes: the level is gone", whole.substr(0, 900), false, 1, 0, "with what could be read",
       ".damaged-"},
      {"cut at 17000 bytes: the coins are gone", whole.substr(0, 17000), false, 7, 0,
       "cut short at 17000 bytes", ".damaged-"},
      {"cut one byte short", whole.substr(0, whole.size() - 1), false, 7, 250, "cut short at 34288 bytes",
       ".damaged-"},
      {"one byte too long", whole + "x", false, 1, 0, "longer than a save", ".foreign-"},
      {"an almost-right marker", nearMarker, false, 7, 250, "a damaged marker", ".damaged-"},
      {"level 2,000,000", File(tooHigh), false, 1, 250, "level 2000000", ".damaged-"},
      {"a negative carried score", File(negativeScore), false, 7, 250, "a negative carried score",
       ".damaged-"},
      {"a negative count", File(negativeCount), false, 7, 0, "a negative count", ".damaged-"},
      {"cut at 900 bytes, with a backup", whole.substr(0, 900), true, 5, 99, "restored from the backup",
       ".damaged-"},
      {"an almost-right marker, with a backup", nearMarker, true, 5, 99, "restored from the backup",
       ".damaged-"},
  };
  // Level 5 and 99 coins differ from the 7 and 250 of the damaged file, so the result tells which
  // one was loaded. With a backup present, even a readable damaged file gives way to it.
  const std::string backup = File(PlayerRecord(5, 99));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own folder: the clock does not move, so copies from two cases would want
    // the same name.
    Folder fresh;
    ClearSaveNotices();
    fresh.Write("PlayerData.db", c.bytes);
    if (c.withBackup) fresh.Write("PlayerData.db.backup", backup);
    CPlayer* p = Loaded();
    EXPECT_EQ(Level(p), c.level);
    EXPECT_EQ(Coins(p)->GetGoodsNum(1000), c.coins);

    const std::string copy = "PlayerData.db" + std::string(c.suffix) + kCopyStamp;
    // The copy must already exist after the load, before any further save is asked for.
    EXPECT_EQ(fresh.Read(copy), c.bytes) << "the original bytes, kept aside";
    std::string told = Notices();
    EXPECT_NE(told.find("was damaged"), std::string::npos) << told;
    EXPECT_NE(told.find(fresh.File(copy)), std::string::npos) << told;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(PendingSaveNotices().size(), 1u) << "told once";

    // The next save replaces the damaged file; its copy and the backup stay.
    ASSERT_NE(p->Save(), 0);
    // Save() returning nonzero does not prove that the file was written, as the tests with a
    // blocked save show, so this is asked separately.
    EXPECT_TRUE(p->IsLastSaveWritten());
    EXPECT_TRUE(CPlayerSaveFile::IsWhole(fresh.Read("PlayerData.db")));
    EXPECT_EQ(fresh.Read(copy), c.bytes);
    if (c.withBackup) {
      // A save normally makes the file it replaces the new backup. Doing so here would overwrite
      // the good backup with damaged bytes.
      EXPECT_EQ(fresh.Read("PlayerData.db.backup"), backup) << "a damaged file is no backup";
    }
    EXPECT_TRUE(SurvivesIn(fresh.Path(), c.bytes));
    // The players go while their folder still exists, and the list is emptied so that TearDown
    // does not release them a second time.
    for (CPlayer* q : players_) q->Release();
    players_.clear();
  }
}

TEST_F(SaveTroubleTest, ACurrentLevelOfZeroIsLevelOneOfTheSamePlayer) {
  // Whatever the backup holds: the file itself is whole.
  for (bool withBackup : {false, true}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "alone");
    Folder fresh;
    ClearSaveNotices();
    // The 500 coins differ from the 250 in the backup, so a wrong switch to the backup would show
    // in the count.
    const std::string zero = File(PlayerRecord(0, 500));
    fresh.Write("PlayerData.db", zero);
    if (withBackup) fresh.Write("PlayerData.db.backup", File(PlayerRecord(5, 250)));
    CPlayer* p = Loaded();
    auto* fight = static_cast<CFightPart*>(p->GetPart(PART_FIGHT));
    EXPECT_EQ(Level(p), 1);
    EXPECT_EQ(Coins(p)->GetGoodsNum(1000), 500);
    EXPECT_EQ(fight->GetLevelGrade(), 120);
    EXPECT_EQ(fight->GetCarriedGrade(), 4200);
    std::map<int32_t, sFightData*> history;
    EXPECT_EQ(fight->GetHistoryGrade(history), 1);
    std::vector<sElementInfo*> board;
    EXPECT_EQ(fight->GetElementInfo(board), 1);
    EXPECT_EQ(p->GetNumProp(PROP_BEST_GRADE), 1005);
    EXPECT_TRUE(PendingSaveNotices().empty()) << Notices();
    // Level 0 is corrected in memory alone; loading must not rewrite the file. The save further
    // down is what puts level 1 on disk.
    EXPECT_EQ(fresh.Read("PlayerData.db"), zero) << "nothing to put right, nothing kept aside";
    ASSERT_NE(p->Save(), 0);
    sPlayerDBContextV1 saved;
    CPlayerSaveFile::Decode(fresh.Read("PlayerData.db"), saved, nullptr);
    EXPECT_EQ(ReadDB32(saved.levels[0].level), 1);
    for (CPlayer* q : players_) q->Release();
    players_.clear();
  }
}

TEST_F(SaveTroubleTest, AMissingSaveIsRestoredFromTheBackupAndEachSaveKeepsThePreviousFile) {
  const std::string older = File(PlayerRecord(5, 99));
  // With a backup and no save beside it, this is not a first start: the player must come back at
  // level 5 instead of starting anew at level 1.
  folder.Write("PlayerData.db.backup", older);
  CPlayer* p = Loaded();
  EXPECT_EQ(Level(p), 5);
  EXPECT_EQ(Coins(p)->GetGoodsNum(1000), 99);
  EXPECT_NE(Notices().find("is missing"), std::string::npos) << Notices();
  EXPECT_NE(Notices().find("restored from the backup " + folder.File("PlayerData.db.backup")),
            std::string::npos);
  EXPECT_EQ(PendingSaveNotices().size(), 1u) << "told once";
  // Load itself writes the restored player, so a game that ends right away still leaves a whole
  // save behind.
  EXPECT_TRUE(CPlayerSaveFile::IsWhole(folder.Read("PlayerData.db"))) << "saved again at once";

  ASSERT_NE(p->Save(), 0);
  const std::string first = folder.Read("PlayerData.db");
  // Loading and saving an unchanged player must give back the same bytes, which also means that
  // encoding adds nothing that varies from save to save.
  EXPECT_EQ(first, older) << "nothing changed yet";
  // A change before each save makes the files differ; otherwise the checks on the backup could not
  // tell the previous file from the new one.
  Coins(p)->AddGoods(1000, 1);
  ASSERT_NE(p->Save(), 0);
  EXPECT_EQ(folder.Read("PlayerData.db.backup"), first) << "the file the save replaced";
  const std::string second = folder.Read("PlayerData.db");
  Coins(p)->AddGoods(1000, 1);
  ASSERT_NE(p->Save(), 0);
  EXPECT_EQ(folder.Read("PlayerData.db.backup"), second);
  // The five bytes of the marker and 34284 of the record.
  EXPECT_EQ(folder.Read("PlayerData.db").size(), 34289u);
}

TEST_F(SaveTroubleTest, WhatStandsInPlaceOfTheSaveIsLeftAloneAndTheGamePlaysInMemory) {
  const std::string whole = File(PlayerRecord());
  struct Case {
    const char* what;
    // Puts the obstacle in place. An ASSERT inside such a function returns from that function
    // alone, so the test itself would run on after it fails.
    std::function<void(const Folder&)> make;
    const char* told;
  };
  const Case kCases[] = {
      {"a directory",
       [&](const Folder& f) {
         ASSERT_EQ(::mkdir(f.File("PlayerData.db").c_str(), 0755), 0);
         // A file inside the directory, so that clearing the directory out would be noticed as
         // well as removing it.
         f.Write("PlayerData.db/keep.txt", whole);
       },
       "is a directory"},
      {"a FIFO", [](const Folder& f) { ASSERT_EQ(::mkfifo(f.File("PlayerData.db").c_str(), 0644), 0); },
       "not a regular file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Folder fresh;
    ClearSaveNotices();
    c.make(fresh);
    // For the FIFO the kind of file has to be found out before it is opened: with no writer at the
    // other end, a plain open for reading would block and the test would hang.
    CPlayer* p = Loaded();
    EXPECT_EQ(Level(p), 1) << "a new player, in memory";
    std::string told = Notices();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find("cannot be kept"), std::string::npos) << told;
    // Nonzero here although nothing reaches the disk: the game goes on, and the failure shows in
    // the two flags checked next.
    ASSERT_NE(p->Save(), 0);
    EXPECT_FALSE(p->IsLastSaveWritten());
    EXPECT_TRUE(p->IsSaveFailing());
    EXPECT_EQ(PendingSaveNotices().size(), 1u) << "the same reason is not told again at every save";
    struct stat st;
    // lstat looks at the name itself without opening it, so it works on the FIFO too.
    ASSERT_EQ(::lstat(fresh.File("PlayerData.db").c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << "left as it was";
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(fresh.Read("PlayerData.db/keep.txt"), whole);
    }

    // Put right, the next save moment keeps the progress and says so.
    std::filesystem::remove_all(fresh.File("PlayerData.db"));
    ASSERT_NE(p->Save(), 0);
    EXPECT_TRUE(p->IsLastSaveWritten());
    // The player was told that the save was failing, so recovery is told as well.
    EXPECT_NE(Notices().find("saved again"), std::string::npos) << Notices();
    for (CPlayer* q : players_) q->Release();
    players_.clear();
  }
}

TEST_F(SaveTroubleTest, ASymlinkedSaveIsWrittenThroughToItsTarget) {
  const std::string whole = File(PlayerRecord());
  ASSERT_EQ(::mkdir(folder.File("cloud").c_str(), 0755), 0);
  folder.Write("cloud/mine.db", whole);
  // The target is relative and is resolved from the folder that holds the link, not from the
  // working directory of the test.
  ASSERT_EQ(::symlink("cloud/mine.db", folder.File("PlayerData.db").c_str()), 0);
  CPlayer* p = Loaded();
  EXPECT_EQ(Level(p), 7);
  EXPECT_EQ(Coins(p)->GetGoodsNum(1000), 250);
  Coins(p)->AddGoods(1000, 5);
  ASSERT_NE(p->Save(), 0);
  ASSERT_TRUE(p->IsLastSaveWritten());
  struct stat st;
  ASSERT_EQ(::lstat(folder.File("PlayerData.db").c_str(), &st), 0);
  // Renaming a finished file onto the link's own name would replace the link and leave the target
  // with the old progress.
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_NE(folder.Read("cloud/mine.db"), whole) << "its target holds the new save";
  EXPECT_TRUE(CPlayerSaveFile::IsWhole(folder.Read("cloud/mine.db")));
  // The backup lies beside the link, not beside the target in "cloud".
  EXPECT_EQ(folder.Read("PlayerData.db.backup"), whole) << "the original bytes survive in the data folder";
  // A second player loads through the link and finds 250 + 5 coins, so the new bytes in the target
  // are a usable save.
  EXPECT_EQ(Coins(Loaded())->GetGoodsNum(1000), 255);
}

TEST_F(SaveTroubleTest, AFullDiskKeepsThePreviousFileAndIsTold) {
  // 40 KiB: room for one save file and not for a second beside it.
  TinyDisk disk(folder.File("disk"), "size=40k,mode=0755");
  // The numbers depend on the small size, so an ordinary folder cannot stand in for the mount.
  // With 4 KiB pages the disk has ten, a save takes nine, and the one left cannot hold another.
  if (!disk.Mounted()) GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
  UseDataFolder(folder.File("disk"));
  const std::string whole = File(PlayerRecord());
  ASSERT_TRUE(ge::FileUtils::getInstance().writeStringToFile(whole, folder.File("disk/PlayerData.db")));
  CPlayer* p = Loaded();
  EXPECT_EQ(Coins(p)->GetGoodsNum(1000), 250);
  // A changed player, so that the untouched file checked below really lacks something the save
  // wanted to write.
  Coins(p)->AddGoods(1000, 1);
  ASSERT_NE(p->Save(), 0);
  EXPECT_FALSE(p->IsLastSaveWritten());
  // This holds because the new bytes are not written over the old file; a save that truncated it
  // first would have lost both.
  EXPECT_EQ(folder.Read("disk/PlayerData.db"), whole) << "the previous file, untouched";
  const std::string told = Notices();
  EXPECT_NE(told.find("could not be saved to " + folder.File("disk/PlayerData.db")), std::string::npos)
      << told;
  EXPECT_NE(told.find("No space left on device"), std::string::npos) << told;
  EXPECT_NE(told.find("tries again"), std::string::npos) << told;
  // PlayerData.db alone may remain. A partial file left behind would also take up the little room
  // that the next try needs.
  EXPECT_EQ(FilesUnder(folder.File("disk")).size(), 1u) << "no temporary file is left behind";
}

TEST_F(SaveTroubleTest, AReadOnlyFolderKeepsThePreviousFileAndIsTold) {
  const std::string whole = File(PlayerRecord());
  TinyDisk disk(folder.File("disk"), "size=1m,mode=0755");
  const bool viaMount = disk.Mounted();
  // Root writes through any mode bits: it needs a read-only mount. Anyone else is stopped
  // by the folder's mode.
  if (!viaMount && ::geteuid() == 0) GTEST_SKIP() << "root without a mount cannot make a read-only folder";
  ::mkdir(folder.File("disk").c_str(), 0755);
  UseDataFolder(folder.File("disk"));
  // Switches the folder by whichever means works here. Mode 0555 still lets files be read and
  // listed but stops new ones from being made, which a save needs to do.
  auto readOnly = [&](bool on) {
    if (viaMount) return disk.SetReadOnly(on);
    return ::chmod(folder.File("disk").c_str(), on ? 0555 : 0755) == 0;
  };
  // A first start whose first save fails: a new player all the same, told that nothing
  // is kept.
  ASSERT_TRUE(readOnly(true));
  CPlayer* first = Loaded();
  EXPECT_EQ(Level(first), 1);
  // True straight after loading, since a new player is saved as part of Load and that save has
  // already failed.
  EXPECT_TRUE(first->IsSaveFailing());
  EXPECT_NE(Notices().find("could not be saved"), std::string::npos) << Notices();
  // Drops the first player's notice, so the count of one further down is about the second player.
  ClearSaveNotices();
  ASSERT_TRUE(readOnly(false));

  ASSERT_TRUE(ge::FileUtils::getInstance().writeStringToFile(whole, folder.File("disk/PlayerData.db")));
  ASSERT_TRUE(readOnly(true));
  CPlayer* p = Loaded();
  // Reading still works in a read-only folder, so the player loads in full and only keeping the
  // progress fails.
  EXPECT_EQ(Level(p), 7);
  Coins(p)->AddGoods(1000, 1);
  ASSERT_NE(p->Save(), 0);
  EXPECT_FALSE(p->IsLastSaveWritten());
  EXPECT_EQ(folder.Read("disk/PlayerData.db"), whole);
  std::string told = Notices();
  EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
  // The wording depends on how the folder was closed: the mount gives the first message, the mode
  // bits the second.
  EXPECT_TRUE(told.find("Read-only file system") != std::string::npos ||
              told.find("Permission denied") != std::string::npos)
      << told;
  ASSERT_NE(p->Save(), 0);
  EXPECT_EQ(PendingSaveNotices().size(), 1u) << "told once, not at every save moment";

  // Writable again: the next save moment keeps the progress.
  ASSERT_TRUE(readOnly(false));
  ASSERT_NE(p->Save(), 0);
  EXPECT_TRUE(p->IsLastSaveWritten());
  // Read back by a fresh player: 250 from the file plus the coin added while nothing could be
  // written.
  EXPECT_EQ(Coins(Loaded())->GetGoodsNum(1000), 251);
}

TEST_F(SaveTroubleTest, AFileThatCannotBeKeptAsideIsNeverReplaced) {
  // Every name a copy could take this second is taken.
  const std::string cut = File(PlayerRecord()).substr(0, 17000);
  // Cut at 17000 bytes, the file still yields level 7, so play goes on from it although it cannot
  // be copied yet.
  folder.Write("PlayerData.db", cut);
  // Fills the plain name and then "-2" to "-100", a hundred names for this one second.
  for (int n = 1; n <= 100; ++n)
    folder.Write("PlayerData.db.damaged-" + std::string(kCopyStamp) + (n == 1 ? "" : "-" + std::to_string(n)),
                 "x");
  CPlayer* p = Loaded();
  EXPECT_EQ(Level(p), 7);
  EXPECT_NE(Notices().find("left as it is until a copy of it can be kept"), std::string::npos) << Notices();
  ASSERT_NE(p->Save(), 0);
  EXPECT_FALSE(p->IsLastSaveWritten());
  // Losing the new progress for now is preferred to overwriting bytes that exist nowhere else.
  EXPECT_EQ(folder.Read("PlayerData.db"), cut);
  // A new second gives a new stamp and so a free name. The next save first keeps the copy under it
  // and then replaces the file, with no new load needed.
  time.Advance(1);
  ASSERT_NE(p->Save(), 0);
  EXPECT_TRUE(p->IsLastSaveWritten());
  EXPECT_EQ(folder.Read("PlayerData.db.damaged-20231114-221321"), cut);
}

TEST_F(SaveTroubleTest, TheExtraSaveMomentsComeAtMostOnceASecond) {
  hub.MakeEntitySystem();
  auto* p = new CPlayer();
  p->Create(nullptr, 0);
  players_.push_back(p);
  ASSERT_NE(p->Load("PLAYERDB"), 0);  // a new player, saved at once
  ASSERT_NE(p->Active(nullptr, 0), 0);
  // Reads the count from the file and not from the player, so it changes only when a save has
  // really been written.
  auto coinsOnDisk = [&] {
    sPlayerDBContextV1 r;
    CPlayerSaveFile::Decode(folder.Read("PlayerData.db"), r, nullptr);
    return ReadDB32(r.goods[0].count);
  };
  // Runs whole frames of 1/60 second with a timer check after each. Adding 0.5 rounds to the
  // nearest frame: 0.7 seconds is 42 frames, and 1.0 / 60 is exactly one.
  auto tick = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      time.Advance(1.0 / 60);
      hub.Timers().CheckTimer();
    }
  };
  // Lets more than a second pass since the save made by Load, so the first change below does not
  // have to wait.
  tick(2);
  Coins(p)->AddGoods(1000, 10);
  EXPECT_EQ(coinsOnDisk(), 0) << "never inside the change that asked for the save";
  EXPECT_TRUE(p->SaveMoments().IsPending());
  tick(1.0 / 60);
  EXPECT_EQ(coinsOnDisk(), 10) << "the first change after a quiet second is saved at the next check";
  tick(0.2);
  Coins(p)->AddGoods(1000, 1);
  Coins(p)->AddGoods(1000, 1);
  Coins(p)->AddGoods(1000, 1);
  EXPECT_EQ(coinsOnDisk(), 10) << "within the second: waits";
  // Counted from the save of the 10 coins, this makes 12 + 42 = 54 frames, or 0.9 seconds: still
  // too early.
  tick(0.7);
  EXPECT_EQ(coinsOnDisk(), 10);
  // Fifteen more frames make 69, or 1.15 seconds, so the waiting save has come due in between.
  tick(0.25);
  EXPECT_EQ(coinsOnDisk(), 13) << "one save for the three changes, a second after the last save";
  EXPECT_FALSE(p->SaveMoments().IsPending());

  // A level end is a save moment too.
  tick(1.5);
  Coins(p)->RemoveGoods(1000, 3);  // saved at the next check: a second has passed
  tick(1.0 / 60);
  EXPECT_EQ(coinsOnDisk(), 10);
  // Half a second after the last save, so the level end below has to wait and can be seen pending.
  tick(0.5);
  hub.Events().FireExecute(EVENT_LEVEL_PASSED, EVENT_SRC_GAME, 0, nullptr, 0);
  EXPECT_TRUE(p->SaveMoments().IsPending());
  // A save by another path (the background) covers what was waiting.
  Coins(p)->AddGoods(1000, 5);
  ASSERT_NE(p->Save(), 0);
  EXPECT_EQ(coinsOnDisk(), 15);
  // Save() also clears the waiting request; otherwise the same state would be written again when
  // the second is over.
  EXPECT_FALSE(p->SaveMoments().IsPending());
}

}  // namespace
