// The game's host as a platform provides it: the interface of the app around the game
// (ads, analytics, notifications, the rating page) that a platform implements and
// installs, the kinds of ad, the host's answers a platform hands back (an ad watched, the
// login done), the settings a host reads (the pages' addresses) and the files it may show.
#pragma once

#include <cstdint>

#include "host/HostBridge.h"  // IHostBridge, SetHostBridge: what a platform's host implements
#include "host/OssEngine.h"   // eADType: the kinds of ad

namespace port {

// The host's answers, queued for the engine thread as the app's Java side hands them in;
// false when there is no game to hear them.
bool PostAdResult(int32_t nCode, int32_t nAdType);
bool PostLoginDone();
// The same, heard at once (on the engine thread): the game has heard it when they return.
void DispatchAdResult(int32_t nCode, int32_t nAdType);
void DispatchLoginDone();

// A setting of config.ini's section SYSTEM (a page's address), or null when there is none.
const char* SystemSetting(const char* pszKey);

// Whether a path is one of the files the game ships, as named within the assets folder
// ("res/privacy.html"): the only pages a host opens for OpenShippedPage.
bool IsShippedFile(const char* pszAssetPath);

}  // namespace port
