// The goods catalogue ("GoodConfig.csv"): display texts and icon of every goods id that
// rewards and containers count. Owns its records; they stay until the table is destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigTable.h"
#include "config/GoodsDefine.h"
#include "data/ScriptLoadSink.h"

// One row of the goods table.
struct sGoodData {
  int goodId = 0;
  std::string name;
  std::string englishName;
  // The picture's file name, as the engine's texture loading finds it through the search paths.
  std::string icon;
};

class IGoodDataLoader {
 public:
  // The record of a goods id, or null.
  virtual const sGoodData* GetGoodData(int goodId) = 0;
  // Empties `out`, fills it with every goods id ascending, answers the count.
  virtual int GetAllPackGoods(std::vector<int>& out) = 0;
  // The same as GetAllPackGoods.
  virtual int GetAllTakeGoods(std::vector<int>& out) = 0;

 protected:
  virtual ~IGoodDataLoader() = default;
};

class CGoodDataLoader : public IGoodDataLoader, public IScriptLoadSink {
 public:
  static constexpr const char* kFileName = "GoodConfig.csv";

  CGoodDataLoader() = default;
  ~CGoodDataLoader() override;

  const sGoodData* GetGoodData(int goodId) override;
  int GetAllPackGoods(std::vector<int>& out) override;
  int GetAllTakeGoods(std::vector<int>& out) override;
  bool OnFileLoad(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  bool OnFileUpdate(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  // Keeps the records: they are needed until the table itself goes.
  void Close() {}
  void Clear();
  bool LoadConfig();
  // What the loader made of the last table it was handed: its data rows and those it could
  // not read in whole or in part.
  const STableReport& GetReport() const { return m_Report; }

 private:
  std::map<int, std::unique_ptr<sGoodData>> m_Goods;
  STableReport m_Report;
};
