// The board unit: everything that exists while the board screen is shown, and what the
// board's rules and animations ask of it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "board/BoardDefine.h"
#include "board/BoardPreview.h"   // held by reference
#include "board/BoardWindows.h"   // how the unit finds its windows
#include "board/EliminateCtrl.h"  // the controller's owner
#include "core/EventEngine.h"
#include "engine/Ref.h"
#include "player/FightPart.h"  // sElementInfo, the records of a snapshot

namespace ge {
class Node;
}

class CAnimationActionMgr;
class CElementMgr;
class CEliminateCtrl;
class CInputMgr;
struct sTouchData;

// What the board's rules and animations ask of the board unit that owns them: the named
// star grids, the animation director, and the notices of the elimination controller.
class IFightUnit {
 public:
  // The grid of that name ("BGEMgr", "EffectEMgr"), made when missing.
  virtual CElementMgr* GetElementMgr(const std::string& name) = 0;
  // The board's animation director, or null.
  virtual CAnimationActionMgr* GetAnimationActionMgr() = 0;
  // A notice of the elimination controller (board ready, level over).
  virtual void EliminateCtrlCall(sCtrlNotice* pNotice) = 0;

 protected:
  ~IFightUnit() = default;
};

// The controller's owner as the board unit of this interface: its director and its notices.
inline sCtrlOwner CtrlOwnerOf(IFightUnit* pUnit) {
  sCtrlOwner owner;
  owner.animations = [pUnit] { return pUnit->GetAnimationActionMgr(); };
  owner.notify = [pUnit](sCtrlNotice* pNotice) { pUnit->EliminateCtrlCall(pNotice); };
  return owner;
}

// How a visit to the board screen starts.
constexpr int32_t FIGHT_START_NEW = 0;       // a new game from level 1
constexpr int32_t FIGHT_START_CONTINUE = 1;  // the interrupted level, from its snapshot
constexpr int32_t FIGHT_START_LEVEL = 2;     // a level of the history (any other mode too)

// The start request handed to the board layout's Show, 8 bytes.
struct sFightStartData {
  int32_t mode = FIGHT_START_NEW;
  int32_t level = 0;  // for FIGHT_START_LEVEL: the level to play
};
static_assert(sizeof(sFightStartData) == 8, "the start request is two 32-bit words");

// The board unit. It loads the board screen's layout, makes the star grid and the
// coordinate transform, loads the four board windows, turns taps and tool requests into
// turns, decides pass or fail when a level is over, and snapshots the board into the fight
// part when the app goes to the background.
//
// Owns the touch input, the elimination controller and the animation director; the stars
// belong to their grid, which the unit clears when it goes. The root (the board layer of
// the board layout) belongs to the scene graph; the unit keeps a reference to it. Made with
// new and Create, ended with Release, which deletes it.
class CFightUnit : public IEventExecuteSink, public IFightUnit {
 public:
  // Where the parts of the board screen sit under the root, back to front.
  static constexpr int kScreenZOrder = 0;
  static constexpr int kInputZOrder = 5;
  static constexpr int kEffectZOrder = 6;
  static constexpr int kWindowZOrder = 7;
  // The star layer sits above everything else of the board screen's layout.
  static constexpr int kStarLayerZOrder = 100;
  // The desktop's cursor and preview: over the stars and their effects, under the windows.
  static constexpr int kPreviewZOrder = 6;

  CFightUnit();
  CFightUnit(const CFightUnit&) = delete;
  CFightUnit& operator=(const CFightUnit&) = delete;

  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override;

  // Makes the input, the controller and the director and subscribes; false for a null root.
  // The board's windows are found through `windows` while the unit lives (the board
  // layout hands it the window registry's finder); without one the unit has no windows.
  virtual bool Create(ge::Node* pRoot, sBoardWindows windows = sBoardWindows());
  // Builds the board screen under the root and asks for the first board. The start request
  // stays the caller's and must live as long as the unit; null plays the fight part's
  // current level on a fresh board with its score as it is (as does a record shorter than a
  // start request), rather than starting a new game: nothing of the player's progress is
  // thrown away by a caller's slip.
  virtual bool Init(const sFightStartData* pStart);
  // Tears everything down and deletes the unit.
  virtual void Release();
  // Closes touch input; it opens when the first star of the board lands.
  virtual void Launch();
  CElementMgr* GetElementMgr(const std::string& name) override;

