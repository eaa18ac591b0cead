// The touch layer of the board screen.
#pragma once

#include "engine/Node.h"

namespace ge {
class Event;
class Touch;
}  // namespace ge

class CInputMgr;

// A plain layer that listens to touches one by one at its place in the scene graph (so
// the windows in front of it hear a touch first) without swallowing them, and hands each
// to its input manager. Does not own the manager; the manager detaches itself when it goes.
class CInputLayer : public ge::Layer {
 public:
  static CInputLayer* create(CInputMgr* pMgr);
  bool init() override;

  bool onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent);
  void onTouchMoved(ge::Touch* pTouch, ge::Event* pEvent);
  void onTouchEnded(ge::Touch* pTouch, ge::Event* pEvent);

  CInputMgr* GetMgr() const { return m_pMgr; }
  void SetMgr(CInputMgr* pMgr) { m_pMgr = pMgr; }

 private:
  CInputMgr* m_pMgr = nullptr;  // not owned
};
