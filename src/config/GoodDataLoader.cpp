/*
 * Keeps one heap record per goods id, filled from the rows that OnFileLoad receives as the script
 * loader's sink. Lookups hand out pointers to these records rather than copies, and the id lists
 * come from the map's keys. A reload drops the old records before it reads the new rows.
 */
#include "config/GoodDataLoader.h"

#include "config/ConfigTable.h"

namespace {

std::string TextOf(ICSVIterator* row, const char* column) {
  const char* text = CVariant(row->GetData(column));
  return text ? std::string(text) : std::string();
}

}  // namespace

CGoodDataLoader::~CGoodDataLoader() {
  config_table::Forget(kFileName, this);
}

void CGoodDataLoader::Clear() {
  m_Goods.clear();
}

bool CGoodDataLoader::LoadConfig() {
  return config_table::Load(kFileName, this);
}

// Clear, or a load that brings a table, frees the record behind this pointer, so look it up again
// rather than keep it.
const sGoodData* CGoodDataLoader::GetGoodData(int goodId) {
  auto it = m_Goods.find(goodId);
  return it == m_Goods.end() ? nullptr : it->second.get();
}

int CGoodDataLoader::GetAllPackGoods(std::vector<int>& out) {
  out.clear();
  for (const auto& entry : m_Goods) out.push_back(entry.first);
  return static_cast<int>(out.size());
}

int CGoodDataLoader::GetAllTakeGoods(std::vector<int>& out) {
  return GetAllPackGoods(out);
}

bool CGoodDataLoader::OnFileLoad(const basic_path&, ICSVIterator* table, tinyxml2::XMLDocument*) {
  // Tested before Clear, so a load without a table leaves the current records in place.
  if (!table) return false;
  Clear();
  config_table::ForEachDataRow(table, m_Report, [this](ICSVIterator* row, int) {
    const bool whole = config_table::IsNumberCell(row, "goodid") && config_table::CellText(row, "name") &&
                       config_table::CellText(row, "englishName") && config_table::CellText(row, "icon");
    auto record = std::make_unique<sGoodData>();
    record->goodId = CVariant(row->GetData("goodid"));
    record->name = TextOf(row, "name");
    record->englishName = TextOf(row, "englishName");
    record->icon = TextOf(row, "icon");
    int id = record->goodId;
    // A repeated id replaces the earlier record, which is freed here.
    m_Goods[id] = std::move(record);
    return whole;
  });
  return true;
}

bool CGoodDataLoader::OnFileUpdate(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) {
  return OnFileLoad(path, table, doc);
}
