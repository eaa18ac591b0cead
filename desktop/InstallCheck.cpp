/*
 * Goes through a list of files under the assets folder and stops at the first that cannot be read,
 * is a layout file without a JSON object, or gives the board an unusable size. The shorter
 * CheckInstall passes the shipped list to the longer one, which picks the extra tests by file
 * name. `problem` is written only on failure, so the order of the list decides which problem is
 * named.
 */
#include "InstallCheck.h"

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"

namespace {

// A "KEY=value" line of config.ini's [FIGHT] section, as the game's INI reader reads it
// (CR LF or LF line ends, '#' comments); -1 when the key is missing or not a number.
long FightSetting(const std::string& text, const std::string& key) {
  std::string section;
  size_t pos = 0;
  // The last line needs no line end: `end` becomes the text's size, and `pos` one more, which ends
  // the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#' || line[start] == ';') continue;
    line.erase(0, start);
    if (line[0] == '[') {
      // The length leaves out the opening bracket: in "[FIGHT]" the "]" is at 6, so 5 characters
      // from position 1 give "FIGHT". Without a "]" the rest of the line is the name.
      section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (section != "FIGHT" || eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name != key) continue;
    std::string value = line.substr(eq + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    // Nine digits at most, so stol cannot overflow even a 32-bit long. The first line with the key
    // decides, whether its value is usable or not.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 9)
      return -1;
    return std::stol(value);
  }
  return -1;
}

bool EndsWith(const std::string& s, const char* tail) {
  // The size test comes first because the unsigned subtraction would wrap round for a name shorter
  // than the tail.
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

const std::vector<std::string>& ShippedFiles() {
  static const std::vector<std::string> files = {
#include "ShippedFiles.inc"
  };
  return files;
}

bool CheckInstall(const std::string& root, std::string& problem) {
  return CheckInstall(root, ShippedFiles(), problem);
}

bool CheckInstall(const std::string& root, const std::vector<std::string>& files, std::string& problem) {
  std::string base = root;
  if (!base.empty() && base.back() != '/') base += '/';
  for (const std::string& name : files) {
    const std::string path = base + name;
    std::string bytes, why;
    if (!ge::FileUtils::readFileAtPath(path, bytes, &why)) {
      problem = "the game's file " + path + " cannot be read (" + why + "); the install is incomplete";
      return false;
    }
    if (EndsWith(name, ".json") || EndsWith(name, ".ExportJson")) {
      // With exceptions off, a syntax error gives a discarded value to test for. Valid JSON of
      // another kind, such as [], is refused too.
      nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
      if (doc.is_discarded() || !doc.is_object()) {
        problem = "the game's file " + path + " is broken (not a JSON object); the install is damaged";
        return false;
      }
    }
    if (name == "scp/config.ini") {
      for (const char* key : {"FIGHT_COORD_WIDTH", "FIGHT_COORD_HEIGHT"}) {
        // A result of -1 passes both comparisons below, as 1 to 10 do; 0 and 12 are refused.
        long n = FightSetting(bytes, key);
        // A missing key means the default, 10; a board of 0 (or wider than its grid of 10)
        // never opens.
        if (n == 0 || n > 10) {
          problem = "the game's file " + path + " sets " + key + "=" + std::to_string(n) +
                    " (the board needs 1 to 10); the install is damaged";
          return false;
        }
      }
    }
  }
  return true;
}
