// check and show: the game's tables and config.ini as the game's loaders read them.
//
// Index of this file:
// [SECTION] Kinds of file and their columns
// [SECTION] The report, and numbers as the game reads them
// [SECTION] check: text and line ends
// [SECTION] check: tables
// [SECTION] check: config.ini
// [SECTION] show: tables and config.ini as JSON or text
// [SECTION] The commands
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Tool.h"
#include "config/CommonRewardConfig.h"
#include "config/ConfigTable.h"
#include "config/GoodDataLoader.h"
#include "config/LevelConfigLoader.h"
#include "config/RegisterConfigLoader.h"
#include "data/CipherKey.h"
#include "data/FileUtil.h"
#include "data/IniReader.h"
#include "data/ScriptAdapterCSV.h"
#include "data/StringUtil.h"

namespace glimmer_data {

// [SECTION] Kinds of file and their columns

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The kind of a file steers all the rest. KindOf picks it from --as or the file name, RunCheck and
// RunShow then branch on it, ColumnsOf gives its columns, and TableJson and PrintTable pick the
// loader and the layout by it. Csv is a table whose columns are not known here, so its cells are
// not judged; Unknown stops the work on a file before it is opened.
enum class Kind { Level, Goods, Register, Rewards, Config, Csv, Unknown };

// One row serves three uses: matching the --as name, recognising a file by its name, and titling
// the output. `stem` may be null, so it has to be tested before it is compared.
struct KindInfo {
  Kind kind;
  const char* option;  // the --as name
  const char* stem;    // the file name the game loads, without extension
  const char* title;
};
// The order matters: Info falls back to index 5, so the csv row has to stay there, or that index
// has to move with it.
const KindInfo kKinds[] = {
    {Kind::Level, "level", "LevelData", "level table"},
    {Kind::Goods, "goods", "GoodConfig", "goods table"},
    {Kind::Register, "register", "Register", "sign-in table"},
    {Kind::Rewards, "rewards", "CommonRewards", "reward bundle table"},
    {Kind::Config, "config", "config", "configuration"},
    {Kind::Csv, "csv", nullptr, "table"},
};

const KindInfo& Info(Kind kind) {
  for (const KindInfo& k : kKinds) {
    if (k.kind == kind) return k;
  }
  // Unknown has no row of its own and ends up here. RunCheck and RunShow both turn Unknown away
  // before they ask for its title or option.
  return kKinds[5];
}

// A name given with --as decides alone. When it matches no row the answer is Unknown, with no
// second try by file name, and the callers tell the two causes of Unknown apart by whether
// options.kind is empty.
Kind KindOf(const Options& options, const std::string& path) {
  if (!options.kind.empty()) {
    for (const KindInfo& k : kKinds) {
      if (options.kind == k.option) return k.kind;
    }
    return Kind::Unknown;
  }
  fs::path p(path);
  std::string stem = p.stem().string();
  std::string ext = p.extension().string();
  // The stem is compared before the extension and with its case, so config.csv counts as Config,
  // LevelData.csv as Level, and leveldata.csv falls through to the extension and becomes Csv.
  for (const KindInfo& k : kKinds) {
    if (k.stem && stem == k.stem) return k.kind;
  }
  if (ext == ".ini" || ext == ".ine") return Kind::Config;
  if (ext == ".csv" || ext == ".cse") return Kind::Csv;
  return Kind::Unknown;
}

// What the table loaders read of each column.
enum class CellType { Int, Text, RewardList, GoodsPair };
// CheckTable looks a column up by its name, so the order of columns in the file is free; `type`
// selects the test that CheckCell runs on each cell.
struct Column {
  std::string name;
  CellType type;
  bool required;  // false: a missing column reads as 0
};

// The first column listed must be the table's key: CheckTable uses index 0 to spot repeated keys
// and rows that look like data. The first two also make up the summary of a row. Csv and Config
// get an empty list, which callers must test before they touch index 0.
std::vector<Column> ColumnsOf(Kind kind) {
  switch (kind) {
    case Kind::Level:
      return {{"Level", CellType::Int, true}, {"Grade", CellType::Int, true}};
    case Kind::Goods:
      return {{"goodid", CellType::Int, true},
              {"name", CellType::Text, true},
              {"englishName", CellType::Text, true},
              {"icon", CellType::Text, true}};
    case Kind::Register:
      return {{"Id", CellType::Int, true},
              {"goodId", CellType::RewardList, true},
              {"sIcon", CellType::Text, true}};
    case Kind::Rewards: {
      std::vector<Column> c = {{"rewardid", CellType::Int, true},
                               {"jinbi", CellType::Int, false},
                               {"zuanshi", CellType::Int, false}};
      // Adds good1, good2 and so on. The count comes from the loader's own constant, so the check
      // follows when the loader reads more columns.
      for (int k = 1; k <= CCommonRewardConfig::kGoodColumns; ++k) {
        c.push_back({"good" + std::to_string(k), CellType::GoodsPair, true});
      }
      return c;
    }
    default:
      return {};
  }
}

// [SECTION] The report, and numbers as the game reads them

// Collects what a check finds, in order.
class Report {
 public:
  // Quiet drops the notes; warnings and problems are printed and counted all the same.
  explicit Report(bool quiet) : m_bQuiet(quiet) {}
  void Note(const std::string& text) {
    if (!m_bQuiet) std::printf("  %s\n", text.c_str());
  }
  // A warning is counted for the closing line but leaves the file's result at OK.
  void Warn(const std::string& text) {
    ++m_nWarnings;
    std::printf("  warning: %s\n", text.c_str());
  }
  // A single problem is enough for RunCheck to print FAILED and to end with kExitProblem.
  void Problem(const std::string& text) {
    ++m_nProblems;
    std::printf("  problem: %s\n", text.c_str());
  }
  int Problems() const { return m_nProblems; }
  int Warnings() const { return m_nWarnings; }

