// The include order of the code: engine/ below the game library src/ below the desktop
// program desktop/, inside the engine one rank of files above another up to the director,
// and inside src/ one folder above another in a fixed order, so that every #include points
// down (or stays in its own rank or folder). The test reads every #include of engine/,
// src/ and desktop/ and names the file and line of each one that points up. The orders
// are written once, here, and explained in docs/architecture.md.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game library's folders, bottom first. A folder may include its own files and those
// of the folders before it; app/, the composition root, comes last.
// rules/, the rules of the board, is the bottom, bot/, the search on them, next, and classic/,
// the one-board game on both, after them: none of the three knows the engine.
const std::vector<std::string> kGameOrder = {"rules",  "bot",     "classic", "data",  "core",
                                             "config", "player",  "action",  "board", "ui",
                                             "host",   "effects", "screens", "app",   "port"};

// The engine's files, bottom first, by name without folder or extension (a header and its
// source share their place; "ui/" stands for every file of the widgets' folder). A file
// may include the files of its own rank and of the ranks before it; the director and the
// application come last. The files below the director reach what it holds through
// EngineContext, at the bottom.
struct EngineRank {
  const char* name;
  std::vector<std::string> files;
};
const std::vector<EngineRank> kEngineOrder = {
    {"the base", {"Types", "Log", "Clock", "Ref", "NodeMemory", "EngineContext"}},
    {"the services without nodes",
     {"Scheduler", "WorkerQueue", "WorkerQueueWeb", "FileUtils", "DrawList", "JsonSyntax"}},
    {"the pictures", {"Texture", "SpriteFrame"}},
    // A node runs its actions and drops its listeners; actions move nodes; the dispatcher
    // ranks listeners by their nodes' places in the scene.
    {"the scene graph", {"Node", "Event", "Action", "ActionEase", "Actions"}},
    {"the drawn nodes", {"Sprite", "Label"}},
    {"the armatures", {"ArmatureData", "ArmatureDataManager", "Armature"}},
    {"the widgets", {"ui/"}},
    // What stands for the platform (the network, the sound, the screen): nothing of the
    // engine below needs them, and the director shows its frames through the view.
    {"the platform's services", {"HttpAddress", "HttpClient", "HttpClientWeb", "SimpleAudio", "GLView"}},
    {"the top", {"Director", "Application"}},
};

// System headers that only their wrappers may include: the window and sound library in
// the desktop's SDL files, the HTTP transport in the engine's client, the browser's own
// interfaces in the engine's browser back ends (*Web.cpp) and the browser's platform
// (desktop/web/), the Java bridge nowhere of the three trees (it lives in jni/).
struct WrappedHeader {
  const char* prefix;   // the start of the <...> name
  const char* allowed;  // a regular expression over the including file's path, or "" for none
};
const WrappedHeader kWrapped[] = {
    {"SDL", "^desktop/sdl/Sdl[A-Za-z]*\\.(cpp|h)$"},
    {"curl/", "^engine/src/HttpClient\\.cpp$"},
    {"emscripten", "^(engine/src/[A-Za-z]+Web\\.cpp|desktop/web/[A-Za-z]+\\.cpp)$"},
    {"jni.h", ""},
};

struct Violation {
  std::string file;  // relative to the root, with '/'
  int line = 0;
  std::string include;
  std::string why;
  bool operator==(const Violation& o) const { return file == o.file && line == o.line; }
};

std::string Rel(const fs::path& root, const fs::path& p) {
  return fs::relative(p, root).generic_string();
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc";
}

