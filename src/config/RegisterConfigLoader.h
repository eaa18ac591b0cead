// The daily sign-in table ("Register.csv"): the rewards of each sign-in day. Owns its records.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigTable.h"
#include "data/ScriptLoadSink.h"

// One reward of a sign-in day: a count of one goods id.
struct sRegisterReward {
  int goodId = 0;
  int count = 0;
};

// One row of the sign-in table.
struct sRegisterData {
  int id = 0;  // the sign-in day
  std::vector<sRegisterReward> rewards;
  std::string icon;
};

class IRegisterConfigLoader {
 public:
  // The record of a sign-in day, or null.
  virtual const sRegisterData* GetRegisterConfig(int id) = 0;
  // Empties `out`, fills it with every id ascending, answers the count.
  virtual int GetAllRegister(std::vector<int>& out) = 0;

 protected:
  virtual ~IRegisterConfigLoader() = default;
};

class CRegisterConfigLoader : public IScriptLoadSink, public IRegisterConfigLoader {
 public:
  static constexpr const char* kFileName = "Register.csv";

  CRegisterConfigLoader() = default;
  ~CRegisterConfigLoader() override;

  bool OnFileLoad(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  bool OnFileUpdate(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  const sRegisterData* GetRegisterConfig(int id) override;
  int GetAllRegister(std::vector<int>& out) override;

  bool Create();
  void Close();
  void Clear();
  bool LoadConfig();

  // The rewards of a reward list text: items separated by "+", each a goods id and a count
  // separated by "="; an item that does not give exactly two numbers is skipped.
  static std::vector<sRegisterReward> ParseRewards(const char* text);
  // True when ParseRewards reads every item of the text as written: each is a goods id and a
  // count, both whole numbers.
  static bool IsRewardList(const char* text);
  // What the loader made of the last table it was handed: its data rows and those it could
  // not read in whole or in part.
  const STableReport& GetReport() const { return m_Report; }

 private:
  std::map<int, std::unique_ptr<sRegisterData>> m_Entries;
  STableReport m_Report;
};
