#include "classic/Scores.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/FileUtils.h"

namespace classic {
namespace {

using glimmer_test::TempDir;

const Number kTen{{10, 10, 5, false}, 7};
const Number kTenSolvable{{10, 10, 5, true}, 9};
const Number kWide{{15, 10, 4, false}, 3};

// A clock that ticks one second each time it is read, from a fixed start.
struct Ticks {
  int64_t now = 1798000000;
  Scores::Clock Clock() {
    return [this] { return now++; };
  }
};

Entry Game(int64_t score, int stars, const Number& number = kTen, const std::string& name = "Ann") {
  Entry e;
  e.score = score;
  e.starsLeft = stars;
  e.number = number;
  e.name = name;
  return e;
}

// The game's storage: the engine's file utilities.
const ScoresStorage kStorage{[](const std::string& path) {
                               struct stat st;
                               return ::lstat(path.c_str(), &st) == 0;
                             },
                             [](const std::string& path, std::string& out, std::string& whyNot) {
                               return ge::FileUtils::readFileAtPath(path, out, &whyNot);
                             },
                             [](const std::string& data, const std::string& path, std::string& whyNot) {
                               return ge::FileUtils::getInstance().writeStringToFile(data, path, &whyNot);
                             }};

std::string ReadFile(const std::string& path) {
  std::string out;
  ge::FileUtils::readFileAtPath(path, out);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(ge::FileUtils::getInstance().writeStringToFile(bytes, path));
}

std::vector<std::string> NamesIn(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  ::closedir(dir);
  return out;
}

TEST(ClassicScoresTest, OrdersByScoreThenStarsThenDate) {
  // Each game is added after the ones before it, so its date is later; its rank is answered.
  struct Case {
    int64_t score;
    int stars;
    int rank;
  };
  const Case cases[] = {
      {500, 3, 1},   // the first game
      {800, 5, 1},   // a higher score goes first whatever is left
      {500, 1, 2},   // equal score, fewer stars: above the older 500
      {500, 3, 4},   // equal score and stars: below the earlier game
      {0, 40, 5},    // the lowest still makes a table that is not full
      {-20, 10, 5},  // a negative score counts as 0; fewer stars put it above the earlier 0
  };
  Ticks ticks;
  Scores scores(ticks.Clock());
  for (const Case& c : cases)
    EXPECT_EQ(scores.Add(Game(c.score, c.stars)), c.rank) << c.score << "/" << c.stars;
  const std::vector<Entry>& table = scores.Table(Kind::Of(kTen.options));
  ASSERT_EQ(table.size(), 6u);
  const int64_t expected[][2] = {{800, 5}, {500, 1}, {500, 3}, {500, 3}, {0, 10}, {0, 40}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].score, expected[i][0]) << i;
    EXPECT_EQ(table[i].starsLeft, expected[i][1]) << i;
  }
  EXPECT_LT(table[2].date, table[3].date);
  EXPECT_EQ(table[0].date, 1798000001);
}

TEST(ClassicScoresTest, KeepsTheTenBestOfEachKind) {
  Ticks ticks;
  Scores scores(ticks.Clock());
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(scores.Add(Game(i * 100, 0)), 1);
  // A full table: a game below the tenth, and one equal to it in everything but its later
  // date, do not make it; one above the tenth does and pushes it out.
  EXPECT_EQ(scores.Add(Game(50, 0)), 0);
  EXPECT_EQ(scores.Add(Game(100, 0)), 0);
  EXPECT_EQ(scores.Add(Game(150, 0)), 10);
  const std::vector<Entry>& table = scores.Table(Kind::Of(kTen.options));
  ASSERT_EQ(table.size(), kTableSize);
  EXPECT_EQ(table.front().score, 1000);
  EXPECT_EQ(table.back().score, 150);
  // The solvable flag makes no kind of its own; another size does.
  EXPECT_EQ(scores.Add(Game(2000, 0, kTenSolvable)), 1);
  EXPECT_EQ(scores.Add(Game(10, 0, kWide)), 1);
  EXPECT_EQ(scores.Kinds().size(), 2u);
  EXPECT_TRUE(scores.Table(Kind{5, 5, 2}).empty());
}

