// The one-board game's high scores on screen: the book that keeps them in the data folder
// (its real files, a damaged one, a save killed half-way), the window's rows, statistics and
// kinds as a player reads them, the name of a new entry typed, and the state dump's tables.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "GameTestSupport.h"
#include "classic/Game.h"
#include "classic/Scores.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ui/Text.h"
#include "player/SaveNotice.h"
#include "port/Screen.h"
#include "screens/ClassicScoresBook.h"
#include "screens/UI_Classic_Scores.h"
#include "ui/RunWidget.h"

namespace {

namespace fs = std::filesystem;
using game_test::GameTest;

const classic::Kind kTen{10, 10, 5};
const classic::Kind kWide{15, 10, 5};

// A 10 x 10 game in five colours played to its end, always on the first group found from
// the bottom left: a different seed, a different score.
classic::Game PlayedOut(uint64_t seed, const classic::Options& options = classic::kSmall) {
  const classic::Number number{options, seed};
  classic::Game game(number, classic::DealSeed(options, seed));
  while (!game.IsOver()) {
    bool tapped = false;
    for (int x = 0; x < options.width && !tapped; ++x)
      for (int y = 0; y < options.height && !tapped; ++y)
        tapped = game.Tap({static_cast<int8_t>(x), static_cast<int8_t>(y)}).has_value();
  }
  return game;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The text a widget of that name shows, "" when none does.
std::string TextOf(const nlohmann::json& state, const std::string& name) {
  for (const auto& t : state["texts"])
    if (t[0] == name) return t[1];
  return "";
}

class ClassicScoresTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The sign-in of a fresh install goes first.
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.5"));
    classic_book::Reset();
    ClearSaveNotices();
  }
  std::string File() const { return Data().Path() + "/" + classic::kScoresFileName; }
  CUI_Classic_Scores* Window() { return static_cast<CUI_Classic_Scores*>(Wnd(CUI_Classic_Scores::kWndName)); }
  // Shows the window and lets a frame draw it.
  void Show(const classic::Kind& kind, int rank) {
    ASSERT_TRUE(ShowClassicScores(kind, rank));
    Frames(1);
  }
  // The scores the file holds now.
  classic::Scores OnDisk() {
    classic::Scores scores(nullptr);
    std::string error;
    EXPECT_TRUE(classic::Read(ReadFile(File()), scores, error)) << error;
    return scores;
  }
};

// ---- the book ----

TEST_F(ClassicScoresTest, RecordRanksEachGameAndSavesTheFile) {
  std::vector<classic::Game> games;
  std::vector<int> ranks;
  for (uint64_t seed = 1; seed <= 11; ++seed) {
    const classic::Game game = PlayedOut(seed);
    ranks.push_back(classic_book::Record(game, seed == 3));
    // The rank is the game's place among the games so far: the higher score, then fewer
    // stars left; the clock stood still, so a tie goes below.
    int above = 0;
    for (const classic::Game& g : games)
      above += g.Score() > game.Score() || (g.Score() == game.Score() && g.StarsLeft() <= game.StarsLeft());
    games.push_back(game);
    EXPECT_EQ(ranks.back(), above < 10 ? above + 1 : 0) << "seed " << seed;
    EXPECT_EQ(OnDisk(), classic_book::Scores()) << "saved after every game";
  }
  const std::vector<classic::Entry>& table = classic_book::Scores().Table(kTen);
  ASSERT_EQ(table.size(), classic::kTableSize);
  for (const classic::Entry& entry : table) {
    EXPECT_EQ(entry.name, "Player");
    EXPECT_EQ(entry.date >= game_test::kClockSeconds, true);
  }
  EXPECT_EQ(classic_book::Scores().StatsOf(kTen).played, 11);
  // The file before the last save is the backup.
  EXPECT_TRUE(fs::exists(File() + classic::kScoresBackupSuffix));

  EXPECT_TRUE(classic_book::Rename(kTen, 2, "Zo\xc3\xab\n"));
  EXPECT_EQ(OnDisk().Table(kTen)[1].name, "Zo\xc3\xab ");
  EXPECT_FALSE(classic_book::Rename(kTen, 11, "Nobody"));
  EXPECT_FALSE(classic_book::Rename(kWide, 1, "Nobody"));
  // What a relaunch finds.
  classic_book::Reset();
  EXPECT_EQ(classic_book::Scores(), OnDisk());
  EXPECT_TRUE(PendingSaveNotices().empty());
}