 private:
  bool m_bQuiet;
  int m_nProblems = 0;
  int m_nWarnings = 0;
};

// True when the text is a whole number as a table author means it: optional leading spaces,
// an optional sign and digits, nothing after. `clamped` tells when it lies beyond 32 bits.
bool IsWholeNumber(const char* text, bool* clamped = nullptr) {
  // On this return and on the one for a missing digit `clamped` is left as it was, so the caller
  // has to initialise it.
  if (!text) return false;
  while (*text == ' ') ++text;
  if (*text == '+' || *text == '-') ++text;
  if (*text < '0' || *text > '9') return false;
  long long v = 0;
  bool big = false;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    // The value is held at 2147483648 once it grows past that, so however many digits follow, the
    // next step gives at most 21474836489 and the long long cannot overflow. The loop still runs
    // on to the end of the digits, because the last line must see what comes after them.
    if (v > static_cast<long long>(INT_MAX) + 1) {
      big = true;
      v = static_cast<long long>(INT_MAX) + 1;
    }
  }
  if (clamped) *clamped = big;
  return *text == '\0';
}

// Makes a cell fit for one line of the report: control characters become visible escapes, and a
// null pointer is shown as an empty pair of quotes.
std::string Quote(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    // Where char is signed, the bytes of a UTF-8 character would be negative and pass the test for
    // control characters below; as unsigned values they are copied unchanged.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
    // The length includes the opening quote and any escapes, so plain text is cut after 60
    // characters and escaped text sooner.
    if (out.size() > 60) {
      out += "...";
      break;
    }
  }
  return out + "\"";
}

// [SECTION] check: text and line ends

// The file's text as the game sees it (deciphered when it begins with the marker).
bool DecodedText(const std::string& path, std::string& text) {
  std::string bytes;
  // ReadBytes has already printed the reason, as the failure below does itself, so callers of
  // DecodedText return without adding a message.
  if (!ReadBytes(path, bytes)) return false;
  CFileUtil util(GetCipherKey());
  if (!util.ReadMemory(bytes.data(), static_cast<int>(bytes.size()))) {
    Fail(path + ": begins with the enciphered marker but holds nothing after it; the game cannot read it");
    return false;
  }
  // The length is passed along so that NUL bytes stay in the text. Assigning from a plain C string
  // would stop at the first one, and CheckIsText could not find it.
  text.assign(util.GetBuffer() ? util.GetBuffer() : "", static_cast<size_t>(util.GetBufferLength()));
  return true;
}

// Line ends: the game ends lines at CR LF only.
void CheckLineEnds(const std::string& text, bool table, Report& report) {
  // With no CR LF at all, every LF would be reported below for one and the same cause, so the file
  // gets a single problem and the scan is left out. A file that mixes both kinds of line end goes
  // on to the loop.
  if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos) {
    report.Problem("the file has LF-only line ends; the game reads it as one single line");
    return;
  }
  int line = 1;
  // At most five bare line ends are reported for a file, so that a badly mixed one does not flood
  // the output.
  int reported = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++line;
      // Steps over the LF of the pair, which the next turn would otherwise report as a bare LF.
      ++i;
      continue;
    }
    if ((text[i] == '\n' || text[i] == '\r') && reported < 5) {
      ++reported;
      std::string what = text[i] == '\n' ? "a bare LF" : "a bare CR";
      if (table) {
        report.Problem("line " + std::to_string(line) + " holds " + what +
                       "; the game drops the rest of that line");
      } else {
        report.Problem("line " + std::to_string(line) + " holds " + what +
                       ", which the game keeps inside the line");
      }
    }
  }
  // A table's last row is checked row by row; the configuration's last line is read all the
  // same, but a file that stops inside a line looks cut short.
  if (!table && !text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) {
    report.Warn(
        "the file does not end with CR LF: its last line is read all the same, but the game's start-up "
        "names the file as one cut short");
  }
}

