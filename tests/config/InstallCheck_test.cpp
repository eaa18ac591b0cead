// The check of an install that every platform runs at launch: the first broken shipped file
// is named, either form of a data file will do, and a damaged rule table is named while a
// player's edit that the game reads as written is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "config/InstallCheck.h"
#include "data/FileUtil.h"

namespace {

// Breaks copies of the shipped files in known ways and checks that CheckInstall fails with a
// message naming the file and the reason, or succeeds where the game can still read what is there.
// Each case works in a temporary folder of its own, so damage from one never reaches the next. The
// first test copies the whole assets folder; the others copy only scp/ and hand CheckInstall an
// explicit list of names. Messages are compared by substring, so a change of the checker's wording
// shows up here.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when a
// caller reads it back. Binary mode keeps CR LF as it is, which the edits that search for "\r\n"
// depend on.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The game's enciphered form of a text.
std::string Enciphered(const std::string& plain) {
  // The buffer is sized before the call: the text's length plus kMarkerLength bytes.
  std::string out(plain.size() + CFileUtil::kMarkerLength, '\0');
  int capacity = static_cast<int>(out.size());
  CFileUtil().Encrypt(plain.data(), static_cast<int>(plain.size()), &out[0], capacity);
  return out;
}

// Replaces a data file by its enciphered sister, as an app that ships only that form.
void ShipEnciphered(const std::string& plain, const std::string& sister) {
  // The sister is made from the plain file, so this has to come before the removal.
  WriteFile(sister, Enciphered(ReadFile(plain)));
  std::filesystem::remove(plain);
}

// The tables and config.ini of the shipped assets, copied into scp/ of a folder of their own.
class TablesCopy {
 public:
  // The files go into a subfolder scp/ because the shipped names begin with "scp/" and are looked
  // up below Root().
  TablesCopy() {
    std::filesystem::copy(glimmer_test::SourcePath("assets/scp"), dir_.File("scp"),
                          std::filesystem::copy_options::recursive);
  }
  std::string Root() const { return dir_.Path(); }
  // Takes the name without its folder, while Names() answers it with the folder: "config.ini" here
  // is "scp/config.ini" there.
  std::string File(const std::string& name) const { return dir_.File("scp/" + name); }
  // The shipped list of these five files.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const std::string& f : ShippedFiles())
      if (f.compare(0, 4, "scp/") == 0) names.push_back(f);
    return names;
  }

 private:
  glimmer_test::TempDir dir_;
};

// A copy of the shipped assets to break.
class InstallCheckTest : public ::testing::Test {
 protected:
  glimmer_test::AssetsCopy assets;
};