TEST_F(ClassicScoresTest, TheDefaultNameIsThePlatformsCleanedElsePlayer) {
  struct Case {
    std::string set, name;
  };
  const Case cases[] = {
      {"", "Player"},
      {"   ", "Player"},
      {"ann", "ann"},
      {" bo b ", "bo b"},
      {"a\tb", "a b"},
      {"x\xff", "x"},
      {std::string(40, 'n'), std::string(32, 'n')},
  };
  for (const Case& c : cases) {
    classic_book::SetDefaultName(c.set);
    EXPECT_EQ(classic_book::DefaultName(), c.name) << c.set;
  }
  classic_book::SetDefaultName("Ann");
  classic_book::Record(PlayedOut(1), false);
  EXPECT_EQ(OnDisk().Table(kTen)[0].name, "Ann");
}

// A file found damaged or missing is told once, in the scores' own words, and kept aside.
TEST_F(ClassicScoresTest, ADamagedOrMissingFileIsKeptAsideAndToldOnce) {
  classic::Scores saved(nullptr);
  saved.Add(classic::Entry{4321, 2, 0, "Ann", classic::Number{classic::kSmall, 5}, false});
  const std::string whole = classic::Write(saved);
  struct Case {
    const char* what;
    const char* file;    // null: missing
    const char* backup;  // "whole", or the bytes; null: missing
    const char* told;    // a part of the notice
    size_t entries;
    bool keptAside;
  };
  const Case cases[] = {
      {"damaged, whole backup", "glimmer-classic-scores 1\nkind 10x10-5 played x\n", "whole",
       "Your high scores were restored from its backup.", 1, true},
      {"missing, whole backup", nullptr, "whole", "The high-score file was missing", 1, false},
      {"damaged, no backup", "not a table", nullptr, "The high-score tables start empty.", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(Data().Path()))
      if (e.path().filename().string().rfind(classic::kScoresFileName, 0) == 0) fs::remove(e.path());
    if (c.file) WriteFile(File(), c.file);
    if (c.backup)
      WriteFile(File() + classic::kScoresBackupSuffix, std::string(c.backup) == "whole" ? whole : c.backup);
    classic_book::Reset();
    ClearSaveNotices();
    EXPECT_EQ(classic_book::Scores().Table(kTen).size(), c.entries);
    classic_book::Scores();
    const std::vector<std::string> notices = PendingSaveNotices();
    ASSERT_EQ(notices.size(), 1u) << "told once";
    EXPECT_NE(notices[0].find(c.told), std::string::npos) << notices[0];
    int kept = 0;
    for (const auto& e : fs::directory_iterator(Data().Path()))
      if (e.path().filename().string().find(classic::kScoresDamagedSuffix) != std::string::npos) {
        ++kept;
        EXPECT_EQ(ReadFile(e.path().string()), c.file);
        EXPECT_NE(notices[0].find(e.path().string()), std::string::npos) << "the notice says where";
      }
    EXPECT_EQ(kept, c.keptAside ? 1 : 0);
    // A relaunch finds a whole file: nothing to tell, nothing more kept aside.
    classic_book::Reset();
    EXPECT_EQ(classic_book::Scores().Table(kTen).size(), c.entries);
    EXPECT_EQ(PendingSaveNotices().size(), 1u) << "told once";
    int keptNow = 0;
    for (const auto& e : fs::directory_iterator(Data().Path()))
      keptNow += e.path().filename().string().find(classic::kScoresDamagedSuffix) != std::string::npos;
    EXPECT_EQ(keptNow, kept);
    // The banner shows it, as it shows the save file's notices.
    Frames(2);
    EXPECT_EQ(Dump()["save_notice"], notices[0]);
    Wait(10);
  }
}

