// The game started on relative folders, as `glimmer --data-dir saves --assets assets` typed
// in a shell: the save in the data folder is found and kept, whatever the working directory
// becomes later; and where the data folder comes from when none is given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "DataLock.h"
#include "EngineFixture.h"
#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "headless/HeadlessRunner.h"
#include "player/PlayerDBContext.h"
#include "player/PlayerSaveFile.h"
#include "player/SaveNotice.h"

namespace {

// The working directory for the object's lifetime.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) previous_ = cwd;
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~WorkingDirectory() {
    if (!previous_.empty()) {
      EXPECT_EQ(::chdir(previous_.c_str()), 0);
    }
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::string previous_;
};

// An environment variable set (or unset, for null) for the object's lifetime.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    if (had_) {
      ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

std::string LevelSixSave() {
  sPlayerDBContextV1 r;
  WriteDB32(r.version, 1);
  WriteDB32(r.levels[0].level, 6);
  WriteDB32(r.levels[0].carriedGrade, 9000);
  WriteDB32(r.levels[1].level, 6);
  WriteDB32(r.levels[1].carriedGrade, 9000);
  r.goods[0].containerType = 0;
  WriteDB32(r.goods[0].goodsId, 1000);
  WriteDB32(r.goods[0].count, 34);
  return CPlayerSaveFile::Encode(r, true);
}

// The engine's caches remember the pictures and armatures of the assets folder they were read
// from; this test's folder is gone when it ends, so it leaves the caches as a fresh process has them.
struct EngineReset {
  ~EngineReset() { glimmer_test::ResetEngine(); }
};

TEST(DataFolder, ARelativeDataFolderHoldingALevelSixSaveFindsLevelSix) {
  EngineReset reset;
  glimmer_test::TempDir home;
  std::filesystem::create_directory(home.File("saves"));
  std::filesystem::create_directory_symlink(glimmer_test::SourcePath("assets"), home.File("assets"));
  const std::string save = LevelSixSave();
  {
    std::ofstream out(home.File("saves/PlayerData.db"), std::ios::binary);
    out << save;
  }
  WorkingDirectory here(home.Path());
  RunOptions o;
  o.headless = true;
  o.dataDir = "saves";
  o.assetDir = "assets";
  o.hasSeed = true;
  o.seed = 3;
  auto host = std::make_unique<GameHost>(o);
  std::string error, warning;
  ASSERT_TRUE(host->Launch(error, warning)) << error;
  EXPECT_EQ(ge::FileUtils::getInstance().getWritablePath(), home.Path() + "/saves/");
  // Wherever the program goes from here, it keeps to the folders it started with.
  WorkingDirectory elsewhere("/");
  HeadlessRunner runner(*host);
  std::istringstream script("login\nwait 1\nstart continue\nwait 6\nbackground\n");
  ASSERT_EQ(runner.Run(script, error), 0) << error;
  nlohmann::json state = nlohmann::json::parse(runner.DumpState());
  ASSERT_TRUE(state["player"].is_object());
  EXPECT_EQ(state["player"]["level"], 6);
  EXPECT_EQ(state["player"]["coins"], 34);
  EXPECT_EQ(state["board"]["stars"].size(), 100u) << "the layouts were read from the relative assets folder";
  host.reset();

  // The save was written where it was read, and still holds level 6.
  std::string bytes;
  ASSERT_TRUE(ge::FileUtils::readFileAtPath(home.File("saves/PlayerData.db"), bytes));
  sPlayerDBContextV1 back;
  sSaveFileReading reading;
  ASSERT_TRUE(CPlayerSaveFile::Decode(bytes, back, &reading));
  EXPECT_TRUE(reading.Whole());
  EXPECT_EQ(ReadDB32(back.levels[0].level), 6);
  EXPECT_FALSE(std::filesystem::exists("/saves/PlayerData.db"));
}

// Starts the game on `data`, logs in and answers the state after `script`.
nlohmann::json Play(const std::string& data, const std::string& script) {
  RunOptions o = glimmer_test::HeadlessOptions(data, 5);
  GameHost host(o);
  std::string error, warning;
  EXPECT_TRUE(host.Launch(error, warning)) << error;
  HeadlessRunner runner(host);
  std::istringstream in(script);
  EXPECT_EQ(runner.Run(in, error), 0) << error;
  return nlohmann::json::parse(runner.DumpState());
}

TEST(DataFolder, ADamagedSaveIsKeptAndThePlayerIsToldOnScreen) {
  glimmer_test::TempDir data;
  const std::string cut = LevelSixSave().substr(0, 900);
  {
    std::ofstream out(data.File("PlayerData.db"), std::ios::binary);
    out << cut;
  }
  nlohmann::json state = Play(data.Path(), "login\nwait 1\n");
  ASSERT_TRUE(state["save_notice"].is_string());
  const std::string notice = state["save_notice"];
  EXPECT_NE(notice.find("was damaged"), std::string::npos) << notice;
  EXPECT_NE(notice.find(data.File("PlayerData.db.damaged-")), std::string::npos) << notice;
  EXPECT_EQ(state["player"]["level"], 1);
  bool kept = false;
  for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
    std::ifstream in(entry.path(), std::ios::binary);
    kept = kept || std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == cut;
  }
  EXPECT_TRUE(kept) << "the damaged bytes survive in the data folder";
  // The banner goes after a few seconds.
  EXPECT_TRUE(Play(data.Path(), "login\nwait 9\n")["save_notice"].is_null());
}

