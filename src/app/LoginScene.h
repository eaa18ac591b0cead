// The first scene: it shows the login layout and waits for the host's login signal
// ("loginCall") or at most ten seconds, whichever comes first, then creates the hub.
#pragma once

#include "engine/Node.h"

namespace ge {
class EventListenerCustom;
}

class CLoginScene : public ge::Scene {
 public:
  static CLoginScene* create();
  bool init() override;
  ~CLoginScene() override;

  void OnClickLogin();
  void OnLoginSucceed();

  // How long the scene waits for the host before it goes on by itself.
  static constexpr float kFallbackSeconds = 10.0f;
  static constexpr const char* kLayoutFile = "UI_Login.json";
  static constexpr const char* kLoginEvent = "loginCall";

 private:
  ge::EventListenerCustom* m_pLoginListener = nullptr;
};