TEST_F(ClassicScoresTest, ASaveThatFailsIsTold) {
  // A folder where the file should be: nothing can be written there.
  fs::create_directory(File());
  EXPECT_EQ(classic_book::Record(PlayedOut(1), false), 1);
  const std::vector<std::string> notices = PendingSaveNotices();
  ASSERT_FALSE(notices.empty());
  EXPECT_NE(notices.back().find("Your high scores could not be saved"), std::string::npos) << notices.back();
}

// ---- the window ----

TEST_F(ClassicScoresTest, TheWindowShowsTheRowsAndStatisticsOfAKind) {
  const classic::Game first = PlayedOut(1), second = PlayedOut(2);
  classic_book::Record(first, false);
  classic_book::Record(second, true);
  classic_book::Record(PlayedOut(3, classic::Options{15, 10, 4, false}), false);
  Show(kTen, 0);
  nlohmann::json state = Dump();
  EXPECT_EQ(state["windows_visible"].size() >= 1, true);
  EXPECT_EQ(TextOf(state, "Text_Title"), "High Scores");
  EXPECT_EQ(TextOf(state, "Text_Kind"), "10 \xc3\x97 10, 5 colours");
  const classic::Game& best = first.Score() >= second.Score() ? first : second;
  const classic::Game& next = first.Score() >= second.Score() ? second : first;
  EXPECT_EQ(TextOf(state, "Text_Rank_1"), "1");
  EXPECT_EQ(TextOf(state, "Text_Name_1"), "Player");
  EXPECT_EQ(TextOf(state, "Text_Score_1"), CRunWidget::FormatThousands(best.Score()));
  EXPECT_EQ(TextOf(state, "Text_Left_1"), std::to_string(best.StarsLeft()));
  EXPECT_EQ(TextOf(state, "Text_Score_2"), CRunWidget::FormatThousands(next.Score()));
  EXPECT_EQ(TextOf(state, "Text_Rank_3"), "") << "two games, two rows";
  // The date in the player's own time.
  const std::time_t when = static_cast<std::time_t>(classic_book::Scores().Table(kTen)[0].date);
  std::tm parts{};
  localtime_r(&when, &parts);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &parts);
  EXPECT_EQ(TextOf(state, "Text_Date_1"), date);
  // The hint's mark on the second game's row only.
  const bool secondFirst = &best == &second;
  EXPECT_EQ(Widget(CUI_Classic_Scores::kWndName, secondFirst ? "Img_Hint_1" : "Img_Hint_2")->isVisible(),
            true);
  EXPECT_EQ(Widget(CUI_Classic_Scores::kWndName, secondFirst ? "Img_Hint_2" : "Img_Hint_1")->isVisible(),
            false);
  // This kind, and every kind.
  const int64_t total = first.Score() + second.Score();
  EXPECT_EQ(TextOf(state, "Text_PlayedKind"), "2");
  EXPECT_EQ(TextOf(state, "Text_PlayedAll"), "3");
  EXPECT_EQ(TextOf(state, "Text_ClearedKind"),
            std::to_string((first.StarsLeft() == 0) + (second.StarsLeft() == 0)));
  EXPECT_EQ(TextOf(state, "Text_AverageKind"), CRunWidget::FormatThousands((total + 1) / 2));
  EXPECT_EQ(TextOf(state, "Text_BestKind"), CRunWidget::FormatThousands(best.Score()));
  EXPECT_EQ(TextOf(state, "Text_Empty"), "");
  EXPECT_EQ(TextOf(state, "Text_HintLegend"), "A hint was used in this game.");

  // The arrows go through the kinds played and the presets, in order, round.
  const char* const order[] = {"10 \xc3\x97 10, 5 colours", "15 \xc3\x97 10, 4 colours",
                               "15 \xc3\x97 10, 5 colours", "20 \xc3\x97 15, 5 colours"};
  for (int step = 1; step <= 4; ++step) {
    ASSERT_TRUE(Run("key right"));
    state = Dump();
    EXPECT_EQ(TextOf(state, "Text_Kind"), order[step % 4]);
  }
  ASSERT_TRUE(Run("key left\nkey left"));
  state = Dump();
  EXPECT_EQ(TextOf(state, "Text_Kind"), order[2]);
  EXPECT_EQ(TextOf(state, "Text_Empty"), "No games on these boards yet.");
  EXPECT_EQ(TextOf(state, "Text_Rank_1"), "");
  EXPECT_EQ(TextOf(state, "Text_PlayedKind"), "0");
  EXPECT_EQ(TextOf(state, "Text_PlayedAll"), "3");
  EXPECT_EQ(TextOf(state, "Text_HeadName"), "") << "no columns over no rows";
  EXPECT_EQ(TextOf(state, "Text_HintLegend"), "") << "no mark to explain";
  ASSERT_TRUE(Run("tap Bt_Prev"));
  EXPECT_EQ(TextOf(Dump(), "Text_Name_1"), "Player") << "the 15 x 10 game in four colours";
  // Escape closes it, as Backspace does.
  ASSERT_TRUE(Run("key escape\nwait 0.2"));
  EXPECT_FALSE(Visible(CUI_Classic_Scores::kWndName));
  Show(kTen, 0);
  ASSERT_TRUE(Run("key backspace\nwait 0.2"));
  EXPECT_FALSE(Visible(CUI_Classic_Scores::kWndName));
}