// Random bytes still split into lines and cells; the game's start-up tells them by this.
void CheckIsText(const std::string& text, Report& report) {
  if (!CStringUtil::IsText(text.data(), text.size())) {
    report.Warn(
        "the file is not text (it holds a NUL byte or bytes that are no UTF-8); the game's start-up names it "
        "as damaged");
  }
}

// [SECTION] check: tables

std::string Str(const char* text) {
  // A std::string must not be built from a null pointer, and CellText answers null for a cell that
  // is not a string.
  return text ? std::string(text) : std::string();
}

// The pointer leads into the row's own cell and is not a copy, so it is to be used only while the
// table is loaded. Null means that the cell holds no string; the callers treat that like an empty
// cell.
const char* CellText(ICSVIterator* row, int column) {
  _VARIANT* cell = row->GetData(column);
  return cell->type == _VARIANT::VT_STRING ? cell->pStr : nullptr;
}

// Loads a table exactly as the game does; explains a failure.
bool LoadTable(const std::string& path, CScriptAdapterCSV& csv) {
  // After a failed load the file is read a second time just to find the reason. DecodedText speaks
  // up itself when the file cannot be read or deciphered; what is then left is a line that is too
  // long, told by GetFailedLine, or a missing header.
  if (csv.LoadScript(path.c_str())) return true;
  std::string text;
  if (!DecodedText(path, text)) return false;
  if (csv.GetFailedLine() > 0) {
    Fail(path + ": line " + std::to_string(csv.GetFailedLine()) + " is longer than " +
         std::to_string(CScriptAdapterCSV::kLineCapacity - 2) +
         " characters; the game cannot load the table");
  } else {
    Fail(path + ": has no header line (only comments or empty lines); the game cannot load the table");
  }
  return false;
}

// Checks one cell of a read row; `where` names the row.
void CheckCell(const Column& column, const char* text, const std::string& where, Report& report) {
  std::string at = where + ", column " + column.name;
  switch (column.type) {
    case CellType::Int: {
      bool clamped = false;
      if (!text || !*text) {
        // An empty number is a problem because the row is still used, with 0 in that place. An
        // empty text is merely a warning, and an empty reward cell passes without a word.
        report.Problem(at + ": empty, reads as 0");
      } else if (!IsWholeNumber(text, &clamped)) {
        // The message shows what CVariant::ParseInt makes of the text, the same call CheckTable
        // uses for its keys, so the author sees the value that takes effect.
        report.Problem(at + ": " + Quote(text) + " is not a number, reads as " +
                       std::to_string(CVariant::ParseInt(text)));
      } else if (clamped) {
        report.Problem(at + ": " + Quote(text) + " is beyond the 32-bit range, reads as " +
                       std::to_string(CVariant::ParseInt(text)));
      }
      break;
    }
    case CellType::Text:
      if (!text || !*text) report.Warn(at + ": empty");
      break;
    case CellType::RewardList:
    case CellType::GoodsPair: {
      if (!text || !*text) break;
      std::vector<std::string> items;
      if (column.type == CellType::RewardList) {
        // A reward list may hold several pairs: "3=10+5=2" is split at the plus into "3=10" and
        // "5=2", and each is then split at its equals sign into id and count.
        CStringUtil::ToStrKenize(text, "+", items);
      } else {
        // A goods column holds one pair and is not split at a plus. The text "3=10+5=2" stays
        // whole here, gives the three pieces "3", "10+5" and "2" below, and is reported.
        items.push_back(text);
      }
      for (const std::string& item : items) {
        std::vector<std::string> pieces;
        CStringUtil::ToStrKenize(item.c_str(), "=", pieces);
        if (pieces.size() != 2) {
          report.Problem(at + ": " + Quote(item.c_str()) + " is not goods id=count; it is skipped");
          continue;
        }
        for (const std::string& piece : pieces) {
          if (!IsWholeNumber(piece.c_str())) {
            report.Problem(at + ": " + Quote(piece.c_str()) + " in " + Quote(item.c_str()) +
                           " is not a number, reads as " + std::to_string(CVariant::ParseInt(piece.c_str())));
          }
        }
      }
      break;
    }
  }
}

