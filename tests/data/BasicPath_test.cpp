// The path value: slashes, file names, extensions and the full-path lookup.
#include "data/BasicPath.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// Checks basic_path as a value built from text: backslashes become slashes, and the file name and
// extension are then read off the normalized path. setFileExt changes the stored path itself and
// also answers it. The full-path cases resolve through the search root that a FileScope installs,
// so that object must exist before the lookup.
TEST(BasicPathTest, NameOperations) {
  struct Case {
    const char* text;
    const char* normalized;
    const char* name;
    const char* ext;
  };
  const Case kCases[] = {
      {"scp\\LevelData.csv", "scp/LevelData.csv", "LevelData.csv", "csv"},
      {"C:\\game\\scp\\LevelData.csv", "C:/game/scp/LevelData.csv", "LevelData.csv", "csv"},
      {"config.ini", "config.ini", "config.ini", "ini"},
      {"archive.tar.gz", "archive.tar.gz", "archive.tar.gz", "gz"},
      {"noext", "noext", "noext", ""},
      {"../scp/config", "../scp/config", "config", ""},
      {"dir/", "dir/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    basic_path p(c.text);
    EXPECT_EQ(p.str(), c.normalized);
    EXPECT_EQ(p.getFileName(), c.name);
    EXPECT_EQ(p.getFileExt(), c.ext);
    EXPECT_EQ(basic_path(std::string(c.text)).str(), c.normalized);
  }
  EXPECT_EQ(basic_path(static_cast<const char*>(nullptr)).str(), "");
}

TEST(BasicPathTest, SetFileExtSwapsTheExtensionOrRefuses) {
  basic_path p("scp/GoodConfig.csv");
  EXPECT_EQ(p.setFileExt("cse"), "scp/GoodConfig.cse");
  EXPECT_EQ(p.str(), "scp/GoodConfig.cse");
  // The new extension may be longer or shorter than the old one: csv, cse, jpeg and c follow each
  // other on the same object, each step starting from the last result.
  EXPECT_EQ(p.setFileExt("jpeg"), "scp/GoodConfig.jpeg");
  EXPECT_EQ(p.setFileExt("c"), "scp/GoodConfig.c");

  basic_path none("../scp/config");
  // With no extension to swap, the answer is empty and the path stays as it was. The dots of the
  // leading ".." must not count as one, or the path would be cut there.
  EXPECT_EQ(none.setFileExt("ine"), "");
  EXPECT_EQ(none.str(), "../scp/config");
  basic_path empty("");
  EXPECT_EQ(empty.setFileExt("ine"), "");
}

TEST(BasicPathTest, FullPathUsesTheSearchPathsUnlessAbsoluteOrAssets) {
  data_test::FileScope files;
  files.Write("found.csv", "x");
  EXPECT_EQ(basic_path("found.csv").getFullPath(), files.Path() + "/found.csv");
  EXPECT_EQ(basic_path("/abs/x.csv").getFullPath(), "/abs/x.csv");
  EXPECT_EQ(basic_path("assets/scp/x.csv").getFullPath(), "assets/scp/x.csv");
  // A name no search path holds stays as it is, so a reader can still try its sister.
  EXPECT_EQ(basic_path("missing.csv").getFullPath(), "missing.csv");
}

}  // namespace
