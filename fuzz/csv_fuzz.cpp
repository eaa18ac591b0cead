// Feeds arbitrary text to the CSV parser and hands the table to the four table loaders the
// way the script loader does: nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/CommonRewardConfig.h"
#include "config/GoodDataLoader.h"
#include "config/LevelConfigLoader.h"
#include "config/RegisterConfigLoader.h"
#include "data/ScriptAdapterCSV.h"
#include "data/StringUtil.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Reads every cell as its first consumer would: the first byte picks text, integer or float.
void ReadCells(CScriptAdapterCSV& csv, uint8_t how) {
  Check(csv.GetHeader().Size() <= CScriptAdapterCSVRow::kMaxCells);
  for (int i = -1; i <= csv.Size(); ++i) {
    _VARIANT* cell = csv.GetData(i);
    if (i < 0 || i >= csv.Size()) {
      Check(cell == &empty_variant);
      continue;
    }
    Check(cell->type == _VARIANT::VT_OBJECT);
    ICSVIterator* row = cell->pObj;
    Check(row->Size() >= 1 && row->Size() <= CScriptAdapterCSVRow::kMaxCells);
    for (int c = 0; c <= row->Size(); ++c) {
      _VARIANT* v = row->GetData(c);
      switch ((how + c) % 3) {
        case 0: {
          const char* text = CVariant(v);
          std::vector<std::string> items;
          std::vector<int> numbers;
          CStringUtil::ToStrKenize(text, "+", items);
          for (const std::string& item : items) CStringUtil::ToIntKenize(item.c_str(), "=", numbers);
          break;
        }
        case 1:
          (void)static_cast<int>(CVariant(v));
          break;
        default:
          CVariant(v).ChangeType(_VARIANT::VT_FLOAT);
          (void)static_cast<int>(CVariant(v));
      }
    }
    const char* name = csv.GetHeader().Size() > 0 ? csv.GetHeader().GetData(0)->pStr : "";
    (void)row->GetData(name);
  }
  Check(csv.GetData(static_cast<const char*>(nullptr)) == &empty_variant);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  int n = static_cast<int>(size);
  uint8_t how = size > 0 ? data[size / 2] : 0;

  CScriptAdapterCSV csv;
  if (csv.LoadBuffScript(text, n)) ReadCells(csv, how);

  // Each loader gets its own table, as each converts the cells it reads.
  basic_path path("fuzz.csv");
  CScriptAdapterCSV forLevels, forGoods, forSignIn, forRewards;
  CLevelConfigLoader levels;
  if (forLevels.LoadBuffScript(text, n)) levels.OnFileLoad(path, &forLevels, nullptr);
  for (int probe : {-1, 0, 1, 7, 1000000, 2147483647}) {
    (void)levels.GetLevelTarget(probe);
    (void)levels.GetLevel(probe);
  }
  CGoodDataLoader goods;
  if (forGoods.LoadBuffScript(text, n)) goods.OnFileLoad(path, &forGoods, nullptr);
  std::vector<int> ids;
  goods.GetAllPackGoods(ids);
  for (int id : ids) Check(goods.GetGoodData(id) != nullptr);
  CRegisterConfigLoader signIn;
  if (forSignIn.LoadBuffScript(text, n)) signIn.OnFileLoad(path, &forSignIn, nullptr);
  signIn.GetAllRegister(ids);
  for (int id : ids) Check(signIn.GetRegisterConfig(id) != nullptr);
  CCommonRewardConfig rewards;
  if (forRewards.LoadBuffScript(text, n)) rewards.OnFileLoad(path, &forRewards, nullptr);
  rewards.GetAllRewardIds(ids);
  std::vector<sRewardNodeInfo> info;
  for (int id : ids) Check(rewards.GetRewardInfo(id, info) == static_cast<int>(info.size()));
  return 0;
}
