// The level table ("LevelData.csv"): the target score of every level. The score carries over
// from level to level, so targets are running totals. Levels beyond the table grow by 4500
// points a level from the row with the greatest target. Owns its level records.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "config/ConfigTable.h"
#include "config/Inte.h"
#include "data/ScriptLoadSink.h"

// One row of the level table.
struct sLevelData {
  int level = 0;
  inte target;
};

class ILevelConfigLoader {
 public:
  // The score needed to pass `level`.
  virtual int GetLevelTarget(int level) = 0;
  // The first level, in ascending order, whose target is greater than `score`; 1024 when
  // every target is at most the score.
  virtual int GetLevel(int score) = 0;

 protected:
  virtual ~ILevelConfigLoader() = default;
};

class CLevelConfigLoader : public IScriptLoadSink, public ILevelConfigLoader {
 public:
  static constexpr const char* kFileName = "LevelData.csv";
  // Points a level beyond the table adds.
  static constexpr int kTargetStep = 4500;
  // GetLevel's answer when the score has passed every level of the table.
  static constexpr int kBeyondTable = 1024;

  CLevelConfigLoader() = default;
  ~CLevelConfigLoader() override;

  bool OnFileLoad(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  bool OnFileUpdate(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  int GetLevelTarget(int level) override;
  int GetLevel(int score) override;

  bool Create();
  void Close();
  void Clear();
  // Asks the hub's script loader for the file; true when there is no loader.
  bool LoadConfig();

  // Every level number of the table, ascending; answers the count.
  int GetAllLevels(std::vector<int>& out) const;
  // What the loader made of the last table it was handed: its data rows and those it could
  // not read in whole or in part.
  const STableReport& GetReport() const { return m_Report; }

 private:
  std::map<int, std::unique_ptr<sLevelData>> m_Levels;
  STableReport m_Report;
};