TEST_F(ClassicScoresTest, ANewEntrysNameIsTypedAndKept) {
  classic_book::Record(PlayedOut(1), false);
  const int rank = classic_book::Record(PlayedOut(2), false);
  ASSERT_GT(rank, 0);
  const std::string name = "Text_Name_" + std::to_string(rank);
  EXPECT_FALSE(port::WantsText());
  Show(kTen, rank);
  EXPECT_TRUE(port::WantsText());
  EXPECT_EQ(TextOf(Dump(), name), "Player") << "the default, selected";
  EXPECT_TRUE(Widget(CUI_Classic_Scores::kWndName, "Panel_Select_" + std::to_string(rank))->isVisible());
  // The kinds stay while a name is edited; Space and P are typed text, not keys.
  ASSERT_TRUE(Run("key right\nkey space\nkey p"));
  EXPECT_EQ(TextOf(Dump(), "Text_Kind"), "10 \xc3\x97 10, 5 colours");
  // A line end or a tab typed alone is no text: the selection stays.
  port::TypeText("\n\t");
  EXPECT_EQ(TextOf(Dump(), name), "Player");
  ASSERT_TRUE(Run("type Zo\xc3\xa9"));
  EXPECT_EQ(TextOf(Dump(), name), "Zo\xc3\xa9") << "typing replaces the selection";
  ASSERT_TRUE(Run("key backspace"));
  EXPECT_EQ(TextOf(Dump(), name), "Zo") << "both bytes of the last character go";
  ASSERT_TRUE(Run("type  #1 \xe6\x98\x9f"));
  EXPECT_EQ(TextOf(Dump(), name), "Zo #1 \xe6\x98\x9f") << "the rest of the line, spaces and # included";
  EXPECT_TRUE(Visible(CUI_Classic_Scores::kWndName)) << "Backspace edits, it does not close";
  ASSERT_TRUE(Run("key enter"));
  EXPECT_FALSE(port::WantsText());
  EXPECT_TRUE(Visible(CUI_Classic_Scores::kWndName));
  EXPECT_EQ(OnDisk().Table(kTen)[static_cast<size_t>(rank) - 1].name, "Zo #1 \xe6\x98\x9f");
  EXPECT_EQ(Dump()["classic_scores"]["kinds"][0]["entries"][rank - 1]["name"], "Zo #1 \xe6\x98\x9f");
  // Typed text goes nowhere once the name is kept.
  ASSERT_TRUE(Run("type more"));
  EXPECT_EQ(TextOf(Dump(), name), "Zo #1 \xe6\x98\x9f");
  ASSERT_TRUE(Run("key escape\nwait 0.2"));
  EXPECT_FALSE(Visible(CUI_Classic_Scores::kWndName));
}