TEST(ClassicScoresTest, CountsEveryGameInItsKindAndOverall) {
  Ticks ticks;
  Scores scores(ticks.Clock());
  for (int i = 0; i < 12; ++i) scores.Add(Game(100, i % 3 == 0 ? 0 : 4));  // 4 of 12 cleared
  scores.Add(Game(1000, 0, kWide));
  scores.Add(Game(0, 7, kWide));
  const Stats ten = scores.StatsOf(Kind::Of(kTen.options));
  EXPECT_EQ(ten, (Stats{12, 4, 1200, 100}));
  EXPECT_DOUBLE_EQ(ten.Average(), 100.0);
  const Stats wide = scores.StatsOf(Kind::Of(kWide.options));
  EXPECT_EQ(wide, (Stats{2, 1, 1000, 1000}));
  EXPECT_DOUBLE_EQ(wide.Average(), 500.0);
  const Stats all = scores.Overall();
  EXPECT_EQ(all, (Stats{14, 5, 2200, 1000}));
  EXPECT_DOUBLE_EQ(all.Average(), 2200.0 / 14);
  EXPECT_DOUBLE_EQ(Scores(ticks.Clock()).Overall().Average(), 0.0);
}

TEST(ClassicScoresTest, CleansNames) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Ann", "Ann"},
      {"A\nB\tC\x7f", "A B C "},                     // C0 controls and DEL
      {"x\xc2\x85y", "x y"},                         // a C1 control (NEL)
      {"bad\xff\xc3", "bad  "},                      // bytes of no character
      {"\xc0\xaf", "  "},                            // an overlong slash
      {std::string(40, 'a'), std::string(32, 'a')},  // cut at 32 bytes
      // 31 bytes and a two-byte character: the character does not fit and goes whole.
      {std::string(31, 'a') + "\xc3\xa9", std::string(31, 'a')},
      {std::string(30, 'a') + "\xc3\xa9" + "z", std::string(30, 'a') + "\xc3\xa9"},
      {"\xe6\x98\x9f\xe6\x98\x9f", "\xe6\x98\x9f\xe6\x98\x9f"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanName(c.in), c.out) << c.in;
  Ticks ticks;
  Scores scores(ticks.Clock());
  scores.Add(Game(10, 0, kTen, "Eve\r\n" + std::string(40, 'e')));
  const std::string& kept = scores.Table(Kind::Of(kTen.options)).front().name;
  EXPECT_EQ(kept, "Eve  " + std::string(27, 'e'));
}

TEST(ClassicScoresTest, RenamesAnEntryOfATableCleaned) {
  Ticks ticks;
  Scores scores(ticks.Clock());
  scores.Add(Game(300, 0));
  scores.Add(Game(200, 1));
  const Kind ten = Kind::Of(kTen.options);
  const Stats before = scores.StatsOf(ten);
  EXPECT_TRUE(scores.Rename(ten, 2, "Bo\nb"));
  EXPECT_EQ(scores.Table(ten)[1].name, "Bo b");
  EXPECT_EQ(scores.Table(ten)[0].name, "Ann");
  EXPECT_EQ(scores.StatsOf(ten), before);
  // No such entry: nothing changes.
  for (int rank : {0, 3, -1}) EXPECT_FALSE(scores.Rename(ten, rank, "Zed")) << rank;
  EXPECT_FALSE(scores.Rename(Kind::Of(kWide.options), 1, "Zed"));
  EXPECT_EQ(scores.Table(ten)[1].name, "Bo b");
}

TEST(ClassicScoresTest, WritesAndReadsBackTheSameScores) {
  Ticks ticks;
  Scores scores(ticks.Clock());
  for (int i = 0; i < 14; ++i) scores.Add(Game(i * 37 % 500, i % 4, kTen, i % 2 ? "Ann Lee" : ""));
  Entry hinted = Game(900, 0, kWide, " \xe6\x98\x9f ");
  hinted.hintUsed = true;
  scores.Add(hinted);
  scores.Add(Game(999, 2, kTenSolvable));
  const std::string text = Write(scores);
  Scores back(ticks.Clock());
  std::string error;
  ASSERT_TRUE(Read(text, back, error)) << error << "\n" << text;
  EXPECT_TRUE(back == scores);
  EXPECT_EQ(Write(back), text);
  EXPECT_TRUE(back.Table(Kind::Of(kWide.options)).front().hintUsed);
  EXPECT_EQ(back.Table(Kind::Of(kTen.options)).front().number, kTenSolvable);
}

