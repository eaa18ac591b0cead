#include "config/InstallCheck.h"

#include <nlohmann/json.hpp>
#include <set>

#include "config/RuleFileCheck.h"
#include "core/Catalogue.h"
#include "data/IniReader.h"
#include "data/StringUtil.h"
#include "engine/FileUtils.h"

namespace {

// A message in the player's language: the format's translation, its %s filled with texts.
template <class... Texts>
std::string Said(const char* format, const Texts&... texts) {
  return CStringUtil::Format(Tr(format).c_str(), std::string(texts).c_str()...);
}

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
  const int readable = c.config ? c.rows : c.rows - c.unreadable;
  std::string why;
  if (c.file.empty()) {
    why = Tr("it holds no table the game can read");
  } else if (!c.text) {
    why = Tr("it is not text");
  } else if (c.rows == 0) {
    why = c.config ? Tr("it holds no setting") : Tr("it holds no row the game can read");
  } else if (c.unreadable > 0 && readable == 0) {
    why = c.config ? Tr("none of its lines can be read") : Tr("none of its rows can be read");
  } else if (c.unreadable > 0) {
    why = c.config
              ? CStringUtil::Format(Tr("%d of its lines cannot be read").c_str(), c.unreadable)
              : CStringUtil::Format(Tr("%d of its %d rows cannot be read").c_str(), c.unreadable, c.rows);
  } else {
    why = Tr("it ends in the middle of a line, as a file cut short does");
  }
  std::string plays;
  if (c.config) {
    plays = readable > 0 ? Tr("the game plays with the settings it could read and its defaults for the rest")
                         : Tr("the game plays with its default settings");
  } else {
    plays = readable > 0 ? Tr("the game plays with the rows it could read") : Tr("the game plays without it");
  }
  return Said(TrNoop("the game's file %s is damaged (%s); %s"), c.file.empty() ? shipped : c.file, why,
              plays);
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
        problem =
            Said(TrNoop("the game's file %s cannot be read (%s); the install is incomplete"), path, why);
        return false;
      }
      if (ge::FileUtils::pathKind(base + sister) == ge::FileUtils::PathKind::Missing) {
        problem = Said(
            TrNoop(
                "the game's file %s cannot be read (%s), nor its other form %s; the install is incomplete"),
            path, why, sister);
        return false;
      }
      path = base + sister;
      if (!ge::FileUtils::readFileAtPath(path, bytes, &sisterWhy)) {
        problem = Said(TrNoop("the game's file %s cannot be read (%s); the install is incomplete"), path,
                       sisterWhy);
        return false;
      }
    }
    if (EndsWith(name, ".json") || EndsWith(name, ".ExportJson")) {
      nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
      if (doc.is_discarded() || !doc.is_object()) {
        problem =
            Said(TrNoop("the game's file %s is broken (not a JSON object); the install is damaged"), path);
        return false;
      }
    }
    if (name == "scp/config.ini" || name == "scp/config.ine") {
      std::string read;
      const std::string side = UnusableBoardSide(base + "scp/config.ini", read);
      if (!side.empty()) {
        problem = Said(TrNoop("the game's file %s sets %s (the board needs 1 to 10); the install is damaged"),
                       read, side);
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