TEST(DataFolder, WithNoPlaceToSaveTheBoardStillPlays) {
  glimmer_test::TempDir data;
  std::filesystem::create_directory(data.File("PlayerData.db"));
  nlohmann::json state = Play(data.Path(), "login\nwait 1\nstart new\nwait 6\n");
  ASSERT_TRUE(state["player"].is_object()) << "a player, in memory";
  EXPECT_EQ(state["player"]["level"], 1);
  EXPECT_EQ(state["board"]["stars"].size(), 100u);
  EXPECT_EQ(state["board"]["input_open"], true) << "no dead board";
  EXPECT_TRUE(std::filesystem::is_directory(data.File("PlayerData.db")));
}

TEST(DataFolder, AFolderRemovedWhileTheGameRunsIsLockedAgainBeforeTheNextSaveWritesInIt) {
  glimmer_test::TempDir home;
  const std::string folder = home.File("data");
  GameHost host(glimmer_test::HeadlessOptions(folder, 5));
  std::string error, warning;
  ASSERT_TRUE(host.Launch(error, warning)) << error;
  std::vector<std::string> told;
  SetSaveNoticeSink([&told](const std::string& text) { told.push_back(text); });
  HeadlessRunner runner(host);
  auto run = [&](const char* script) {
    std::istringstream in(script);
    ASSERT_EQ(runner.Run(in, error), 0) << error;
  };
  auto saved = [&] {
    return CPlayerSaveFile::IsWhole(glimmer_test::ReadWholeFile(folder + "/PlayerData.db"));
  };
  auto heldHere = [&] {
    DataFolderLock second;
    std::string message;
    return second.Acquire(folder, message) == DataFolderLock::Result::Busy &&
           message.find("(process " + std::to_string(::getpid()) + ")") != std::string::npos;
  };
  run("login\nwait 1\n");
  ASSERT_TRUE(heldHere());

  // Removed, then a save moment: the folder is back, locked by this game, with the save.
  std::filesystem::remove_all(folder);
  run("background\n");
  EXPECT_TRUE(heldHere()) << "no second game can start on the folder made again";
  EXPECT_TRUE(saved());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("The data folder " + folder + "/ was removed while the game was running"),
            std::string::npos)
      << told[0];

  // Removed again, and another game starts on it before the next save: this one writes
  // nothing there, and says why.
  std::filesystem::remove_all(folder);
  auto other = std::make_unique<DataFolderLock>();
  std::string message;
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(other->Acquire(folder, message), DataFolderLock::Result::Locked) << message;
  told.clear();
  run("foreground\nbackground\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/PlayerData.db"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("could not be saved"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("another game (process " + std::to_string(::getpid()) + ") now plays on it"),
            std::string::npos)
      << told[0];

  // Once that game has gone, the folder is this game's again at the next save.
  other.reset();
  run("foreground\nbackground\n");
  EXPECT_TRUE(heldHere());
  EXPECT_TRUE(saved());
}

TEST(DataFolder, ARelativeXdgDataHomeIsIgnoredAndARelativeHomeIsMadeAbsolute) {
  glimmer_test::TempDir home;
  WorkingDirectory here(home.Path());
  ge::FileUtils& files = ge::FileUtils::getInstance();
  {
    Environment xdg("XDG_DATA_HOME", "relative/data");
    Environment user("HOME", home.Path().c_str());
    files.reset();
    EXPECT_EQ(files.getWritablePath(), home.Path() + "/.local/share/glimmer/");
  }
  {
    Environment xdg("XDG_DATA_HOME", nullptr);
    Environment user("HOME", "me");
    files.reset();
    EXPECT_EQ(files.getWritablePath(), home.Path() + "/me/.local/share/glimmer/");
    // Settled on first use: a later change of directory does not move it.
    WorkingDirectory elsewhere("/");
    EXPECT_EQ(files.getWritablePath(), home.Path() + "/me/.local/share/glimmer/");
  }
  {
    Environment xdg("XDG_DATA_HOME", (home.Path() + "/xdg").c_str());
    files.reset();
    EXPECT_EQ(files.getWritablePath(), home.Path() + "/xdg/glimmer/");
  }
  files.reset();
}

}  // namespace