TEST_F(ClassicScoresTest, EscapeOrAnEmptyNameKeepsTheDefault) {
  struct Case {
    const char* keys;
    bool stillEditing;
  };
  const Case cases[] = {
      {"type Eve\nkey escape", false},                              // Escape: the default name
      {"key backspace\nkey enter", false},                          // the selection deleted: nothing typed
      {"type \xc3\xa9\nkey backspace\ntype   \nkey enter", false},  // spaces only
      {"tap Bt_Close", false},                                      // closed meanwhile
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const int rank = classic_book::Record(PlayedOut(1), false);
    ASSERT_GT(rank, 0);
    Show(kTen, rank);
    ASSERT_TRUE(Run(c.keys));
    EXPECT_EQ(port::WantsText(), c.stillEditing);
    EXPECT_EQ(OnDisk().Table(kTen)[static_cast<size_t>(rank) - 1].name, "Player");
    EXPECT_EQ(TextOf(Dump(), "Text_Name_" + std::to_string(rank)),
              Visible(CUI_Classic_Scores::kWndName) ? "Player" : "");
    Window()->Hide();
  }
}

TEST_F(ClassicScoresTest, TheOKButtonKeepsTheNameAndAShortTypedNameStaysWhole) {
  const int rank = classic_book::Record(PlayedOut(4), true);
  Show(kTen, rank);
  EXPECT_EQ(TextOf(Dump(), "Text_EditTip"), "Type your name, then press OK.");
  ASSERT_TRUE(Run("type " + std::string(40, 'q') + "\ntap Bt_NameOk"));
  EXPECT_EQ(OnDisk().Table(kTen)[0].name, std::string(classic::kMaxNameBytes, 'q'));
  EXPECT_EQ(TextOf(Dump(), "Text_EditTip"), "");
  EXPECT_EQ(TextOf(Dump(), "Text_HintLegend"), "A hint was used in this game.");
}

// ---- the dump ----

TEST_F(ClassicScoresTest, TheDumpHoldsTheTablesAsTheFileDoes) {
  EXPECT_EQ(Dump()["classic_scores"], (nlohmann::json{{"kinds", nlohmann::json::array()}}));
  const classic::Game game = PlayedOut(2);
  Wait(3);
  classic_book::Record(game, true);
  const nlohmann::json kinds = Dump()["classic_scores"]["kinds"];
  ASSERT_EQ(kinds.size(), 1u);
  const nlohmann::json expected = {
      {"width", 10},
      {"height", 10},
      {"colours", 5},
      {"played", 1},
      {"cleared", game.StarsLeft() == 0 ? 1 : 0},
      {"total", game.Score()},
      {"best", game.Score()},
      {"entries",
       {{{"score", game.Score()},
         {"stars_left", game.StarsLeft()},
         {"date", static_cast<int64_t>(std::floor(ge::nowSeconds()))},
         {"hint", true},
         {"number", classic::Format(game.GetNumber())},
         {"name", "Player"}}}},
  };
  EXPECT_EQ(kinds[0], expected);
}

// ---- the look ----

