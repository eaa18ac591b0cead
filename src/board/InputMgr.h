// Touch input of the board screen.
#pragma once

#include <cstdint>
#include <functional>

#include "board/InputLayer.h"  // held by reference
#include "engine/Ref.h"

namespace ge {
class Event;
class Node;
class Touch;
}  // namespace ge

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

  // Remembers where the touch layer goes (the board unit's root) and where taps go (the
  // board unit's tap handler); false without either.
  virtual bool Create(ge::Node* pRoot, std::function<void(const sTouchData*)> fnTap);
  // Closes, detaches the touch layer and deletes the manager.
  virtual void Release();
  // The touch layer's handlers.
  virtual bool onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent);
  virtual void onTouchMoved(ge::Touch* pTouch, ge::Event* pEvent) {}
  virtual void onTouchEnded(ge::Touch* pTouch, ge::Event* pEvent) {}

  // Creates the touch layer under the root.
  void init();
  // Opens (closes) input.
  void launch() { m_bOpen = true; }
  void stop() { m_bOpen = false; }
  // Forgets where taps go: none reaches the board unit any more.
  void close();

  bool IsOpen() const { return m_bOpen; }
  // Whether taps still go somewhere.
  bool HasOwner() const { return static_cast<bool>(m_fnTap); }
  CInputLayer* GetLayer() const { return m_pLayer.get(); }

 protected:
  virtual ~CInputMgr();

 private:
  ge::Node* m_pRoot = nullptr;  // not owned
  std::function<void(const sTouchData*)> m_fnTap;
  bool m_bOpen = false;
  ge::RefPtr<CInputLayer> m_pLayer;
};
