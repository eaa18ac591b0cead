/*
 * Runs one rule file through the reader and loader class that the game uses for it, and copies
 * their counts into the result. CheckRuleFile picks the loader by the plain file name, and
 * CheckTable feeds a temporary one, so the records of the game's own loaders are not touched. A
 * known name whose file cannot be read still answers true; its empty `file` then makes Whole()
 * false.
 */
#include "config/RuleFileCheck.h"

#include <memory>

#include "config/CommonRewardConfig.h"
#include "config/GoodDataLoader.h"
#include "config/LevelConfigLoader.h"
#include "config/RegisterConfigLoader.h"
#include "data/IniReader.h"
#include "data/ScriptAdapterCSV.h"
#include "data/ScriptLoader.h"

namespace {

// Hands the table file to a loader of its own, as the data center's would get it.
template <typename Loader>
void CheckTable(const std::string& path, SRuleFileCheck& out) {
  // The table is ended through Release, hence the deleter; unique_ptr does not call it for a null
  // table.
  std::unique_ptr<CScriptAdapterCSV, void (*)(CScriptAdapterCSV*)> table(
      CScriptLoader::ReadCSVTable(basic_path(path)), [](CScriptAdapterCSV* t) { t->Release(); });
  if (!table) return;
  out.file = table->GetReadPath();
  out.text = table->IsText();
  Loader loader;
  // Called directly rather than through LoadConfig, which would ask the hub's loader for the file.
  // It fills the report, so the counts are read afterwards.
  loader.OnFileLoad(basic_path(Loader::kFileName), table.get(), nullptr);
  out.rows = loader.GetReport().rows;
  out.unreadable = loader.GetReport().unreadable;
}

}  // namespace

bool CheckRuleFile(const std::string& folder, const std::string& name, SRuleFileCheck& out) {
  // Reset first, so a reused `out` keeps nothing from an earlier check, even for an unknown name.
  out = SRuleFileCheck();
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  if (name == CLevelConfigLoader::kFileName) {
    CheckTable<CLevelConfigLoader>(path, out);
  } else if (name == CGoodDataLoader::kFileName) {
    CheckTable<CGoodDataLoader>(path, out);
  } else if (name == CRegisterConfigLoader::kFileName) {
    CheckTable<CRegisterConfigLoader>(path, out);
  } else if (name == CCommonRewardConfig::kFileName) {
    CheckTable<CCommonRewardConfig>(path, out);
  } else if (name == "config.ini") {
    out.config = true;
    CIniReader ini;
    if (!ini.ReadFile(basic_path(path))) return true;
    out.file = ini.GetReadPath();
    out.text = ini.IsText();
    out.rows = ini.GetSettingLines();
    out.unreadable = static_cast<int>(ini.GetIgnoredLines().size());
    // A file cut off inside its last line can still parse, so the missing line end is taken as the
    // sign.
    out.cutShort = !ini.EndsWithLineEnd();
  } else {
    return false;
  }
  return true;
}