TEST(ClassicScoresTest, RefusesAnyOtherTextWhole) {
  const std::string head = "glimmer-classic-scores 1\n";
  const std::string kind = "kind 10x10-5 played 3 cleared 1 total 900 best 500\n";
  const std::string first = "entry 500 0 100 0 10x10-5-7 Ann\n";
  const std::string second = "entry 400 2 100 1 10x10-5S-7 Bob\n";
  {
    Scores fine([] { return int64_t{0}; });
    std::string error;
    ASSERT_TRUE(Read(head + kind + first + second, fine, error)) << error;
    ASSERT_TRUE(Read(head, fine, error)) << error;
  }
  const std::string bad[] = {
      "",
      "glimmer-classic-scores 2\n",
      head.substr(0, head.size() - 1),
      head + kind + first + second.substr(0, second.size() - 1),  // cut before its end
      head + kind,                                                // games played, no table
      head + first,                                               // an entry before any kind
      head + kind + second + first,                               // not best first
      head + "kind 10x10-5 played 1 cleared 1 total 900 best 500\n" + first + second,
      head + "kind 10x10-5 played 3 cleared 0 total 900 best 500\n" + first + second,
      head + "kind 10x10-5 played 3 cleared 1 total 800 best 500\n" + first + second,
      head + "kind 10x10-5 played 3 cleared 1 total 1600 best 500\n" + first + second,
      head + "kind 10x10-5 played 3 cleared 1 total 900 best 600\n" + first + second,
      head + "kind 10x10-5 played 3 cleared 4 total 900 best 500\n" + first + second,
      head + "kind 10x10-5 played 03 cleared 1 total 900 best 500\n" + first + second,
      head + "kind 10x10-5S played 3 cleared 1 total 900 best 500\n" + first + second,
      head + "kind 10x10-9 played 3 cleared 1 total 900 best 500\n" + first + second,
      head + "kind 10x10-5  played 3 cleared 1 total 900 best 500\n" + first + second,
      head + kind + first + "entry 400 2 100 1 15x10-4-3 Bob\n",     // another kind
      head + kind + first + "entry 400 2 100 2 10x10-5-7 Bob\n",     // hint mark
      head + kind + first + "entry 400 101 100 1 10x10-5-7 Bob\n",   // stars beyond the board
      head + kind + first + "entry -400 2 100 1 10x10-5-7 Bob\n",    // a sign
      head + kind + first + "entry 400 2 100 1 10x10-5-7 B\tb\n",    // a control character
      head + kind + first + "entry 400 2 100 1 10x10-5-7 B\xffz\n",  // broken UTF-8
      head + kind + first + "entry 400 2 100 1 10x10-5-7 " + std::string(33, 'b') + "\n",
      head + kind + first + "entry 400 2 100 1 10x10-5-7\n",  // no name at all
      head + kind + first + second + "\n",
      head + kind + first + second +
          "kind 5x5-2 played 1 cleared 0 total 5 best 5\nentry 5 3 1 0 5x5-2-0 A\n" + kind +
          first,  // kinds out of order
      head + kind + first + "entry 400 2 100 1 10x10-5-7 Bob\r\n",
  };
  for (const std::string& text : bad) {
    Scores kept([] { return int64_t{0}; });
    kept.Add(Game(1, 1));
    const std::string before = Write(kept);
    std::string error;
    EXPECT_FALSE(Read(text, kept, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(Write(kept), before) << text;
  }
}

class ClassicScoresFileTest : public ::testing::Test {
 protected:
  Scores Played(std::initializer_list<int64_t> scores) {
    Scores s(ticks.Clock());
    for (int64_t score : scores) s.Add(Game(score, 1));
    return s;
  }
  std::string Main() const { return dir.File(kScoresFileName); }
  std::string Backup() const { return Main() + kScoresBackupSuffix; }
  Scores Loaded(LoadReport& report) {
    Scores s(ticks.Clock());
    report = LoadScores(kStorage, dir.Path(), s);
    return s;
  }

  TempDir dir;
  Ticks ticks;
};

TEST_F(ClassicScoresFileTest, SavesAndLoadsKeepingTheFileItReplacesAsTheBackup) {
  LoadReport report;
  EXPECT_TRUE(Loaded(report) == Scores(ticks.Clock()));
  EXPECT_EQ(report.notice, ScoresNotice::None);

  const Scores first = Played({300});
  const Scores second = Played({300, 200});
  ASSERT_TRUE(SaveScores(kStorage, dir.Path(), first));
  EXPECT_EQ(NamesIn(dir.Path(), std::string(kScoresFileName) + kScoresBackupSuffix).size(), 0u);
  ASSERT_TRUE(SaveScores(kStorage, dir.Path(), second));
  EXPECT_EQ(ReadFile(Main()), Write(second));
  EXPECT_EQ(ReadFile(Backup()), Write(first));
  EXPECT_TRUE(Loaded(report) == second);
  EXPECT_EQ(report.notice, ScoresNotice::None);
}

TEST_F(ClassicScoresFileTest, AMissingFileIsTakenFromItsBackupAndSaidOnce) {
  const Scores saved = Played({100, 50});
  WriteFile(Backup(), Write(saved));
  LoadReport report;
  EXPECT_TRUE(Loaded(report) == saved);
  EXPECT_EQ(report.notice, ScoresNotice::RestoredFromBackup);
  EXPECT_TRUE(Loaded(report) == saved);
  EXPECT_EQ(report.notice, ScoresNotice::None);
}

TEST_F(ClassicScoresFileTest, ADamagedFileIsKeptAsideAndTheBackupUsed) {
  const Scores older = Played({100});
  const std::string damaged = Write(Played({100, 90})).substr(0, 40);
  WriteFile(Backup(), Write(older));
  WriteFile(Main(), damaged);
  // A copy kept earlier at the same second stays as it is.
  const std::string earlier = Main() + kScoresDamagedSuffix + "20261223-141320";
  WriteFile(earlier, "earlier");
  ticks.now = 1798035200;  // 2026-12-23 14:13:20 UTC
  LoadReport report;
  EXPECT_TRUE(Loaded(report) == older);
  EXPECT_EQ(report.notice, ScoresNotice::DamagedRestoredFromBackup);
  EXPECT_FALSE(report.problem.empty());
  EXPECT_EQ(report.keptPath, earlier + "-2");
  EXPECT_EQ(ReadFile(report.keptPath), damaged);
  EXPECT_EQ(ReadFile(earlier), "earlier");
}

TEST_F(ClassicScoresFileTest, ADamagedFileWithoutAWholeBackupStartsEmpty) {
  struct Case {
    const char* backup;  // nullptr: no backup
  };
  const Case cases[] = {{nullptr}, {"glimmer-classic-scores 1\nkind"}};
  for (const Case& c : cases) {
    TempDir own;
    WriteFile(own.File(kScoresFileName), "not scores\n");
    if (c.backup) WriteFile(own.File(kScoresFileName) + kScoresBackupSuffix, c.backup);
    Scores s(ticks.Clock());
    s.Add(Game(5, 0));
    const LoadReport report = LoadScores(kStorage, own.Path(), s);
    EXPECT_EQ(report.notice, ScoresNotice::DamagedStartedEmpty);
    EXPECT_TRUE(s == Scores(ticks.Clock()));
    EXPECT_EQ(ReadFile(report.keptPath), "not scores\n");
  }
}

// A save over a file that is not whole keeps that file aside first; where no copy can be
// written, the file is left as it is and the save says why.
TEST_F(ClassicScoresFileTest, ASaveNeverReplacesADamagedFileItCannotKeepAside) {
  WriteFile(Main(), "not scores\n");
  const Scores played = Played({120});
  ASSERT_TRUE(SaveScores(kStorage, dir.Path(), played));
  EXPECT_EQ(ReadFile(Main()), Write(played));
  const auto kept = NamesIn(dir.Path(), std::string(kScoresFileName) + kScoresDamagedSuffix);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFile(dir.File(kept[0])), "not scores\n");

  WriteFile(Main(), "torn");
  ScoresStorage noCopies = kStorage;
  noCopies.write = [](const std::string& data, const std::string& path, std::string& whyNot) {
    if (path.find(kScoresDamagedSuffix) != std::string::npos) {
      whyNot = "no room";
      return false;
    }
    return kStorage.write(data, path, whyNot);
  };
  std::string why;
  EXPECT_FALSE(SaveScores(noCopies, dir.Path(), played, &why));
  EXPECT_NE(why.find("kept aside"), std::string::npos) << why;
  EXPECT_EQ(ReadFile(Main()), "torn");
}

TEST_F(ClassicScoresFileTest, AKillDuringASaveLeavesAWholeFileOrTheBackup) {
  const Scores first = Played({300});
  const Scores second = Played({300, 200});
  ASSERT_TRUE(SaveScores(kStorage, dir.Path(), first));
  ASSERT_TRUE(SaveScores(kStorage, dir.Path(), second));
  // Killed after the backup was replaced and the temporary written, before its rename: the
  // temporary is the one the file utilities write beside the file.
  WriteFile(Backup(), Write(second));
  WriteFile(dir.File(std::string(".") + kScoresFileName + ".tmp-1-1"),
            Write(Played({300, 200, 100})).substr(0, 30));
  LoadReport report;
  EXPECT_TRUE(Loaded(report) == second);
  EXPECT_EQ(report.notice, ScoresNotice::None);
  // A file torn in place (a filesystem that lost the rename's data) falls back to the backup.
  const std::string torn = Write(second).substr(0, Write(second).size() - 3);
  WriteFile(Main(), torn);
  EXPECT_TRUE(Loaded(report) == second);
  EXPECT_EQ(report.notice, ScoresNotice::DamagedRestoredFromBackup);
  // A damaged file never becomes the backup.
  ASSERT_TRUE(SaveScores(kStorage, dir.Path(), first));
  EXPECT_EQ(ReadFile(Backup()), Write(second));
}

}  // namespace
}  // namespace classic