// The window at the phone's shape and in a landscape desktop window: the panel inside the
// screen, every row's texts on their rows. Pictures for a person to look at are written to
// GLIMMER_SCREENSHOT_DIR when it is set.
TEST_F(ClassicScoresTest, TheWindowFitsThePhoneAndALandscapeWindow) {
  for (const auto& size : {std::pair<int, int>{640, 1136}, std::pair<int, int>{1280, 720}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    ShutDown();
    // Each size on the same games.
    for (const char* suffix : {"", classic::kScoresBackupSuffix}) fs::remove(File() + suffix);
    Boot(7, size.first, size.second);
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.5"));
    classic_book::Reset();
    classic_book::SetDefaultName("Ann");
    for (uint64_t seed = 1; seed <= 6; ++seed) classic_book::Record(PlayedOut(seed), seed == 2);
    const int rank = classic_book::Record(PlayedOut(9), false);
    Show(kTen, rank);
    ASSERT_TRUE(Run("type Zo\xc3\xa9 the winner\nwait 0.5"));
    ge::Director* director = ge::Director::getInstance();
    const ge::Rect screen(director->getVisibleOrigin().x, director->getVisibleOrigin().y,
                          director->getVisibleSize().width, director->getVisibleSize().height);
    ge::ui::Widget* panel = Widget(CUI_Classic_Scores::kWndName, "Img_Bg");
    ASSERT_NE(panel, nullptr);
    const ge::Vec2 low = panel->convertToWorldSpace(ge::Vec2(0, 0));
    const ge::Vec2 high =
        panel->convertToWorldSpace(ge::Vec2(panel->getContentSize().width, panel->getContentSize().height));
    EXPECT_GE(low.x, screen.minX() - 1);
    EXPECT_GE(low.y, screen.minY() - 1);
    EXPECT_LE(high.x, screen.maxX() + 1);
    EXPECT_LE(high.y, screen.maxY() + 1);
    for (int row = 1; row <= 7; ++row) {
      ge::ui::Widget* line = Widget(CUI_Classic_Scores::kWndName, "Row_" + std::to_string(row));
      ASSERT_NE(line, nullptr);
      const float width = line->getContentSize().width;
      for (ge::Node* child : line->getChildren()) {
        auto* text = dynamic_cast<ge::ui::Text*>(child);
        if (text == nullptr || !text->isVisible() || text->getString().empty()) continue;
        const ge::Size drawn = text->getTextSize();
        const float left = text->getPositionX() - text->getAnchorPoint().x * drawn.width * text->getScaleX();
        const float right = left + drawn.width * text->getScaleX();
        EXPECT_GE(left, 0) << child->getName();
        EXPECT_LE(right, width) << child->getName();
      }
    }
    if (const char* dir = std::getenv("GLIMMER_SCREENSHOT_DIR")) {
      const std::string path = std::string(dir) + "/classic-scores-" + std::to_string(size.first) + "x" +
                               std::to_string(size.second) + ".png";
      ASSERT_TRUE(Run("screenshot " + path));
      ASSERT_TRUE(Run("key enter\nkey right\nwait 0.3\nscreenshot " + std::string(dir) +
                      "/classic-scores-empty-" + std::to_string(size.first) + "x" +
                      std::to_string(size.second) + ".png"));
    }
  }
}

}  // namespace

// ---- a save killed half-way ----

// A child process saves two tables in turn through the book's storage and is killed with
// SIGKILL at random moments: after every kill the scores load whole, as one of the two.
TEST(ClassicScoresKillTest, AKilledSaveLeavesTheOldTableOrTheNewOne) {
  glimmer_test::TempDir folder;
  classic::Scores tables[2] = {classic::Scores(nullptr), classic::Scores(nullptr)};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k <= i + 3; ++k)
      tables[i].Add(
          classic::Entry{1000 * (k + 1) + i, k, 0, "Ann", classic::Number{classic::kSmall, 5}, i == 1});
  const classic::ScoresStorage storage = classic_book::Storage();
  std::mt19937 rng(77);
  int seen[2] = {0, 0};
  for (int kill = 0; kill < 120; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      for (long n = 0;; ++n) {
        classic::SaveScores(storage, folder.Path(), tables[n % 2]);
        if (n == 1 && write(ready[1], "r", 1) != 1) _exit(3);
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the saving loop did not start";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    classic::Scores loaded(nullptr);
    const classic::LoadReport report = classic::LoadScores(storage, folder.Path(), loaded);
    ASSERT_EQ(report.notice, classic::ScoresNotice::None) << "kill " << kill << ": " << report.problem;
    const int which = loaded == tables[0] ? 0 : loaded == tables[1] ? 1 : -1;
    ASSERT_NE(which, -1) << "kill " << kill;
    ++seen[which];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}
