// The libraries list their sources one by one in their CMakeLists.txt. A source file that
// is not in its list is never built, and a listed file that is gone stops the build: the
// test names each, so that a new file is added in the same change that adds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Library {
  const char* dir;      // the folder of the CMakeLists.txt, relative to the source tree
  const char* list;     // the variable that lists the sources
  const char* sources;  // where its sources are, relative to `dir`
  bool recursive;       // whether sub-folders of `sources` count
  const char* leftOut;  // files, or folders ending in '/', built elsewhere, ';' between them ("" for none)
};

const Library kLibraries[] = {
    {"engine", "ENGINE_SOURCES", "src", true, ""},
    {"src", "GAME_SOURCES", ".", true, "rules/;bot/;classic/;port/"},  // the libraries of their own
    {"src", "RULES_SOURCES", "rules", true, ""},
    {"src", "BOT_SOURCES", "bot", true, ""},
    {"src", "CLASSIC_SOURCES", "classic", true, ""},
    {"src", "PORT_SOURCES", "port", true, ""},
    // main.cpp and NoTestScenes.cpp are the program's own target, web/ the browser's (web/CMakeLists.txt)
    {"desktop", "DESKTOP_SOURCES", ".", true, "main.cpp;NoTestScenes.cpp;web/"},
};

// The entries of `set(NAME ...)` in a CMake file, one a line.
std::set<std::string> Listed(const fs::path& cmake, const std::string& name) {
  std::ifstream in(cmake);
  std::set<std::string> entries;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    const std::string text = start == std::string::npos ? "" : line.substr(start);
    if (!inside) {
      inside = text == "set(" + name;
      continue;
    }
    if (text.rfind(")", 0) == 0) break;
    if (!text.empty() && text[0] != '#') entries.insert(text.substr(0, text.find_first_of(" \t)")));
  }
  return entries;
}

std::set<std::string> OnDisk(const fs::path& dir, const Library& lib) {
  std::set<std::string> found;
  const fs::path base = dir / lib.sources;
  auto add = [&](const fs::directory_entry& e) {
    if (!e.is_regular_file() || e.path().extension() != ".cpp") return;
    const std::string rel = fs::relative(e.path(), dir).generic_string();
    std::stringstream outs(lib.leftOut);
    for (std::string out; std::getline(outs, out, ';');) {
      const bool folder = !out.empty() && out.back() == '/';
      if (!out.empty() && (folder ? rel.rfind(out, 0) == 0 : rel == out)) return;
    }
    found.insert(rel);
  };
  if (lib.recursive) {
    for (const auto& e : fs::recursive_directory_iterator(base)) add(e);
  } else {
    for (const auto& e : fs::directory_iterator(base)) add(e);
  }
  return found;
}

TEST(SourceLists, EverySourceOfTheLibrariesIsListedAndEveryListedFileExists) {
  for (const Library& lib : kLibraries) {
    const fs::path dir = fs::path(GLIMMER_SOURCE_DIR) / lib.dir;
    const std::set<std::string> listed = Listed(dir / "CMakeLists.txt", lib.list);
    ASSERT_FALSE(listed.empty()) << lib.dir << "/CMakeLists.txt has no set(" << lib.list << " ...)";
    const std::set<std::string> disk = OnDisk(dir, lib);
    std::ostringstream missing, gone;
    for (const std::string& f : disk)
      if (!listed.count(f)) missing << " " << f;
    for (const std::string& f : listed)
      if (!disk.count(f)) gone << " " << f;
    EXPECT_TRUE(missing.str().empty()) << lib.dir << "/CMakeLists.txt does not list:" << missing.str();
    EXPECT_TRUE(gone.str().empty()) << lib.dir
                                    << "/CMakeLists.txt lists files that do not exist:" << gone.str();
  }
}

}  // namespace
