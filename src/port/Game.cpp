#include "port/Game.h"

#include <set>

#include "app/ClientGlobal.h"
#include "config/InstallCheck.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ui/LayoutReader.h"
#include "player/SaveNotice.h"
#include "screens/ClassicScoresBook.h"
#include "screens/ClassicSession.h"
#include "screens/UI_Main_Help.h"
#include "ui/LayoutTeardown.h"

namespace port {

Game::~Game() {
  if (prepared_) {
    SetSaveNoticeSink(nullptr);
    SetSaveFolderClaimer(nullptr);
    ge::ui::LayoutReader::setTextFilter(nullptr);
    i18n::SetCurrent(previousCatalogue_);
    classic_book::SetDefaultName("");
    classic_book::Reset();
  }
  if (!launched_) return;
  // The screens go first, while the hub they unsubscribe from still exists.
  ReleaseLayoutsAndWindows();
  if (IClientGlobal* hub = GetClientGlobal()) hub->Release();
  ge::Director::reset();
  ge::FileUtils::getInstance().reset();
  ge::setClock(nullptr);
  ClearSaveNotices();
  CUI_Main_Help::SetShowsDesktopKeys(false);
}

std::string Game::CheckInstall(const std::string& assets) {
  // An install found whole is not read again by a later launch in the same process (the
  // tests launch hundreds of times; the game once).
  static std::set<std::string> wholeInstalls;
  std::string problem;
  if (wholeInstalls.count(assets) == 0 && ::CheckInstall(assets, problem)) wholeInstalls.insert(assets);
  return problem;
}

void Game::Prepare(const Setup& setup) {
  prepared_ = true;
  SetSaveFolderClaimer(setup.folderClaimer);
  ClearSaveNotices();
  SetSaveNoticeSink(setup.noticeSink);
  previousCatalogue_ = i18n::Current();
  i18n::SetCurrent(setup.catalogue);
  ge::ui::LayoutReader::setTextFilter([](const std::string& text) { return Tr(text); });
  if (setup.fixedSeed) CClientGlobal::SetFixedSeed(true, setup.seed);
  CUI_Main_Help::SetShowsDesktopKeys(setup.keyboard);
  // The high scores are read from this launch's data folder when first needed.
  classic_book::Reset();
  classic_book::SetDefaultName(setup.playerName);
  app_.initGLContextAttrs();
}

bool Game::Launch() {
  if (!app_.applicationDidFinishLaunching()) return false;
  launched_ = true;
  return true;
}

void Game::EnterBackground() {
  if (background_) return;
  background_ = true;
  app_.applicationDidEnterBackground();
}

void Game::EnterForeground() {
  if (!background_) return;
  background_ = false;
  app_.applicationWillEnterForeground();
}

void Game::WaitForBackgroundWork() {
  classic_session::WaitForWork();
}

}  // namespace port