// The result tells just whether the file could be read and loaded. What is wrong inside it goes
// into `report`, and RunCheck makes the exit status out of both.
int CheckTable(Kind kind, const std::string& path, Report& report) {
  std::string text;
  if (!DecodedText(path, text)) return kExitProblem;
  // The text is checked before the table is loaded, so the cause is on the screen even when
  // loading then fails. A large LF-only file, for one, is a single line that may be too long to
  // load.
  CheckLineEnds(text, true, report);
  CheckIsText(text, report);
  CScriptAdapterCSV csv;
  if (!LoadTable(path, csv)) return kExitProblem;

  CScriptAdapterCSVRow& header = csv.GetHeader();
  std::string names;
  for (int i = 0; i < header.Size(); ++i) names += std::string(i ? ", " : "") + Str(CellText(&header, i));
  report.Note("header (line " + std::to_string(csv.GetHeaderLine()) + "): " + names);
  // A header that fills the row exactly looks the same as one that was cut there, so both get the
  // warning.
  if (header.Size() == CScriptAdapterCSVRow::kMaxCells) {
    report.Warn("the header has " + std::to_string(CScriptAdapterCSVRow::kMaxCells) +
                " columns, the most a line can hold; columns after it are dropped");
  }

  std::vector<Column> columns = ColumnsOf(kind);
  // Runs parallel to `columns`: the place of each column in the file, or a negative number for a
  // missing one. Every use below has to test for that first.
  std::vector<int> index;
  for (const Column& c : columns) {
    int at = csv.FindPropName(c.name.c_str());
    index.push_back(at);
    if (at >= 0) continue;
    if (c.required) {
      report.Problem("column \"" + c.name + "\" is missing");
    } else {
      report.Warn("column \"" + c.name + "\" is missing; every row reads it as 0");
    }
  }

  int size = csv.Size();
  int read = 0;
  // Despite its name this holds the latest row seen with a key, because each repeat overwrites the
  // entry. With key 7 in rows 3, 5 and 9, row 5 is said to replace row 3, and row 9 to replace row
  // 5.
  std::map<int, int> firstRowOfKey;
  for (int i = 0; i < size; ++i) {
    ICSVIterator* row = csv.GetData(i)->pObj;
    std::string where = "row " + std::to_string(i) + " (line " + std::to_string(csv.GetRowLine(i)) + ")";
    // The test for empty columns has to come first: for a Csv table `index` is empty too, and
    // index[0] would read outside it.
    bool keyLooksLikeData = !columns.empty() && index[0] >= 0 && IsWholeNumber(CellText(row, index[0]));
    // This comes before the test for the last row, so in a table too short to hold data the last
    // row is reported as one of the leading rows.
    if (i < config_table::kFirstDataRow) {
      report.Note(where + ": skipped, one of the two rows before the data");
      if (kind != Kind::Csv && keyLooksLikeData) {
        report.Warn(where + ": looks like data (" + columns[0].name + " is a number) but is never read");
      }
      continue;
    }
    if (i == size - 1) {
      // A final CR LF leaves one more row with a single empty cell, and that row takes the place
      // of the one that is skipped. Without the CR LF the last row of real data stands there and
      // is lost, which is the problem reported below.
      bool emptyRow = row->Size() == 1 && CellText(row, 0) && !*CellText(row, 0);
      if (emptyRow) {
        report.Note(where + ": skipped, the empty row after the final CR LF");
      } else if (kind != Kind::Csv) {
        report.Problem(where + ": the last row is never read but holds data; end the file with CR LF");
      } else {
        report.Note(where + ": the last row (a loader of the game would skip it)");
      }
      continue;
    }
    ++read;
    // Needed as well as quick: a Csv table has no known columns, so the use of index[0] further
    // down would be out of range.
    if (kind == Kind::Csv) continue;
    std::string summary;
    for (size_t c = 0; c < columns.size(); ++c) {
      const char* cell = index[c] >= 0 ? CellText(row, index[c]) : nullptr;
      if (index[c] >= 0) CheckCell(columns[c], cell, where, report);
      if (c < 2 && index[c] >= 0) summary += std::string(c ? ", " : "") + columns[c].name + " " + Quote(cell);
    }
    report.Note(where + ": read: " + summary);
    if (index[0] >= 0) {
      // Keys are compared by their parsed value and not as text, so two cells written differently
      // that parse to one number count as a repeat.
      int key = CVariant::ParseInt(CellText(row, index[0]));
      auto seen = firstRowOfKey.find(key);
      if (seen != firstRowOfKey.end()) {
        report.Warn(where + ": " + columns[0].name + " " + std::to_string(key) +
                    " occurs again; this row replaces row " + std::to_string(seen->second));
      }
      firstRowOfKey[key] = i;
    }
  }
  if (read == 0)
    report.Warn(
        "no row is read: a table needs its header, two rows before the data, the data, and a final CR LF");

  if (kind == Kind::Level) {
    CLevelConfigLoader levels;
    CScriptAdapterCSV again;
    // The same path has just been loaded by LoadTable, so the answer is not tested. The targets
    // are then taken from the game's own loader and not from the cells, so they are the ones the
    // loader has kept.
    again.LoadScript(path.c_str());
    levels.OnFileLoad(basic_path(fs::path(path).filename().string()), &again, nullptr);
    std::vector<int> all;
    levels.GetAllLevels(all);
    // Each level is compared with the one before it in the list, so an empty table or one with a
    // single level has nothing to compare. The wording for gaps relies on GetAllLevels giving the
    // levels in ascending order.
    for (size_t i = 1; i < all.size(); ++i) {
      int prev = levels.GetLevelTarget(all[i - 1]), cur = levels.GetLevelTarget(all[i]);
      if (cur <= prev) {
        report.Warn("level " + std::to_string(all[i]) + " asks " + std::to_string(cur) +
                    " points, not more than level " + std::to_string(all[i - 1]) + " (" +
                    std::to_string(prev) + "); targets are running totals of the score");
      }
      if (all[i] != all[i - 1] + 1) {
        // With levels 4 and 6 this reads "level 5 is"; with 4 and 8 it reads "levels 5 to 7 are".
        std::string gap = all[i] == all[i - 1] + 2 ? "level " + std::to_string(all[i - 1] + 1) + " is"
                                                   : "levels " + std::to_string(all[i - 1] + 1) + " to " +
                                                         std::to_string(all[i] - 1) + " are";
        report.Warn(gap + " missing; the game works such targets out from the greatest one");
      }
    }
  }
  report.Note(std::to_string(read) + " of " + std::to_string(size) + " rows read");
  // Also the answer when problems were found, as those are counted in the report.
  return kExitOk;
}

