/*
 * Builds the four content tables, loads them and keeps the single instance that owns them.
 * CreateGameDataCenter makes the object on demand, and Create builds all the tables before it
 * loads any of them. The getters lend out pointers that stay valid until Release, which deletes
 * the object and its tables.
 */
#include "config/GameDataCenter.h"

#include "config/CommonRewardConfig.h"
#include "config/GoodDataLoader.h"
#include "config/LevelConfigLoader.h"
#include "config/RegisterConfigLoader.h"

namespace {

CGameDataCenter* g_pDataCenter = nullptr;

}  // namespace

CGameDataCenter* CreateGameDataCenter() {
  if (g_pDataCenter) return g_pDataCenter;
  auto* center = new CGameDataCenter();
  // Set before Create, so a call to CreateGameDataCenter made during loading gets this same object
  // instead of building a second one.
  g_pDataCenter = center;
  if (!center->Create()) {
    // Release also clears the global pointer, so a later call starts afresh.
    center->Release();
    return nullptr;
  }
  return center;
}

CGameDataCenter::CGameDataCenter() = default;

CGameDataCenter::~CGameDataCenter() {
  if (g_pDataCenter == this) g_pDataCenter = nullptr;
}

bool CGameDataCenter::Create() {
  m_pGoods = std::make_unique<CGoodDataLoader>();
  m_pRewards = std::make_unique<CCommonRewardConfig>();
  m_pRegister = std::make_unique<CRegisterConfigLoader>();
  m_pLevels = std::make_unique<CLevelConfigLoader>();
  m_pRewards->Create();
  m_pRegister->Create();
  m_pLevels->Create();
  // A table whose file is missing simply stays empty.
  LoadConfig();
  return true;
}

bool CGameDataCenter::LoadConfig() {
  // Before Create has built the tables there is nothing to load, and the answer is false.
  if (!m_pGoods || !m_pRewards || !m_pRegister || !m_pLevels) return false;
  m_pGoods->LoadConfig();
  m_pRewards->LoadConfig();
  m_pRegister->LoadConfig();
  return m_pLevels->LoadConfig();
}

void CGameDataCenter::Release() {
  if (m_pGoods) m_pGoods->Close();
  if (m_pRewards) m_pRewards->Close();
  if (m_pRegister) m_pRegister->Close();
  if (m_pLevels) m_pLevels->Close();
  if (g_pDataCenter == this) g_pDataCenter = nullptr;
  delete this;
}

IGoodDataLoader* CGameDataCenter::GetGoodDataLoader() {
  return m_pGoods.get();
}

ICommonRewardConfig* CGameDataCenter::GetCommonRewardConfig() {
  return m_pRewards.get();
}

IRegisterConfigLoader* CGameDataCenter::GetRegisterConfig() {
  return m_pRegister.get();
}

ILevelConfigLoader* CGameDataCenter::GetLevelConfLoader() {
  return m_pLevels.get();
}