  ge::Node* GetRootNode() const { return m_pRoot.get(); }
  CInputMgr* GetInputMgr() const { return m_pInput; }
  CAnimationActionMgr* GetAnimationActionMgr() override { return m_pAnimations; }
  CEliminateCtrl* GetEliminateCtrl() const { return m_pCtrl; }
  // The layer the board windows are loaded into, or null before InitUI.
  ge::Node* GetUILayer() const { return m_pUILayer; }
  // The keyboard cursor and the move preview of this board, made at the first call (the
  // desktop's; a phone never asks); null without a root.
  CBoardPreview* GetBoardPreview();
  // The preview if one was made, else null; makes nothing.
  CBoardPreview* PeekBoardPreview() const { return m_pPreview.get(); }

  // The board by keyboard. A step moves the cursor (a hidden cursor shows where it was
  // first); a press on the cursor's cell taps it, through `fnTapAt` as a touch at the
  // cell's centre, except that a press while the cursor is hidden only shows it: a tap
  // nobody could see coming is not made. The pointer resting on the board hides the
  // cursor, and the preview follows whichever moved last while the board is in front.
  void StepCursorKey(int dx, int dy);
  void PressCursorKey(const std::function<void(const ge::Vec2&)>& fnTapAt);
  void PointerMoved(const ge::Vec2& point);
  void PointerLeft();
  void RefreshPreview(bool bBoardInFront);

  // One tap on a board cell.
  void InputCall(const sTouchData* pTap);
  // One tool request from the HUD.
  void ToolsInput(const sToolsData* pRequest);
  void EliminateCtrlCall(sCtrlNotice* pNotice) override;

  // The colour chosen for the colour tool and not used yet; 0 = none.
  int32_t GetSelectColor() const { return m_nSelectColor; }
  void SetSelectColor(int32_t nColor) { m_nSelectColor = nColor; }

  // True while the board waits for a move: from the controller's ready notice (or the
  // first landed star of a new board) until the next tap, tool or level end. Input is
  // open only then, whoever opens or closes a window over the board meanwhile: the colour
  // picker closed from inside a colour change that ends the level leaves the board closed
  // during its clearing.
  bool IsWaitingForMove() const { return m_bWaitingForMove; }
  // A window over the board (the colour picker) takes the touches for a while.
  void HoldInput();
  // That window has gone: input opens again if the board still waits for a move.
  void ResumeInput();
  // The board is being left (the pause window's way back, quitting): the points still
  // flying are credited to the level and the board is stored in the fight part, so that
  // the score saved is the score earned. False without a fight part.
  bool StoreForLeaving();

  // The board as it must be stored: every live star of the grid "BGEMgr"; once its level
  // is over, the board the level ended with (so that it comes back as that level's end);
  // while the level window waits to deal a board, none, or for a continued level the
  // stored board it is about to deal. New records, keyed by id, that the caller frees
  // (FreeSnapshot).
  std::map<int32_t, sElementInfo*> MakeSnapshot() const;
  // The points of taps made that are still flying to the score.
  int32_t GetPointsInFlight() const;
  static void FreeSnapshot(std::map<int32_t, sElementInfo*>& records);

  // The steps of Init and of the end of a level.
  void InitElement();
  void InitUI();
  void FreeUI();
  void OnSuccess();
  void OnFail();
  void OnRevive();
  // The first star of a board has landed: input opens.
  void InitEnd();

 protected:
  virtual ~CFightUnit();

 private:
  void OnEnterBackground();
  // The level is over (or a tool takes the board): no colour stays chosen.
  void DropSelectColor();
  // The board window of that name through the unit's own finder, or null.
  const sBoardWnd* Window(const char* pszName);

  ge::RefPtr<ge::Node> m_pRoot;
  CInputMgr* m_pInput = nullptr;                 // owned
  CEliminateCtrl* m_pCtrl = nullptr;             // owned
  CAnimationActionMgr* m_pAnimations = nullptr;  // owned
  const sFightStartData* m_pStart = nullptr;     // not owned
  int32_t m_nSelectColor = 0;
  bool m_bWaitingForMove = false;
  // A new board was filled: its first landed star opens input (once).
  bool m_bWaitingForLanding = false;
  ge::Node* m_pUILayer = nullptr;        // a child of the root
  ge::RefPtr<CBoardPreview> m_pPreview;  // a child of the root once made
  bool m_bSubscribed = false;
  // The board's windows answer through this finder while the unit lives.
  sBoardWindows m_Windows;
  sBoardWindows m_PreviousWindows;
  // Expires with the unit; callables held by the windows check it first.
  std::shared_ptr<char> m_pLife = std::make_shared<char>(0);
};