// [SECTION] check: config.ini

// The board's side: its grid and the save file's board record are fixed at this size.
constexpr int kBoardSide = 10;

// `integer` tells which type the value must have; `def` has a meaning for integers alone, and an
// address that is not set has no substitute.
struct ConfigKey {
  const char* section;
  const char* key;
  bool integer;
  int def;
  const char* meaning;
};
// CheckConfig, KnownKey and ConfigJson all work from this list, so a new row is checked, accepted
// as known and shown without further change.
const ConfigKey kConfigKeys[] = {
    {"FIGHT", "FIGHT_COORD_WIDTH", true, 10, "board columns"},
    {"FIGHT", "FIGHT_COORD_HEIGHT", true, 10, "board rows"},
    {"FIGHT", "FIGHT_GOOD_COLOR_PRICE", true, 5, "coins to change one star's colour"},
    {"FIGHT", "FIGHT_GOOD_COLOR_CHANGE", true, 5, "coins a reshuffle of the board costs (despite its name)"},
    {"FIGHT", "FIGHT_GOOD_AD_COIN", true, 5, "coins for a watched reward video"},
    {"SYSTEM", "SERVER_IP_TIME", false, 0, "address of the HTTP time service"},
    {"SYSTEM", "SERVER_IP_PRIVACY", false, 0, "address of the privacy page"},
};

// Section and key must both match, letter case included; a known key under the wrong section
// answers null and is reported as no setting.
const ConfigKey* KnownKey(const std::string& section, const std::string& key) {
  for (const ConfigKey& k : kConfigKeys) {
    if (section == k.section && key == k.key) return &k;
  }
  return nullptr;
}

// Goes through DecodedText, so an enciphered file is handed to the reader as plain text. Either
// failure has been printed by the time this answers false.
bool ReadConfig(const std::string& path, CIniReader& ini) {
  std::string text;
  if (!DecodedText(path, text)) return false;
  if (!ini.ReadMemory(text.data(), static_cast<int>(text.size()))) {
    Fail(path + ": cannot be read");
    return false;
  }
  return true;
}

