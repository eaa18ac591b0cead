// Touch input of the board screen.
#pragma once

#include <cstdint>

#include "board/InputLayer.h"  // held by reference
#include "engine/Ref.h"

namespace ge {
class Event;
class Touch;
}  // namespace ge

class CFightUnit;

// One tap on the board as the input hands it to the board unit: the tapped cell. The last
// two words are carried and never read.
struct sTouchData {
  int32_t x = 0;
  int32_t y = 0;
  int32_t nReserved1 = 0;
  int32_t nReserved2 = 0;
};

// Turns touches on the board into taps on cells for the board unit. A tap is the touch
// going down on a cell of the grid while input is open; what the finger does afterwards
// does not matter. Touches while input is closed, and touches outside the grid, are
// declined, so they reach nothing else of the board either.
//
// Input is closed when the manager is made; the board unit closes it before every turn
// and tool use and opens it again when the turn's model is final. Owns nothing: its touch
// layer belongs to the board unit's root, and it forgets that layer when it goes.
class CInputMgr {
 public:
  // Where the touch layer sits under the board unit's root.
  static constexpr int kLayerZOrder = 5;

  CInputMgr() = default;
  CInputMgr(const CInputMgr&) = delete;
  CInputMgr& operator=(const CInputMgr&) = delete;

  // Remembers the owner; false for a null owner.
  virtual bool Create(CFightUnit* pOwner);
  // Closes, detaches the touch layer and deletes the manager.
  virtual void Release();
  // The touch layer's handlers.
  virtual bool onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent);
  virtual void onTouchMoved(ge::Touch* pTouch, ge::Event* pEvent) {}
  virtual void onTouchEnded(ge::Touch* pTouch, ge::Event* pEvent) {}

  // Creates the touch layer under the owner's root.
  void init();
  // Opens (closes) input.
  void launch() { m_bOpen = true; }
  void stop() { m_bOpen = false; }
  // Forgets the owner: no tap reaches it any more.
  void close();

  bool IsOpen() const { return m_bOpen; }
  CFightUnit* GetOwner() const { return m_pOwner; }
  CInputLayer* GetLayer() const { return m_pLayer.get(); }

 protected:
  virtual ~CInputMgr();

 private:
  CFightUnit* m_pOwner = nullptr;  // not owned
  bool m_bOpen = false;
  ge::RefPtr<CInputLayer> m_pLayer;
};
