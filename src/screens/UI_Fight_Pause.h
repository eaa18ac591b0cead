// The pause window.
#pragma once

#include <cstdint>
#include <map>

#include "ui/UIBase.h"

struct sElementInfo;

// The pause window "UI_Fight_Pause", opened over the board by the HUD's pause button. It
// shows the best score and offers three choices: back to the main menu (the board is
// stored in the fight part and the player saved, so the game can be continued), a
// rewarded video for coins, or closing it to play on.
//
// Owns the snapshot records its back button made, until it hides.
class CUI_Fight_Pause : public CUIBase {
 public:
  // The coin video's code, which the host echoes back.
  static constexpr int32_t kCoinVideoCode = 5;

  CUI_Fight_Pause();

  bool OnLoadWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHideEnd() override;

  void OnClickBack();
  void OnCLickAdFree();
  void OnClickClose();

  size_t GetHeldRecordCount() const { return m_mapElements.size(); }

 protected:
  ~CUI_Fight_Pause() override;

 private:
  void FreeRecords();

  std::map<int32_t, sElementInfo*> m_mapElements;  // owned
};