int CheckConfig(const std::string& path, Report& report) {
  std::string text;
  if (!DecodedText(path, text)) return kExitProblem;
  CheckLineEnds(text, false, report);
  CheckIsText(text, report);
  CIniReader ini(GetCipherKey());
  if (!ReadConfig(path, ini)) return kExitProblem;
  for (int line : ini.GetIgnoredLines()) {
    report.Warn("line " + std::to_string(line) +
                " is ignored (neither a [section], a key = value line after one, nor a comment)");
  }
  for (const ConfigKey& k : kConfigKeys) {
    std::string name = std::string(k.section) + "/" + k.key;
    const auto& sections = ini.GetSections();
    auto s = sections.find(k.section);
    // Points into the map inside `ini` and stays null when the section or the key is missing. The
    // branches below test for null first, and the later ones rely on that.
    const SDataContent* v = nullptr;
    if (s != sections.end()) {
      auto it = s->second.find(k.key);
      if (it != s->second.end()) v = &it->second;
    }
    if (!v) {
      report.Note(
          name + ": not set; " +
          (k.integer ? "the game uses " + std::to_string(k.def) : std::string("the feature stays off")));
    } else if (k.integer && v->type != SDataContent::kInteger) {
      // A value of the wrong type does not stop the game: an integer setting falls back to its
      // default, and an address that is a bare number leaves its feature off.
      report.Problem(name + " = " + Quote(v->text.c_str()) + " is not a whole number (digits only, at most " +
                     std::to_string(INT_MAX) + "); the game uses " + std::to_string(k.def));
    } else if (!k.integer && v->type != SDataContent::kText) {
      report.Problem(name + " = " + std::to_string(v->nValue) +
                     " is a number, not an address; the feature stays off");
    } else if (!k.integer && v->text.compare(0, 7, "http://") != 0 &&
               v->text.compare(0, 8, "https://") != 0) {
      report.Problem(name + " = " + Quote(v->text.c_str()) + " is not an http:// or https:// address");
    } else {
      report.Note(name + " = " + (k.integer ? std::to_string(v->nValue) : v->text) + " (" + k.meaning + ")");
      // The first 11 characters are common to FIGHT_COORD_WIDTH and FIGHT_COORD_HEIGHT, so the
      // limits of the board apply to these two and not to the prices.
      if (k.integer && std::strncmp(k.key, "FIGHT_COORD", 11) == 0) {
        if (v->nValue == 0) report.Warn(name + " is 0: the board has no cells");
        // The grid and the save file's board record are ten by ten; a larger setting
        // would name cells that exist nowhere.
        if (v->nValue > kBoardSide)
          report.Warn(name + " = " + std::to_string(v->nValue) +
                      " is larger than the board: the game holds it to " + std::to_string(kBoardSide) +
                      " (the board is " + std::to_string(kBoardSide) + " x " + std::to_string(kBoardSide) +
                      ")");
      }
    }
  }
  // The loop above starts from the known settings; this one starts from what the file holds. A
  // misspelt key therefore shows up twice: its right name as not set above, and the wrong one
  // here.
  for (const auto& section : ini.GetSections()) {
    for (const auto& entry : section.second) {
      if (!KnownKey(section.first, entry.first)) {
        report.Warn("[" + section.first + "] " + entry.first + " is not a setting the game reads");
      }
    }
  }
  return kExitOk;
}

// [SECTION] show: tables and config.ini as JSON or text

json TableJson(Kind kind, const std::string& path, CScriptAdapterCSV& csv) {
  // Expects a table that LoadTable has loaded. The known kinds pass through the game's loader, so
  // the result holds what the loader kept and not the rows of the file. PrintTable reads the
  // member names set here, so the two must change together.
  basic_path name(fs::path(path).filename().string());
  json out = json::object();
  out["file"] = path;
  out["kind"] = Info(kind).option;
  switch (kind) {
    case Kind::Level: {
      CLevelConfigLoader levels;
      levels.OnFileLoad(name, &csv, nullptr);
      std::vector<int> all;
      levels.GetAllLevels(all);
      json rows = json::array();
      for (int level : all) rows.push_back({{"level", level}, {"target", levels.GetLevelTarget(level)}});
      out["levels"] = rows;
      out["step_beyond_table"] = CLevelConfigLoader::kTargetStep;
      break;
    }
    case Kind::Goods: {
      CGoodDataLoader goods;
      goods.OnFileLoad(name, &csv, nullptr);
      std::vector<int> ids;
      goods.GetAllPackGoods(ids);
      json rows = json::array();
      for (int id : ids) {
        // `g` is used without a test for null, which relies on GetGoodData knowing each id that
        // GetAllPackGoods has listed. The sign-in case below leans on its own loader in the same
        // way.
        const sGoodData* g = goods.GetGoodData(id);
        rows.push_back(
            {{"goodid", id}, {"name", g->name}, {"englishName", g->englishName}, {"icon", g->icon}});
      }
      out["goods"] = rows;
      break;
    }
    case Kind::Register: {
      CRegisterConfigLoader signIn;
      signIn.OnFileLoad(name, &csv, nullptr);
      std::vector<int> ids;
      signIn.GetAllRegister(ids);
      json rows = json::array();
      for (int id : ids) {
        const sRegisterData* r = signIn.GetRegisterConfig(id);
        json rewards = json::array();
        for (const sRegisterReward& w : r->rewards)
          rewards.push_back({{"goodid", w.goodId}, {"count", w.count}});
        rows.push_back({{"id", id}, {"rewards", rewards}, {"icon", r->icon}});
      }
      out["days"] = rows;
      break;
    }
    case Kind::Rewards: {
      CCommonRewardConfig bundles;
      bundles.OnFileLoad(name, &csv, nullptr);
      std::vector<int> ids;
      bundles.GetAllRewardIds(ids);
      json rows = json::array();
      for (int id : ids) {
        std::vector<sRewardNodeInfo> info;
        bundles.GetRewardInfo(id, info);
        json entries = json::array();
        for (const sRewardNodeInfo& e : info) entries.push_back({{"goodid", e.id}, {"count", e.value}});
        rows.push_back({{"rewardid", id}, {"entries", entries}});
      }
      out["bundles"] = rows;
      break;
    }
    // With no loader to ask, every row is given as it stands, the two before the data and the last
    // one included.
    default: {
      json header = json::array();
      for (int i = 0; i < csv.GetHeader().Size(); ++i) header.push_back(Str(CellText(&csv.GetHeader(), i)));
      json rows = json::array();
      for (int i = 0; i < csv.Size(); ++i) {
        ICSVIterator* row = csv.GetData(i)->pObj;
        json cells = json::array();
        for (int c = 0; c < row->Size(); ++c) cells.push_back(Str(CellText(row, c)));
        rows.push_back(cells);
      }
      out["header"] = header;
      out["rows"] = rows;
    }
  }
  return out;
}

