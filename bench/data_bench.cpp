// Loading the game's data at start-up: every shipped table through the data center and the
// script loader, and config.ini through an INI reader, read from assets/scp as the game
// reads them.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "TestHub.h"
#include "app/ClientGlobal.h"
#include "config/GameDataCenter.h"
#include "config/LevelConfigLoader.h"
#include "data/IniReader.h"
#include "data/ScriptAdapterCSV.h"
#include "data/ScriptLoader.h"
#include "engine/FileUtils.h"

namespace {

// A hub that holds only the script loader, which is all the data center asks of it.
class LoaderHub {
 public:
  LoaderHub() {
    m_Loader.Create();
    m_Hub.slots.scripts = &m_Loader;
    m_Hub.Install();
  }

 private:
  CScriptLoader m_Loader;
  glimmer_test::TestHub m_Hub{glimmer_test::TestHub::kInstallLater};
};

void UseShippedAssets() {
  ge::FileUtils& files = ge::FileUtils::getInstance();
  files.reset();
  files.setDefaultResourceRootPath(std::string(GLIMMER_SOURCE_DIR) + "/assets");
  files.addSearchPath("scp");
}

// Everything the game reads of its data files at start-up: the four tables through the data
// center, then config.ini.
void BM_LoadAllShippedData(benchmark::State& state) {
  UseShippedAssets();
  LoaderHub hub;
  for (auto _ : state) {
    CGameDataCenter* center = CreateGameDataCenter();
    CIniReader ini;
    bool ok = ini.ReadFile("config.ini");
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(center->GetLevelConfLoader()->GetLevelTarget(40));
    center->Release();
  }
  ge::FileUtils::getInstance().reset();
}
BENCHMARK(BM_LoadAllShippedData)->Unit(benchmark::kMicrosecond);

// Parsing the level table alone, from memory: the share of the work that is not file access.
void BM_ParseLevelTable(benchmark::State& state) {
  UseShippedAssets();
  std::string text = ge::FileUtils::getInstance().getStringFromFile("LevelData.csv");
  ge::FileUtils::getInstance().reset();
  for (auto _ : state) {
    CScriptAdapterCSV table;
    bool ok = table.LoadBuffScript(text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(ok);
    CLevelConfigLoader levels;
    levels.OnFileLoad("LevelData.csv", &table, nullptr);
    benchmark::DoNotOptimize(levels.GetLevel(50000));
  }
}
BENCHMARK(BM_ParseLevelTable)->Unit(benchmark::kMicrosecond);

}  // namespace