TEST_F(InstallCheckTest, TheFirstBrokenShippedFileIsNamed) {
  std::string problem;
  // The unbroken copy has to pass first; otherwise a failure below could have another cause than
  // the damage made there.
  ASSERT_TRUE(CheckInstall(assets.Path(), problem)) << problem;
  EXPECT_GT(ShippedFiles().size(), 100u);

  std::string picture;
  // Takes the first listed picture, so the test depends on no particular picture name. The prefix
  // "UIImage/" is 8 characters long.
  for (const std::string& f : ShippedFiles())
    if (picture.empty() && f.compare(0, 8, "UIImage/") == 0) picture = f;
  ASSERT_FALSE(picture.empty());
  struct Case {
    const char* what;
    // Gets the root of the case's copy, without a slash at its end.
    std::function<void(const std::string&)> breakIt;
    std::string named;
    const char* says;
  };
  const Case kCases[] = {
      {"config.ini missing", [](const std::string& a) { std::filesystem::remove(a + "/scp/config.ini"); },
       "scp/config.ini", "cannot be read"},
      {"a board of width 0",
       [](const std::string& a) {
         std::string text = ReadFile(a + "/scp/config.ini");
         // The 20 characters are the whole of "FIGHT_COORD_WIDTH=10", both digits included, so the
         // line becomes "FIGHT_COORD_WIDTH=0". If the setting were not found, replace would throw
         // and the test would fail instead of checking an unchanged file.
         text.replace(text.find("FIGHT_COORD_WIDTH=10"), 20, "FIGHT_COORD_WIDTH=0");
         std::ofstream(a + "/scp/config.ini", std::ios::binary | std::ios::trunc) << text;
       },
       "scp/config.ini", "FIGHT_COORD_WIDTH=0"},
      {"UI_Fight.json broken",
       [](const std::string& a) {
         // The text stops after a key, so the file can be opened and read but is no complete JSON.
         std::ofstream(a + "/UI/UI_Fight.json", std::ios::trunc) << "{\"widget\": ";
       },
       "UI/UI_Fight.json", "broken"},
      {"UI_Fight_Pass.json missing",
       [](const std::string& a) { std::filesystem::remove(a + "/UI/UI_Fight_Pass.json"); },
       "UI/UI_Fight_Pass.json", "cannot be read"},
      {"a picture replaced by a folder",
       [&](const std::string& a) {
         // The file must go before a folder can take its name. The path then still exists, so a
         // check for existence alone would not notice the damage.
         std::filesystem::remove(a + "/" + picture);
         std::filesystem::create_directory(a + "/" + picture);
       },
       picture, "is a directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    glimmer_test::TempDir copy;
    std::filesystem::copy(
        assets.Path(), copy.Path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    c.breakIt(copy.Path());
    // The string is shared by all cases; without this, text left by an earlier case could satisfy
    // the searches below.
    problem.clear();
    EXPECT_FALSE(CheckInstall(copy.Path(), problem));
    // The message must hold the full path inside this case's copy, not just the listed name.
    EXPECT_NE(problem.find(copy.Path() + "/" + c.named), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
  }
}

TEST(InstallCheckFormsTest, EitherFormOfADataFileWillDo) {
  // The cases rely on this list, so a file added to or dropped from scp/ in the shipped list stops
  // the test here.
  ASSERT_EQ(TablesCopy::Names().size(), 5u);
  struct Case {
    const char* what;
    std::function<void(const TablesCopy&)> change;
    std::vector<std::string> list;  // the shipped list; empty: the five files as they ship
    const char* named;              // "" when the install is whole
    const char* says;
  };
  const Case kCases[] = {
      {"only the enciphered level table",
       [](const TablesCopy& t) { ShipEnciphered(t.File("LevelData.csv"), t.File("LevelData.cse")); },
       {},
       "",
       ""},
      {"only the enciphered config.ini",
       [](const TablesCopy& t) { ShipEnciphered(t.File("config.ini"), t.File("config.ine")); },
       {},
       "",
       ""},
      {"an empty level table beside a whole sister, which the game reads",
       [](const TablesCopy& t) {
         // The sister has to be made before the plain file is emptied, or it would hold an
         // enciphered empty text.
         WriteFile(t.File("LevelData.cse"), Enciphered(ReadFile(t.File("LevelData.csv"))));
         WriteFile(t.File("LevelData.csv"), "");
       },
       {},
       "",
       ""},
      {"a list made from enciphered files, with the plain ones installed",
       [](const TablesCopy&) {},
       {"scp/LevelData.cse", "scp/config.ine"},
       "",
       ""},
      {"an enciphered config.ini is read for its board",
       [](const TablesCopy& t) {
         std::string text = ReadFile(t.File("config.ini"));
         // 21 is the length of "FIGHT_COORD_HEIGHT=10".
         text.replace(text.find("FIGHT_COORD_HEIGHT=10"), 21, "FIGHT_COORD_HEIGHT=11");
         // The edit is saved in plain form first because ShipEnciphered reads the file again.
         // Afterwards only config.ine is left, and it alone carries the height 11.
         WriteFile(t.File("config.ini"), text);
         ShipEnciphered(t.File("config.ini"), t.File("config.ine"));
       },
       {},
       "config.ine",
       "sets FIGHT_COORD_HEIGHT=11"},
      {"neither form",
       [](const TablesCopy& t) { std::filesystem::remove(t.File("Register.csv")); },
       {},
       "Register.csv",
       "nor its other form scp/Register.cse; the install is incomplete"},
      {"an unreadable sister is named",
       [](const TablesCopy& t) {
         // With the plain file gone, the sister's path is all that remains, and it is a folder.
         // The message must name the sister although the list holds the plain name.
         std::filesystem::remove(t.File("GoodConfig.csv"));
         std::filesystem::create_directory(t.File("GoodConfig.cse"));
       },
       {},
       "GoodConfig.cse",
       "is a directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TablesCopy tables;
    c.change(tables);
    std::string problem;
    // An empty name means that the check must succeed: *c.named is then the closing zero and
    // !*c.named is true. For "Register.csv" it is false, so the check must fail.
    EXPECT_EQ(CheckInstall(tables.Root(), c.list.empty() ? TablesCopy::Names() : c.list, problem), !*c.named)
        << problem;
    if (!*c.named) continue;
    EXPECT_NE(problem.find(tables.File(c.named)), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
  }
}

TEST(InstallCheckTablesTest, DamagedRuleFilesAreNamedAndAPlayersEditIsNot) {
  const char* const kFiles[] = {"config.ini", "LevelData.csv", "GoodConfig.csv", "Register.csv",
                                "CommonRewards.csv"};
  struct Damage {
    const char* what;
    std::function<std::string(const std::string&)> bytes;  // made from the file's own bytes
    const char* tableSays;
    const char* configSays;
  };
  const Damage kDamages[] = {
      {"random bytes",
       [](const std::string& whole) {
         // The fixed seed gives the same bytes on each run for a file of the same length, so a
         // failure can be repeated.
         std::mt19937 rng(7);
         std::string junk(whole.size(), '\0');
         for (char& c : junk) c = static_cast<char>(rng());
         return junk;
       },
       "(it is not text)", "(it is not text)"},
      {"empty", [](const std::string&) { return std::string(); }, "(it holds no table the game can read)",
       "(it holds no setting)"},
      {"half of itself", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }, "", ""},
  };
  for (const char* file : kFiles) {
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(std::string(file) + ", " + d.what);
      TablesCopy tables;
      // The old bytes are read and changed before WriteFile opens the file and truncates it.
      WriteFile(tables.File(file), d.bytes(ReadFile(tables.File(file))));
      std::string problem;
      EXPECT_FALSE(CheckInstall(tables.Root(), TablesCopy::Names(), problem));
      // The message is checked in three pieces, "the game's file <path> is damaged (", the reason,
      // and "); the game plays with", because path and reason differ from case to case.
      EXPECT_NE(problem.find("the game's file " + tables.File(file) + " is damaged ("), std::string::npos)
          << problem;
      // config.ini holds settings and no table, so it has reasons of its own. The empty reason of
      // "half of itself" is found in any string, so there only the other two pieces are really
      // checked.
      EXPECT_NE(problem.find(std::string(file) == "config.ini" ? d.configSays : d.tableSays),
                std::string::npos)
          << problem;
      EXPECT_NE(problem.find("); the game plays with"), std::string::npos) << problem;
    }
  }

  // config.ini counts the lines it ignores apart from its settings.
  {
    TablesCopy tables;
    // The added line has no equals sign and so is no setting. The rest of the file is untouched,
    // hence exactly 1 unreadable line.
    WriteFile(tables.File("config.ini"), ReadFile(tables.File("config.ini")) + "FIGHT_COORD_WIDTH 9\r\n");
    std::string problem;
    EXPECT_FALSE(CheckInstall(tables.Root(), TablesCopy::Names(), problem));
    EXPECT_NE(problem.find("(1 of its lines cannot be read); the game plays with the settings it could read"),
              std::string::npos)
        << problem;
  }

  // Edits the game reads as written, one in every file and one table shipped enciphered.
  TablesCopy tables;
  // Replaces the first occurrence only. A failed ASSERT leaves just this lambda: the test is
  // marked failed, the file stays as it was and the remaining edits still run.
  auto edit = [&](const char* file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(tables.File(file));
    ASSERT_NE(text.find(from), std::string::npos) << file << ": " << from;
    WriteFile(tables.File(file), text.replace(text.find(from), from.size(), to));
  };
  // The edits gather in one copy that is checked once at the end. Width 8 and height 1 must pass,
  // while the cases above have width 0 and height 11 refused.
  edit("config.ini", "FIGHT_COORD_WIDTH=10", "FIGHT_COORD_WIDTH=8");
  edit("config.ini", "FIGHT_COORD_HEIGHT=10", "FIGHT_COORD_HEIGHT=1");
  edit("config.ini", "FIGHT_GOOD_COLOR_PRICE=5", "FIGHT_GOOD_COLOR_PRICE = 12");
  // The line end in the search text ties the match to the end of a row, and the replacement puts
  // it back.
  edit("LevelData.csv", "1,1000\r\n", "1,900\r\n");
  // Adds a level after the 40th; the new row brings its own line end.
  edit("LevelData.csv", "40,106250\r\n", "40,106250\r\n41,120000\r\n");
  edit("GoodConfig.csv", "Coins", "Gold");
  edit("Register.csv", "7,1000=60", "7,1000=100+1001=1");
  edit("CommonRewards.csv", "1,10,0", "1,25,0");
  // Must follow the edits of LevelData.csv, since it removes the plain file that edit() reads.
  ShipEnciphered(tables.File("LevelData.csv"), tables.File("LevelData.cse"));
  std::string problem;
  EXPECT_TRUE(CheckInstall(tables.Root(), TablesCopy::Names(), problem)) << problem;
}

}  // namespace
