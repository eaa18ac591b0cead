/*
 * Turns the rows of the table into records kept in a map by id, and answers lookups from that map.
 * LoadConfig names this object as the sink, and the parsed table then arrives through OnFileLoad,
 * which empties the map and refills it. The map owns the records, so a pointer from
 * GetRegisterConfig holds only until the next load, Clear or Close.
 */
#include "config/RegisterConfigLoader.h"

#include "config/ConfigTable.h"
#include "data/StringUtil.h"

CRegisterConfigLoader::~CRegisterConfigLoader() {
  config_table::Forget(kFileName, this);
}

bool CRegisterConfigLoader::Create() {
  Clear();
  return true;
}

void CRegisterConfigLoader::Close() {
  Clear();
}

void CRegisterConfigLoader::Clear() {
  m_Entries.clear();
}

bool CRegisterConfigLoader::LoadConfig() {
  return config_table::Load(kFileName, this);
}

std::vector<sRegisterReward> CRegisterConfigLoader::ParseRewards(const char* text) {
  std::vector<sRegisterReward> rewards;
  std::vector<std::string> items;
  std::vector<int> numbers;
  CStringUtil::ToStrKenize(text, "+", items);
  for (const std::string& item : items) {
    // "5=2+7+9=1" gives {5, 2} and {9, 1}: the item "7" yields one number, not two, and is passed
    // over.
    if (CStringUtil::ToIntKenize(item.c_str(), "=", numbers) != 2) continue;
    rewards.push_back({numbers[0], numbers[1]});
  }
  return rewards;
}

bool CRegisterConfigLoader::IsRewardList(const char* text) {
  // Stricter than ParseRewards: one bad item fails the whole text. The answer only feeds the
  // report and does not decide which rewards are kept.
  if (!text) return false;
  std::vector<std::string> items;
  CStringUtil::ToStrKenize(text, "+", items);
  for (const std::string& item : items)
    if (!config_table::IsGoodsPair(item.c_str())) return false;
  return true;
}

bool CRegisterConfigLoader::OnFileLoad(const basic_path&, ICSVIterator* table, tinyxml2::XMLDocument*) {
  // Emptied before the null check, so a load without a table leaves no records of an earlier one.
  Clear();
  if (!table) return false;
  config_table::ForEachDataRow(table, m_Report, [this](ICSVIterator* row, int) {
    // Judged apart from the reading below: a row that fails here is still stored with whatever
    // could be read from it.
    const bool whole = config_table::IsNumberCell(row, "Id") &&
                       IsRewardList(config_table::CellText(row, "goodId")) &&
                       config_table::CellText(row, "sIcon");
    auto record = std::make_unique<sRegisterData>();
    record->id = CVariant(row->GetData("Id"));
    record->rewards = ParseRewards(CVariant(row->GetData("goodId")));
    const char* icon = CVariant(row->GetData("sIcon"));
    // Building a std::string from a null pointer is undefined, so a null cell becomes an empty
    // name.
    record->icon = icon ? icon : "";
    int id = record->id;
    // A later row with the same id replaces the earlier record and frees it.
    m_Entries[id] = std::move(record);
    return whole;
  });
  return true;
}

bool CRegisterConfigLoader::OnFileUpdate(const basic_path& path, ICSVIterator* table,
                                         tinyxml2::XMLDocument* doc) {
  return OnFileLoad(path, table, doc);
}

const sRegisterData* CRegisterConfigLoader::GetRegisterConfig(int id) {
  auto it = m_Entries.find(id);
  return it == m_Entries.end() ? nullptr : it->second.get();
}

int CRegisterConfigLoader::GetAllRegister(std::vector<int>& out) {
  out.clear();
  for (const auto& entry : m_Entries) out.push_back(entry.first);
  return static_cast<int>(out.size());
}
