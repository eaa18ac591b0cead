// The calls the game makes into the app's host side: ads, analytics, notifications, the
// store's rating page, and the pages the host can open. On a phone the host is the app's
// Java side, reached through JNI (jni/JniHost.h); on the desktop it is DesktopHost; in unit
// tests a recorder. The game never learns what the host did with a call: every call
// returns at once. The JNI code is a library of its own, so the game builds and is tested
// on machines without a JVM.
//
// The Helper_* functions are what the game calls. They pass the call to the installed
// host, and do nothing while none is installed, just as a Java method that cannot be
// found makes its call do nothing.
#pragma once

#include <cstdint>

// The host side of the bridge: one method per Java method of the app's bridge class.
// Engine thread only. Texts are the game's UTF-8 and never null.
class IHostBridge {
 public:
  virtual ~IHostBridge() = default;
  // "ossEvent": an analytics event (event id, label, value).
  virtual void OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) = 0;
  // "ossLevel": two numbers about a level; the game itself never sends one.
  virtual void OssLevel(int32_t nA, int32_t nB) = 0;
  // "playAd" / "hideAd": show or hide an ad of a kind (eADType) with a code that the host
  // echoes back in its ad result.
  virtual void PlayAd(int32_t nAdType, int32_t nCode) = 0;
  virtual void HideAd(int32_t nAdType, int32_t nCode) = 0;
  // "notifyBack": post a notification.
  virtual void NotifyBack(const char* pszTitle, const char* pszText) = 0;
  // "goDdiscuss": open the store's rating page.
  virtual void GoDdiscuss() = 0;

  // The pages a host can open, which it answers itself (no Java method is called): the
  // game asks before it shows a button for one, so that no button does nothing.
  //
  // Whether PlayAd(AD_MORE_GAMES) shows a more-games page. The app's Java side always has
  // one; the desktop only when its settings name one.
  virtual bool HasMoreGamesPage() = 0;
  // Whether OpenShippedPage can open pages at all.
  virtual bool OpensShippedPages() = 0;
  // Opens a page the game ships (its path in the assets folder, "res/privacy.html") in the
  // host's viewer. False when the host opens no shipped pages, when the path is not one of
  // the files the game ships, or when the viewer does not start. Nothing outside the
  // install is ever opened, whatever the path says.
  virtual bool OpenShippedPage(const char* pszAssetPath) = 0;
};

// Installs the host (null uninstalls) and answers the previous one. The host is not
// owned; whoever installs it uninstalls it before it goes away.
IHostBridge* SetHostBridge(IHostBridge* pHost);
IHostBridge* GetHostBridge();

// The game's calls into the host. A null text is sent as an empty one.
void Helper_OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue);
void Helper_OssLevel(int32_t nA, int32_t nB);
void Helper_PlayAd(int32_t nAdType, int32_t nCode);
void Helper_HideAd(int32_t nAdType, int32_t nCode);
void Helper_Notify(const char* pszTitle, const char* pszText);
// Opens the store's rating page (the rate-for-reward dialog calls it).
void Helper_Discoud();
// The host's pages, as above; false while no host is installed (nothing would open).
bool Helper_HasMoreGamesPage();
bool Helper_OpensShippedPages();
bool Helper_OpenShippedPage(const char* pszAssetPath);
