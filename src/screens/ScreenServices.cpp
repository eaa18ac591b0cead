/*
 * Forwards each call to the service that performs it, looked up anew every time rather than kept,
 * so that an audio or ad service that is missing at that moment turns the call into nothing.
 */
#include "screens/ScreenServices.h"

#include "core/AudioEngine.h"
#include "core/Services.h"
#include "screens/UI_Com_Util.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace screens {

void PlaySound(const char* pszName) {
  IAudioEngine* pAudio = services::Audio();
  if (pAudio != nullptr && pszName != nullptr) pAudio->PlayEffect(pszName, false);
}

void StopMusic() {
  IClientGlobal* pHub = GetClientGlobal();
  if (pHub == nullptr) return;
  if (IAudioEngine* pAudio = pHub->GetAudioEngine()) pAudio->StopMusic();
}

void PlayAd(eADType eType, int32_t nCode) {
  if (IOssEngine* pOss = services::Oss()) pOss->PlayAd(eType, nCode);
}

void HideAd(eADType eType, int32_t nCode) {
  if (IOssEngine* pOss = services::Oss()) pOss->HideAd(eType, nCode);
}

CUIBase* Wnd(const char* pszName) {
  return pszName != nullptr ? CUIMgr::getInstance()->GetWnd(pszName) : nullptr;
}

// The payload goes on as a bare pointer: it must have the type the named window expects.
bool ShowWnd(const char* pszName, void* pData, int nSize) {
  CUIBase* pWnd = Wnd(pszName);
  return pWnd != nullptr && pWnd->Show(pData, nSize);
}

}  // namespace screens