// Gives two views of one file: "sections" holds what is written in it, and "as_the_game_reads_it"
// holds the known settings with defaults filled in. A missing FIGHT_COORD_WIDTH is absent from the
// first and handed to getInt with default 10 for the second.
json ConfigJson(const std::string& path, const CIniReader& ini) {
  // A json object keeps its keys sorted, so sections and keys come out in alphabetical order and
  // not in that of the file.
  json sections = json::object();
  for (const auto& section : ini.GetSections()) {
    json keys = json::object();
    for (const auto& entry : section.second) {
      if (entry.second.type == SDataContent::kInteger) {
        keys[entry.first] = entry.second.nValue;
      } else {
        keys[entry.first] = entry.second.text;
      }
    }
    sections[section.first] = keys;
  }
  json out = {{"file", path}, {"kind", "config"}, {"sections", sections}};
  json effective = json::object();
  for (const ConfigKey& k : kConfigKeys) {
    std::string name = std::string(k.section) + "/" + k.key;
    if (k.integer) {
      effective[name] = ini.getInt(k.section, k.key, k.def);
    } else {
      const char* v = ini.getString(k.section, k.key);
      // An address that is not set becomes a JSON null, which RunShow prints as "(not set)"; an
      // empty string would look like a value.
      effective[name] = v ? json(v) : json(nullptr);
    }
  }
  out["as_the_game_reads_it"] = effective;
  return out;
}

// Plain text, one line per record. JSON strings are printed without their quotes.
std::string Plain(const json& v) {
  // dump() would put quotes and escapes around a string, so strings are taken out as they are and
  // the other types go through dump().
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// Prints from the JSON and not from the loaders, so text and --json show the same data. `t` is
// const, and reading a missing member of a const json is undefined, so `kind` must be the one
// TableJson was called with.
void PrintTable(Kind kind, const json& t) {
  switch (kind) {
    case Kind::Level:
      std::printf("%-6s %10s\n", "level", "target");
      for (const json& r : t["levels"])
        std::printf("%-6d %10d\n", r["level"].get<int>(), r["target"].get<int>());
      std::printf("beyond the table: %d more points a level\n", t["step_beyond_table"].get<int>());
      break;
    case Kind::Goods:
      std::printf("%-8s %-20s %-20s %s\n", "goodid", "name", "englishName", "icon");
      for (const json& r : t["goods"]) {
        std::printf("%-8d %-20s %-20s %s\n", r["goodid"].get<int>(), Plain(r["name"]).c_str(),
                    Plain(r["englishName"]).c_str(), Plain(r["icon"]).c_str());
      }
      break;
    case Kind::Register:
      std::printf("%-4s %-30s %s\n", "id", "rewards", "icon");
      for (const json& r : t["days"]) {
        std::string rewards;
        for (const json& w : r["rewards"]) {
          // The count is put before the goods id, the reverse of the cell: "3=10" is printed as
          // "10 of 3".
          rewards += (rewards.empty() ? "" : ", ") + std::to_string(w["count"].get<int>()) + " of " +
                     std::to_string(w["goodid"].get<int>());
        }
        std::printf("%-4d %-30s %s\n", r["id"].get<int>(), rewards.empty() ? "(none)" : rewards.c_str(),
                    Plain(r["icon"]).c_str());
      }
      break;
    case Kind::Rewards:
      std::printf("%-8s %s\n", "rewardid", "entries (in granting order)");
      for (const json& r : t["bundles"]) {
        std::string entries;
        for (const json& e : r["entries"]) {
          entries += (entries.empty() ? "" : ", ") + std::to_string(e["count"].get<int>()) + " of " +
                     std::to_string(e["goodid"].get<int>());
        }
        std::printf("%-8d %s\n", r["rewardid"].get<int>(), entries.empty() ? "(empty)" : entries.c_str());
      }
      break;
    // In practice the Csv layout: RunShow prints the configuration itself and returns early for
    // Unknown.
    default: {
      std::string header;
      for (const json& h : t["header"]) header += (header.empty() ? "" : " | ") + Plain(h);
      std::printf("header: %s\n", header.c_str());
      // Counts from 0 over all rows, so the numbers agree with the rows named by the check
      // command.
      int i = 0;
      for (const json& row : t["rows"]) {
        std::string cells;
        for (const json& c : row) cells += (cells.empty() ? "" : " | ") + Plain(c);
        std::printf("row %d: %s\n", i++, cells.c_str());
      }
    }
  }
}

}  // namespace

