// The include order of the code: engine/ below the game library src/ below the desktop
// program desktop/, and inside src/ one folder above another in a fixed order, so that
// every #include points down (or stays in its own folder). The test reads every #include
// of engine/, src/ and desktop/ and names the file and line of each one that points up.
// The order is written once, here, and explained in docs/architecture.md.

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
// rules/, the rules of the board, is the bottom and knows no engine either.
const std::vector<std::string> kGameOrder = {"rules", "data", "core", "config",  "player",  "action",
                                             "board", "ui",   "host", "effects", "screens", "app"};

// System headers that only their wrappers may include: the window and sound library in
// the desktop's SDL files, the HTTP transport in the engine's client, the Java bridge
// nowhere of the three trees (it lives in jni/).
struct WrappedHeader {
  const char* prefix;   // the start of the <...> name
  const char* allowed;  // a regular expression over the including file's path, or "" for none
};
const WrappedHeader kWrapped[] = {
    {"SDL", "^desktop/Sdl[A-Za-z]*\\.(cpp|h)$"},
    {"curl/", "^engine/src/HttpClient\\.cpp$"},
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

// Why the include of `target` from `file` points the wrong way, or "" when it does not.
std::string QuotedRule(const std::string& file, const std::string& target) {
  const bool fromEngine = StartsWith(file, "engine/");
  const bool fromGame = StartsWith(file, "src/");
  if (fromEngine) return StartsWith(target, "engine/") ? "" : "the engine includes nothing outside engine/";
  if (StartsWith(target, "engine/src/"))
    return "the engine's internals are its own: include engine/include/ only";
  if (StartsWith(file, "src/rules/") && StartsWith(target, "engine/"))
    return "the rules core knows no engine: it includes only rules/ and the standard library";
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
  // The desktop program stands above everything it includes, but only of the three trees.
  if (StartsWith(target, "desktop/") || StartsWith(target, "src/")) return "";
  return "the desktop program includes only desktop/, src/ and the engine's public headers";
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

// A small tree with one include of each wrong kind beside allowed ones: the check names
// exactly the wrong ones, by file and line.
TEST(IncludeOrder, NamesEachUpwardIncludeOfASmallTreeByFileAndLine) {
  const std::vector<Violation> found = CheckTree(fs::path(GLIMMER_SOURCE_DIR) / "tests/fixtures/layering");
  const std::vector<Violation> expected = {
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
