// The reward bundle table ("CommonRewards.csv"): numbered bundles, each an ordered list of
// goods with counts, which the reward window shows and which can be granted to the player.
// Owns its entries.
//
// Granting goes through one grant function, installed by whoever owns the player's goods
// (the pack part): it adds `count` of `goodId` to the player's pack. Until one is installed
// nothing can be granted and every grant answers false.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "config/ConfigTable.h"
#include "config/GoodsDefine.h"
#include "data/ScriptLoadSink.h"

// Adds `count` of `goodId` to the player's pack; true when it was added.
using RewardGrantFn = std::function<bool(int goodId, int count)>;

// Installs the grant function and answers the previous one (an empty function uninstalls).
RewardGrantFn SetRewardGrantFn(RewardGrantFn fn);

// The plain copy of a bundle entry handed to callers.
struct sRewardNodeInfo {
  int id = 0;     // goods id
  int value = 0;  // count
};

// One entry of a bundle: a count of one goods id.
class CRewardNode {
 public:
  CRewardNode(int id, int value) : m_nID(id), m_nValue(value) {}
  virtual ~CRewardNode() = default;

  virtual void Release() { delete this; }
  virtual int GetID() const { return m_nID; }
  virtual int GetValue() const { return m_nValue; }
  // Adds this entry to the player's pack through the grant function; false when none is
  // installed or it refused.
  virtual bool ExReward();

 private:
  int m_nID;
  int m_nValue;
};

class ICommonRewardConfig {
 public:
  // Empties `out` and fills it with the bundle's entries in order; answers their number, 0
  // for a reward id that is not in the table.
  virtual int GetRewardInfo(int rewardId, std::vector<sRewardNodeInfo>& out) = 0;
  // Grants every entry of the bundle in order; false for a reward id that is not in the table.
  virtual bool ExReward(int rewardId) = 0;

 protected:
  virtual ~ICommonRewardConfig() = default;
};

class CCommonRewardConfig : public IScriptLoadSink, public ICommonRewardConfig {
 public:
  static constexpr const char* kFileName = "CommonRewards.csv";
  // The good columns are "good1" to "good5".
  static constexpr int kGoodColumns = 5;

  CCommonRewardConfig() = default;
  ~CCommonRewardConfig() override;
  CCommonRewardConfig(const CCommonRewardConfig&) = delete;
  CCommonRewardConfig& operator=(const CCommonRewardConfig&) = delete;

  bool OnFileLoad(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  bool OnFileUpdate(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override;
  int GetRewardInfo(int rewardId, std::vector<sRewardNodeInfo>& out) override;
  bool ExReward(int rewardId) override;

  bool Create();
  void Close();
  void Clear();
  bool LoadConfig();

  // Every reward id of the table, ascending; answers the count.
  int GetAllRewardIds(std::vector<int>& out) const;
  // What the loader made of the last table it was handed: its data rows and those it could
  // not read in whole or in part.
  const STableReport& GetReport() const { return m_Report; }

 private:
  static void ReleaseList(std::vector<CRewardNode*>& list);
  // Whether a bundle's row reads as written: a whole-number id, coins and diamonds (a
  // missing column reads as 0, as the format allows) and every good column empty or a pair.
  static bool IsWholeBundle(ICSVIterator* row);

  std::map<int, std::vector<CRewardNode*>> m_Bundles;
  STableReport m_Report;
};
