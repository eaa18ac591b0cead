#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/BoardDefine.h"
#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "rules/Board.h"

class CElement;
class CElementMgr;
class CTyParallel;
class CAnimationActionMgr;

// What the board screen that owns a controller hands it: the animation director its turns
// play on (null when there is none), and where its notices go (the board is ready for a
// move, the level is over). The controller answers only through these.
struct sCtrlOwner {
  std::function<CAnimationActionMgr*()> animations;
  std::function<void(sCtrlNotice*)> notify;
};

// The rules of play on one board: it fills the board at the start of a level (random
// colours or the saved snapshot), carries out a tap (finds the group, scores it, hands it
// to the animations, lets the stars fall and closes empty columns), decides after every
// turn whether a move is left and otherwise adds the bonus and clears the board, starts
// the next board through the level window, and runs the hint countdown. The board tools
// (hint, colour change, reshuffle) are further operations of the same class.
//
// Owns the records of the stars eliminated since the board was last completed; the stars
// belong to their grid and the owner (the board unit) is not owned.
class CEliminateCtrl : public IEventExecuteSink, public TimerHandler {
 public:
  // The hint countdown: timer 1 on the controller, 3 s, repeating until killed.
  static constexpr uint32_t HINT_TIMER = 1;
  static constexpr uint32_t kHintIntervalMs = 3000;
  // The smallest group that can be removed.
  static constexpr int kMinGroup = rules::kMinGroup;
  // How many columns and rows are filled when the configuration does not say.
  static constexpr int kDefaultBoardSize = 10;
  // Coins a colour change costs when the configuration does not say.
  static constexpr int kDefaultColorPrice = 5;

  CEliminateCtrl() = default;
  CEliminateCtrl(const CEliminateCtrl&) = delete;
  CEliminateCtrl& operator=(const CEliminateCtrl&) = delete;
  // The owner deletes the controller after Release; what is left of the records goes here.
  ~CEliminateCtrl() override;

  // The controller subscribes to nothing.
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override {}
  // The hint countdown ran out: shows a hint and kills the timer.
  void OnTimer(uint32_t dwTimerID) override;

  // False without a place for the notices.
  bool Create(sCtrlOwner owner);
  void init() {}
  // Kills the hint countdown and stops a reshuffle that is still moving.
  void Release();
  void Close();

  // Fills the board as the init type says, reports {ready, type} and starts the countdown.
  void InitElement();
  // A tap on a cell; the whole turn (removal, gravity, end-of-turn decision) runs before
  // it returns. Only the animations and the per-star scoring come later.
  void Execute(const sCoord* pCell);
  void ExecuteEnd() { ExDrop(); }
  // Gravity and closing of columns on the model, the sprites following; then OnDropEnd.
  void ExDrop();
  // Reopens input when a move is left; otherwise adds the bonus and clears the board.
  void OnDropEnd();
  // The bonus for n stars left: 2000 - 20 n n below 10, else 0.
  static int CountGrade(int n);
  // The level is over: frees the records and reports {level over, 0}.
  void PassElementCall(void* pData);
  // Stores the init type and shows the level window, which later fills the board.
  void InitNextLevel(eElementInitType eType);
  void PlayPassUI();
  // The level window has finished: fill the board.
  void PassUICall() { InitElement(); }

  // A tool request from the board unit: stops the hint, then runs the tool.
  void InputTools(const sToolsData* pRequest);
  // Recolours the star in the cell (an empty cell changes nothing) and charges the price.
  void ChangeColor(const sCoord& cell, int32_t nColor);
  // Moves every star to a random occupied cell, keeping the shape of the board.
  void ResetElement();
  // Every reshuffled star has arrived.
  void ResetCall(void* pData);
  // Shows a random removable group, chosen in proportion to its size.
  void OnTips();
  // Stops every hint pulse.
  void stopTips();

  // True from the moment a board is found to have no move left (its bonus counted, its
  // clearing started, or a restored board without a move) until the next board is filled:
  // no tap, tool or turn end reaches the rules meanwhile, so no level ends twice.
  bool IsLevelOver() const { return m_bLevelOver; }
  // The stars of the board as its level ended, until the level is passed or played again
  // (InitNextLevel): what a board left in the meantime is stored as, so that it comes
  // back as the end of its level. Empty while a level is played.
  const std::vector<sElement_Dead>& GetEndedBoard() const { return m_EndedBoard; }

  eElementInitType GetInitType() const { return m_eInitType; }
  // True from InitNextLevel until the board it asks for is filled (the level window
  // shows meanwhile): no board of the coming level is on the grid yet.
  bool IsDealPending() const { return m_bDealPending; }
  size_t GetDeadRecordCount() const { return m_DeadRecords.size(); }
  // Columns and rows filled and walked by gravity, from the configuration (at most the
  // grid's size); false without the configuration.
  bool GetBoardSize(int& nWidth, int& nHeight) const;
  // True when some live star belongs to a group of two or more.
  bool HasMove() const;

 private:
  CElementMgr* Grid() const;
  void Notify(int32_t nKind, int32_t nDetail);
  void StartHintTimer();
  void KillHintTimer();
  sElement_Dead* NewDeadRecord(const CElement* pElement, int32_t nEffect);
  void FreeDeadRecords();
  // Places one star of a new board (the live star of the cell, or a new one).
  // A random board's stars drop in from the top; restored stars appear at their cells.
  void FillCell(CElementMgr* pMgr, int32_t x, int32_t y, int32_t nValue, bool bEntrance);
  void CancelReset();
  // Remembers the live stars as the board the level ended with.
  void KeepEndedBoard(const std::vector<int32_t>& ids);
  // A restored board without a move: its bonus was counted when it was stored, so the
  // level ends at once, its stars leave without a second bonus.
  void EndRestoredBoard();

  sCtrlOwner m_Owner;
  std::vector<sElement_Dead*> m_DeadRecords;  // owned
  eElementInitType m_eInitType = INIT_RANDOM;
  bool m_bLevelOver = false;
  bool m_bDealPending = false;
  std::vector<sElement_Dead> m_EndedBoard;
  // The reshuffle's parallel while the action channels run it.
  CTyParallel* m_pResetAction = nullptr;
  // Expires with the controller; callbacks held by others check it first.
  std::shared_ptr<char> m_pLife = std::make_shared<char>(0);
};