// [SECTION] The commands

int RunCheck(const Options& options) {
  // The status can only get worse: a file that fails sets it, the remaining files are still
  // checked, and no later success resets it.
  int status = kExitOk;
  for (const std::string& arg : options.files) {
    std::string path = ResolvePath(arg);
    if (path.empty()) {
      status = kExitProblem;
      continue;
    }
    Kind kind = KindOf(options, path);
    if (kind == Kind::Unknown) {
      if (!options.kind.empty()) {
        Fail("unknown kind " + options.kind + " (level, goods, register, rewards, config, csv)");
        // A wrong --as name holds for all the files, so the run ends here. A file name that tells
        // nothing concerns that file alone, and the loop goes on.
        return kExitUsage;
      }
      Fail(path + ": cannot tell which table this is; name it with --as");
      status = kExitProblem;
      continue;
    }
    std::printf("%s (%s)\n", path.c_str(), Info(kind).title);
    // A new report for each file, so that the counts in its closing line start from zero.
    Report report(options.quiet);
    int result = kind == Kind::Config ? CheckConfig(path, report) : CheckTable(kind, path, report);
    // The file could not be read or loaded and the reason is on stderr, so it gets no closing line
    // with counts.
    if (result != kExitOk) {
      status = kExitProblem;
      continue;
    }
    if (report.Problems() > 0) status = kExitProblem;
    std::printf("  %s: %d problem%s, %d warning%s\n", report.Problems() ? "FAILED" : "OK", report.Problems(),
                report.Problems() == 1 ? "" : "s", report.Warnings(), report.Warnings() == 1 ? "" : "s");
  }
  return status;
}

int RunShow(const Options& options) {
  // Takes the first name alone; the caller must make sure that there is one.
  std::string path = ResolvePath(options.files[0]);
  if (path.empty()) return kExitProblem;
  Kind kind = KindOf(options, path);
  if (kind == Kind::Unknown) {
    if (!options.kind.empty()) {
      Fail("unknown kind " + options.kind + " (level, goods, register, rewards, config, csv)");
      return kExitUsage;
    }
    Fail(path + ": cannot tell which table this is; name it with --as");
    return kExitProblem;
  }
  // The configuration has its own reader and no rows, so it is handled to the end here and does
  // not reach TableJson.
  if (kind == Kind::Config) {
    CIniReader ini(GetCipherKey());
    if (!ReadConfig(path, ini)) return kExitProblem;
    json out = ConfigJson(path, ini);
    if (options.json) {
      std::printf("%s\n", out.dump(2).c_str());
      return kExitOk;
    }
    for (const auto& section : out["sections"].items()) {
      std::printf("[%s]\n", section.key().c_str());
      for (const auto& entry : section.value().items()) {
        // The type is printed because the value alone does not show it: an integer setting stored
        // as text would not be used by the game.
        std::printf("%s = %s (%s)\n", entry.key().c_str(), Plain(entry.value()).c_str(),
                    entry.value().is_number() ? "integer" : "text");
      }
    }
    std::printf("\nas the game reads it:\n");
    for (const auto& entry : out["as_the_game_reads_it"].items()) {
      // The string made by Plain is a temporary, but it lives until the whole printf call is done,
      // so the pointer is still good while it prints.
      std::printf("  %s = %s\n", entry.key().c_str(),
                  entry.value().is_null() ? "(not set)" : Plain(entry.value()).c_str());
    }
    return kExitOk;
  }
  CScriptAdapterCSV csv;
  if (!LoadTable(path, csv)) return kExitProblem;
  // The JSON is built for the text output too. Nothing is judged on this path: once the table
  // loads, the answer is kExitOk, whatever its cells hold.
  json out = TableJson(kind, path, csv);
  if (options.json) {
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    PrintTable(kind, out);
  }
  return kExitOk;
}

}  // namespace glimmer_data