// The first of `dirs` under which `name` exists, as a path relative to the root.
std::optional<std::string> Resolve(const fs::path& root, const std::vector<fs::path>& dirs,
                                   const std::string& name) {
  for (const fs::path& dir : dirs) {
    std::error_code ec;
    const fs::path candidate = fs::weakly_canonical(dir / name, ec);
    if (!ec && fs::is_regular_file(candidate)) return Rel(root, candidate);
  }
  return std::nullopt;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The folder of src/ a path relative to the root lies in ("src/ui/X.h" -> "ui"), or "".
std::string GameFolder(const std::string& rel) {
  if (!StartsWith(rel, "src/")) return "";
  const size_t slash = rel.find('/', 4);
  return slash == std::string::npos ? "" : rel.substr(4, slash - 4);
}

int RankOf(const std::string& folder) {
  auto it = std::find(kGameOrder.begin(), kGameOrder.end(), folder);
  return it == kGameOrder.end() ? -1 : static_cast<int>(it - kGameOrder.begin());
}

// The name an engine file has in kEngineOrder ("engine/src/ui/Widget.cpp" -> "ui/Widget"),
// or "" for a path outside the engine's two folders.
std::string EngineName(const std::string& rel) {
  std::string name;
  for (const char* base : {"engine/include/engine/", "engine/src/"}) {
    if (StartsWith(rel, base)) name = rel.substr(std::string(base).size());
  }
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The rank of an engine file in kEngineOrder, or -1 when it has no place there.
int EngineRankOf(const std::string& rel) {
  const std::string name = EngineName(rel);
  if (name.empty()) return -1;
  for (size_t rank = 0; rank < kEngineOrder.size(); ++rank) {
    for (const std::string& entry : kEngineOrder[rank].files) {
      const bool folder = !entry.empty() && entry.back() == '/';
      if (folder ? StartsWith(name, entry) : name == entry) return static_cast<int>(rank);
    }
  }
  return -1;
}

// Why the include of `target` from `file`, both of the engine, points up the engine's
// order, or "" when it does not. A file without a place is left to the test that every
// engine file has one, so that a small tree need not place all of its files.
std::string EngineRule(const std::string& file, const std::string& target) {
  const int fromRank = EngineRankOf(file);
  const int toRank = EngineRankOf(target);
  if (fromRank < 0 || toRank < 0 || toRank <= fromRank) return "";
  return EngineName(file) + " (" + kEngineOrder[fromRank].name + ") may not include " + EngineName(target) +
         " (" + kEngineOrder[toRank].name + "), which stands above it";
}

// Why the include of `target` from `file` points the wrong way, or "" when it does not.
std::string QuotedRule(const std::string& file, const std::string& target) {
  const bool fromEngine = StartsWith(file, "engine/");
  const bool fromGame = StartsWith(file, "src/");
  if (fromEngine)
    return StartsWith(target, "engine/") ? EngineRule(file, target)
                                         : "the engine includes nothing outside engine/";
  if (StartsWith(target, "engine/src/"))
    return "the engine's internals are its own: include engine/include/ only";
  if ((StartsWith(file, "src/rules/") || StartsWith(file, "src/bot/") || StartsWith(file, "src/classic/")) &&
      StartsWith(target, "engine/"))
    return "the rules core, the bot and the one-board game know no engine: they include only rules/, bot/, "
           "classic/ and the standard library";
  if (StartsWith(target, "engine/include/")) return "";
  if (fromGame) {
    if (!StartsWith(target, "src/")) return "the game library includes nothing outside src/ and the engine";
    const std::string from = GameFolder(file);
    const std::string to = GameFolder(target);
    if (from.empty() || to.empty()) return "";  // a file at the top of src/ stands outside the order
    const int fromRank = RankOf(from);
    const int toRank = RankOf(to);
    if (fromRank < 0) return "src/" + from + "/ has no place in the layer order";
    if (toRank < 0) return "src/" + to + "/ has no place in the layer order";
    if (toRank > fromRank) return from + "/ may not include " + to + "/, which stands above it";
    return "";
  }
  // A platform speaks to the game through its port only: of src/ it includes src/port/.
  if (StartsWith(target, "desktop/") || StartsWith(target, "src/port/")) return "";
  if (StartsWith(target, "src/"))
    return "a platform reaches the game only through its port: include src/port/ and the engine's public "
           "headers";
  return "the desktop program includes only desktop/, src/port/ and the engine's public headers";
}

std::string WrappedRule(const std::string& file, const std::string& name) {
  for (const WrappedHeader& w : kWrapped) {
    if (!StartsWith(name, w.prefix)) continue;
    if (*w.allowed != '\0' && std::regex_search(file, std::regex(w.allowed))) return "";
    return "<" + name + "> belongs in its wrapper only";
  }
  return "";
}

// Every upward include of the trees engine/, src/ and desktop/ under `root`, in file order.
std::vector<Violation> CheckTree(const fs::path& rootIn) {
  const fs::path root = fs::canonical(rootIn);
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const std::regex angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
  std::vector<fs::path> files;
  for (const char* tree : {"engine", "src", "desktop"}) {
    if (!fs::is_directory(root / tree)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / tree)) {
      if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<Violation> found;
  for (const fs::path& path : files) {
    const std::string file = Rel(root, path);
    std::vector<fs::path> dirs = {path.parent_path()};
    if (StartsWith(file, "engine/")) {
      dirs.insert(dirs.end(), {root / "engine/include", root / "engine/src"});
    } else if (StartsWith(file, "src/")) {
      dirs.insert(dirs.end(), {root / "src", root / "engine/include"});
    } else {
      dirs.insert(dirs.end(), {root / "desktop", root / "src", root / "engine/include"});
    }
    std::ifstream in(path);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      std::string why;
      std::string name;
      if (std::regex_search(text, m, quoted)) {
        name = m[1];
        std::optional<std::string> target = Resolve(root, dirs, name);
        // A name found nowhere the file may look is found nowhere the compiler looks
        // either; the build reports it.
        if (!target) target = Resolve(root, {root / "src", root / "desktop", root / "engine/src"}, name);
        if (target) why = QuotedRule(file, *target);
      } else if (std::regex_search(text, m, angled)) {
        name = m[1];
        why = WrappedRule(file, name);
      }
      if (!why.empty()) found.push_back({file, line, name, why});
    }
  }
  return found;
}

std::string Describe(const std::vector<Violation>& found) {
  std::ostringstream out;
  for (const Violation& v : found)
    out << v.file << ":" << v.line << ": includes " << v.include << ": " << v.why << "\n";
  return out.str();
}

TEST(IncludeOrder, EveryIncludeOfTheTreePointsDown) {
  const std::vector<Violation> found = CheckTree(GLIMMER_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Describe(found);
}

// Every source of the engine has its place in the engine's order, and every name of the
// order is still a file (or, for a folder, holds one).
TEST(IncludeOrder, EveryEngineFileHasAPlaceInTheEngineOrder) {
  const fs::path root = fs::canonical(GLIMMER_SOURCE_DIR);
  std::vector<std::string> names;
  std::ostringstream placeless;
  for (const char* tree : {"engine/include/engine", "engine/src"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / tree)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string rel = Rel(root, entry.path());
      names.push_back(EngineName(rel));
      if (EngineRankOf(rel) < 0) placeless << " " << rel;
    }
  }
  EXPECT_TRUE(placeless.str().empty()) << "no place in kEngineOrder:" << placeless.str();
  for (const EngineRank& rank : kEngineOrder) {
    for (const std::string& entry : rank.files) {
      const bool folder = entry.back() == '/';
      const bool found = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return folder ? StartsWith(name, entry) : name == entry;
      });
      EXPECT_TRUE(found) << "kEngineOrder names " << entry << " (" << rank.name
                         << "), which is no file of engine/";
    }
  }
}

