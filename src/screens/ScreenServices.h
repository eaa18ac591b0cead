// Short ways from the board screen's windows to the services they use, each doing nothing
// (or answering null) while the service does not exist: the hub's sounds and
// configuration, the host's ads, analytics and notifications through the platform system,
// and windows by name.
#pragma once

#include <cstdint>

#include "host/OssEngine.h"

class CUIBase;

namespace screens {

// A sound effect, played once.
void PlaySound(const char* pszName);
// Stops the background music.
void StopMusic();
void PlayAd(eADType eType, int32_t nCode);
void HideAd(eADType eType, int32_t nCode);
// The registered window of that name, or null.
CUIBase* Wnd(const char* pszName);
// Shows the registered window of that name; false when there is none or it cannot show.
bool ShowWnd(const char* pszName, void* pData, int nSize);

}  // namespace screens
