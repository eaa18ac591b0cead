#include "config/LevelConfigLoader.h"

#include <climits>
#include <cstdint>

#include "config/ConfigTable.h"

namespace {

int ClampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

CLevelConfigLoader::~CLevelConfigLoader() {
  config_table::Forget(kFileName, this);
}

bool CLevelConfigLoader::Create() {
  Clear();
  return true;
}

void CLevelConfigLoader::Close() {
  Clear();
}

void CLevelConfigLoader::Clear() {
  m_Levels.clear();
}

bool CLevelConfigLoader::LoadConfig() {
  return config_table::Load(kFileName, this);
}

bool CLevelConfigLoader::OnFileLoad(const basic_path&, ICSVIterator* table, tinyxml2::XMLDocument*) {
  Clear();
  if (!table) return false;
  config_table::ForEachDataRow(table, m_Report, [this](ICSVIterator* row, int) {
    const bool whole = config_table::IsNumberCell(row, "Level") && config_table::IsNumberCell(row, "Grade");
    auto record = std::make_unique<sLevelData>();
    record->level = CVariant(row->GetData("Level"));
    record->target.SetNum(CVariant(row->GetData("Grade")));
    int level = record->level;
    m_Levels[level] = std::move(record);
    return whole;
  });
  return true;
}

bool CLevelConfigLoader::OnFileUpdate(const basic_path& path, ICSVIterator* table,
                                      tinyxml2::XMLDocument* doc) {
  return OnFileLoad(path, table, doc);
}

int CLevelConfigLoader::GetLevelTarget(int level) {
  auto it = m_Levels.find(level);
  if (it != m_Levels.end()) return it->second->target.GetNum();
  // Beyond the table, targets grow from the row with the greatest target (the lowest level
  // among equal targets). Without any row they grow from level 0 at 0 points, so a game whose
  // table is missing still asks 4500 points a level (the same growth as beyond the table)
  // and stays playable, instead of passing every level at once. Targets that would leave
  // the 32-bit range are held at its limits.
  int baseLevel = 0;
  int baseTarget = 0;
  bool found = false;
  for (const auto& entry : m_Levels) {
    int target = entry.second->target.GetNum();
    // The flag lets the first row become the base even when its target is 0, which is not greater
    // than the starting value.
    if (!found || target > baseTarget) {
      found = true;
      baseLevel = entry.first;
      baseTarget = target;
    }
  }
  // Widened to 64 bits before subtracting, so extreme levels do not overflow and are clamped
  // instead. With the greatest target 30000 at level 10, level 12 asks 2 * 4500 + 30000 = 39000.
  int64_t target = (static_cast<int64_t>(level) - baseLevel) * kTargetStep + baseTarget;
  return ClampToInt(target);
}

int CLevelConfigLoader::GetLevel(int score) {
  for (const auto& entry : m_Levels) {
    // Goes through the levels in ascending order and stops at the first target above the score;
    // reaching a target exactly moves on. With targets 1000 and 3000 for levels 1 and 2, score 999
    // gives 1, 1000 gives 2 and 3000 gives kBeyondTable.
    if (entry.second->target.GetNum() > score) return entry.first;
  }
  return kBeyondTable;
}

int CLevelConfigLoader::GetAllLevels(std::vector<int>& out) const {
  out.clear();
  for (const auto& entry : m_Levels) out.push_back(entry.first);
  return static_cast<int>(out.size());
}
