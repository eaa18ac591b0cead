// The data center: owns the four content tables of the game (goods, reward bundles, daily
// sign-in rewards, levels) and hands them out through their consumer interfaces. The hub
// creates it once during start-up; each table then loads its file through the hub's script
// loader. A table whose file is missing stays empty; the data center exists all the same.
#pragma once

#include <memory>

class IGoodDataLoader;
class ICommonRewardConfig;
class IRegisterConfigLoader;
class ILevelConfigLoader;
class CGoodDataLoader;
class CCommonRewardConfig;
class CRegisterConfigLoader;
class CLevelConfigLoader;

class IGameDataCenter {
 public:
  // Closes the tables, forgets the single instance and frees the data center.
  virtual void Release() = 0;
  virtual IGoodDataLoader* GetGoodDataLoader() = 0;
  virtual ICommonRewardConfig* GetCommonRewardConfig() = 0;
  virtual IRegisterConfigLoader* GetRegisterConfig() = 0;
  virtual ILevelConfigLoader* GetLevelConfLoader() = 0;

 protected:
  virtual ~IGameDataCenter() = default;
};

class CGameDataCenter : public IGameDataCenter {
 public:
  CGameDataCenter();
  ~CGameDataCenter() override;
  CGameDataCenter(const CGameDataCenter&) = delete;
  CGameDataCenter& operator=(const CGameDataCenter&) = delete;

  // Builds the four tables and loads them; true.
  bool Create();
  // Loads goods, reward bundles, sign-in and levels, in this order; answers the level
  // table's result.
  bool LoadConfig();

  void Release() override;
  IGoodDataLoader* GetGoodDataLoader() override;
  ICommonRewardConfig* GetCommonRewardConfig() override;
  IRegisterConfigLoader* GetRegisterConfig() override;
  ILevelConfigLoader* GetLevelConfLoader() override;

  // The tables themselves, for the tools and tests that need more than the consumer view.
  CGoodDataLoader* GoodTable() { return m_pGoods.get(); }
  CCommonRewardConfig* RewardTable() { return m_pRewards.get(); }
  CRegisterConfigLoader* RegisterTable() { return m_pRegister.get(); }
  CLevelConfigLoader* LevelTable() { return m_pLevels.get(); }

 private:
  std::unique_ptr<CGoodDataLoader> m_pGoods;
  std::unique_ptr<CCommonRewardConfig> m_pRewards;
  std::unique_ptr<CRegisterConfigLoader> m_pRegister;
  std::unique_ptr<CLevelConfigLoader> m_pLevels;
};

// The one data center: created and loaded on the first call, the same one afterwards; null
// when its creation failed.
CGameDataCenter* CreateGameDataCenter();
