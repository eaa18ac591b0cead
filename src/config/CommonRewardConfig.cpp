/*
 * Turns table rows into bundles of goods and counts, keyed by reward id, and grants them through
 * one function shared by the whole process. LoadConfig passes the object to the script loader as a
 * sink, and OnFileLoad rebuilds the map from the table it receives. The lists own their nodes
 * through raw pointers, so they are emptied through ReleaseList. Lookups copy entries out as plain
 * values, and granting a bundle works from such a copy.
 */
#include "config/CommonRewardConfig.h"

#include <cstdio>
#include <utility>

#include "config/ConfigTable.h"
#include "data/StringUtil.h"

namespace {

RewardGrantFn& GrantFn() {
  static RewardGrantFn fn;
  return fn;
}

}  // namespace

RewardGrantFn SetRewardGrantFn(RewardGrantFn fn) {
  RewardGrantFn previous = std::move(GrantFn());
  GrantFn() = std::move(fn);
  return previous;
}

bool CRewardNode::ExReward() {
  // A copy, so that a grant function that replaces itself stays alive during its call.
  RewardGrantFn fn = GrantFn();
  return fn ? fn(m_nID, m_nValue) : false;
}

CCommonRewardConfig::~CCommonRewardConfig() {
  // Forget comes first, so that the sink is off the loader before its bundles go.
  config_table::Forget(kFileName, this);
  Clear();
}

bool CCommonRewardConfig::Create() {
  Clear();
  return true;
}

void CCommonRewardConfig::Close() {
  Clear();
}

void CCommonRewardConfig::ReleaseList(std::vector<CRewardNode*>& list) {
  for (CRewardNode* node : list) node->Release();
  list.clear();
}

void CCommonRewardConfig::Clear() {
  for (auto& entry : m_Bundles) ReleaseList(entry.second);
  m_Bundles.clear();
}

bool CCommonRewardConfig::LoadConfig() {
  return config_table::Load(kFileName, this);
}

bool CCommonRewardConfig::IsWholeBundle(ICSVIterator* row) {
  if (!config_table::IsNumberCell(row, "rewardid")) return false;
  for (const char* column : {"jinbi", "zuanshi"}) {
    const char* text = config_table::CellText(row, column);
    // A null text (no such column) passes, but an empty cell fails the row, since IsWholeNumber
    // wants at least one digit.
    if (text && !config_table::IsWholeNumber(text)) return false;
  }
  for (int k = 1; k <= kGoodColumns; ++k) {
    char column[16];
    std::snprintf(column, sizeof column, "good%d", k);
    const char* text = config_table::CellText(row, column);
    if (!text || (*text && !config_table::IsGoodsPair(text))) return false;
  }
  return true;
}

bool CCommonRewardConfig::OnFileLoad(const basic_path&, ICSVIterator* table, tinyxml2::XMLDocument*) {
  Clear();
  if (!table) return false;
  config_table::ForEachDataRow(table, m_Report, [this](ICSVIterator* row, int) {
    // Judged before the CVariant reads below, because reading a cell as a number replaces the text
    // this check needs.
    const bool whole = IsWholeBundle(row);
    std::vector<CRewardNode*> list;
    int coins = CVariant(row->GetData("jinbi"));
    int diamonds = CVariant(row->GetData("zuanshi"));
    // A zero adds no entry. Coins come first, then diamonds, then good1 to good5; callers see and
    // grant the entries in this order.
    if (coins != 0) list.push_back(new CRewardNode(GOODS_COIN, coins));
    if (diamonds != 0) list.push_back(new CRewardNode(GOODS_DIAMOND, diamonds));
    std::vector<int> numbers;
    for (int k = 1; k <= kGoodColumns; ++k) {
      char column[16];
      std::snprintf(column, sizeof column, "good%d", k);
      const char* text = CVariant(row->GetData(column));
      if (!text || !*text) continue;
      // "1000=50" gives two numbers and becomes 50 of goods 1000; text that yields any other count
      // of numbers adds no entry.
      if (CStringUtil::ToIntKenize(text, "=", numbers) == 2)
        list.push_back(new CRewardNode(numbers[0], numbers[1]));
    }
    int rewardId = CVariant(row->GetData("rewardid"));
    auto it = m_Bundles.find(rewardId);
    if (it != m_Bundles.end()) {
      // For a repeated reward id the last row wins; the old nodes are released first, as
      // overwriting their pointers would leak them.
      ReleaseList(it->second);
      it->second = std::move(list);
    } else {
      m_Bundles.emplace(rewardId, std::move(list));
    }
    return whole;
  });
  return true;
}

bool CCommonRewardConfig::OnFileUpdate(const basic_path& path, ICSVIterator* table,
                                       tinyxml2::XMLDocument* doc) {
  return OnFileLoad(path, table, doc);
}

int CCommonRewardConfig::GetRewardInfo(int rewardId, std::vector<sRewardNodeInfo>& out) {
  out.clear();
  auto it = m_Bundles.find(rewardId);
  if (it == m_Bundles.end()) return 0;
  for (const CRewardNode* node : it->second) out.push_back({node->GetID(), node->GetValue()});
  return static_cast<int>(out.size());
}

bool CCommonRewardConfig::ExReward(int rewardId) {
  auto it = m_Bundles.find(rewardId);
  if (it == m_Bundles.end()) return false;
  // A copy of the entries, so that a grant that reloads the table cannot pull the list away.
  std::vector<sRewardNodeInfo> entries;
  GetRewardInfo(rewardId, entries);
  // A refused entry neither stops the later ones nor changes the answer, which only tells that the
  // bundle exists.
  for (const sRewardNodeInfo& e : entries) CRewardNode(e.id, e.value).ExReward();
  return true;
}

int CCommonRewardConfig::GetAllRewardIds(std::vector<int>& out) const {
  out.clear();
  for (const auto& entry : m_Bundles) out.push_back(entry.first);
  return static_cast<int>(out.size());
}
