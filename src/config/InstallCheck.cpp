#include "config/InstallCheck.h"

#include <nlohmann/json.hpp>
#include <set>

#include "config/RuleFileCheck.h"
#include "data/IniReader.h"
#include "engine/FileUtils.h"

namespace {

// Each data file may ship plain or enciphered under its sister extension; the game's readers
// try the plain name first and then the sister, so either form makes the file present.
const char* const kSisterExtensions[][2] = {{".csv", ".cse"}, {".xml", ".xme"}, {".ini", ".ine"}};

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The name with its extension swapped for the other form's, either way; "" when it has none.
std::string SisterOf(const std::string& name) {
  for (const auto& pair : kSisterExtensions) {
    for (int side = 0; side < 2; ++side) {
      if (EndsWith(name, pair[side])) return name.substr(0, name.size() - 4) + pair[1 - side];
    }
  }
  return "";
}

// The board of config.ini (plain, else its enciphered sister) as the board reads it, through
// the game's own INI reader: a missing or unusable setting means the default, 10. Answers the
// first side the board cannot be laid out with, as "KEY=n", and the file the game read; ""
// when both sides are fine.
std::string UnusableBoardSide(const std::string& plainPath, std::string& readPath) {
  CIniReader ini;
  if (!ini.ReadFile(basic_path(plainPath))) return "";
  readPath = ini.GetReadPath();
  for (const char* key : {"FIGHT_COORD_WIDTH", "FIGHT_COORD_HEIGHT"}) {
    int n = ini.getInt("FIGHT", key, 10);
    // A board of 0 never opens; one wider than its grid of 10 names cells that exist nowhere.
    if (n == 0 || n > 10) return std::string(key) + "=" + std::to_string(n);
  }
  return "";
}

// Says in plain words what is wrong with a rule file the game does not read whole, and what
// the game does about it.
std::string DamagedRuleFile(const std::string& shipped, const SRuleFileCheck& c) {
  // config.ini counts its settings and, apart, the lines it ignored.
  const std::string rows = c.config ? "lines" : "rows";
  const int readable = c.config ? c.rows : c.rows - c.unreadable;
  std::string why;
  if (c.file.empty()) {
    why = "it holds no table the game can read";
  } else if (!c.text) {
    why = "it is not text";
  } else if (c.rows == 0) {
    why = c.config ? "it holds no setting" : "it holds no row the game can read";
  } else if (c.unreadable > 0 && readable == 0) {
    why = "none of its " + rows + " can be read";
  } else if (c.unreadable > 0) {
    why = std::to_string(c.unreadable) + " of its " + (c.config ? "" : std::to_string(c.rows) + " ") + rows +
          " cannot be read";
  } else {
    why = "it ends in the middle of a line, as a file cut short does";
  }
  std::string plays;
  if (c.config) {
    plays = readable > 0 ? "the game plays with the settings it could read and its defaults for the rest"
                         : "the game plays with its default settings";
  } else {
    plays = readable > 0 ? "the game plays with the rows it could read" : "the game plays without it";
  }
  return "the game's file " + (c.file.empty() ? shipped : c.file) + " is damaged (" + why + "); " + plays;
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
  std::set<std::string> rulesChecked;
  for (const std::string& name : files) {
    std::string path = base + name;
    std::string bytes, why;
    if (!ge::FileUtils::readFileAtPath(path, bytes, &why)) {
      // A file that is missing in one form is present when it ships in the other.
      const std::string sister = SisterOf(name);
      std::string sisterWhy;
      if (sister.empty() || ge::FileUtils::pathKind(path) != ge::FileUtils::PathKind::Missing) {
        problem = "the game's file " + path + " cannot be read (" + why + "); the install is incomplete";
        return false;
      }
      if (ge::FileUtils::pathKind(base + sister) == ge::FileUtils::PathKind::Missing) {
        problem = "the game's file " + path + " cannot be read (" + why + "), nor its other form " + sister +
                  "; the install is incomplete";
        return false;
      }
      path = base + sister;
      if (!ge::FileUtils::readFileAtPath(path, bytes, &sisterWhy)) {
        problem =
            "the game's file " + path + " cannot be read (" + sisterWhy + "); the install is incomplete";
        return false;
      }
    }
    if (EndsWith(name, ".json") || EndsWith(name, ".ExportJson")) {
      nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
      if (doc.is_discarded() || !doc.is_object()) {
        problem = "the game's file " + path + " is broken (not a JSON object); the install is damaged";
        return false;
      }
    }
    if (name == "scp/config.ini" || name == "scp/config.ine") {
      std::string read;
      const std::string side = UnusableBoardSide(base + "scp/config.ini", read);
      if (!side.empty()) {
        problem = "the game's file " + read + " sets " + side +
                  " (the board needs 1 to 10); the install is damaged";
        return false;
      }
    }
    // A rule file is read as the game reads it (in either form), once.
    if (name.compare(0, 4, "scp/") == 0) {
      std::string plain = name.substr(4);
      if (EndsWith(plain, ".cse") || EndsWith(plain, ".ine")) plain = SisterOf(plain);
      SRuleFileCheck rules;
      if (rulesChecked.insert(plain).second && CheckRuleFile(base + "scp", plain, rules) && !rules.Whole()) {
        problem = DamagedRuleFile(base + "scp/" + plain, rules);
        return false;
      }
    }
  }
  return true;
}