// A small engine whose node includes the director, beside includes of its own rank, of
// the ranks below and from the top down: the check names that one include, by file and
// line.
TEST(IncludeOrder, NamesAnEngineFileIncludingTheDirectorByFileAndLine) {
  const std::vector<Violation> found =
      CheckTree(fs::path(GLIMMER_SOURCE_DIR) / "tests/fixtures/engine-order");
  const std::vector<Violation> expected = {{"engine/src/Node.cpp", 7, "", ""}};
  ASSERT_EQ(found, expected) << Describe(found);
  EXPECT_EQ(found[0].include, "engine/Director.h");
  EXPECT_EQ(found[0].why, "Node (the scene graph) may not include Director (the top), which stands above it");
}

// A small tree with one include of each wrong kind beside allowed ones: the check names
// exactly the wrong ones, by file and line.
TEST(IncludeOrder, NamesEachUpwardIncludeOfASmallTreeByFileAndLine) {
  const std::vector<Violation> found = CheckTree(fs::path(GLIMMER_SOURCE_DIR) / "tests/fixtures/layering");
  const std::vector<Violation> expected = {
      {"desktop/Port.cpp", 4, "", ""},     // a platform reaching past the game's port
      {"desktop/Window.cpp", 2, "", ""},   // and again, to the composition root
      {"desktop/Window.cpp", 3, "", ""},   // SDL outside its wrappers
      {"desktop/Window.cpp", 4, "", ""},   // the engine's internals
      {"engine/src/Node.cpp", 4, "", ""},  // the engine reaching into the game
      {"src/core/Clock.cpp", 4, "", ""},   // core including config, above it
      {"src/rules/Cells.h", 4, "", ""},    // the rules core including data, above it
      {"src/rules/Cells.h", 5, "", ""},    // the rules core including the engine
      {"src/ui/Layout.cpp", 5, "", ""},    // ui including screens, above it
      {"src/ui/Layout.cpp", 6, "", ""},    // ui including the composition root
      {"src/widgets/Odd.h", 3, "", ""},    // a folder without a place in the order
  };
  EXPECT_EQ(found, expected) << Describe(found);
  for (const Violation& v : found) EXPECT_FALSE(v.why.empty());
}

}  // namespace
