// The fight part (type 3): the player's memory of play. It keeps the level being played, the
// score split into what was gained in this level and what was carried into it, the ten
// highest levels ever reached with the best score each was reached with, and the board of an
// interrupted level so that it can be continued. Saves all of it into the level table of the
// save record. Owns its snapshot and history records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "player/EntityPart.h"

// One star of the board snapshot: its id on the board (after loading, its position in the
// saved list), its grid cell and its colour value (1 to 5).
struct sElementInfo {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 0;
};

// One history entry: a level reached and the carried score it was reached with.
struct sFightData {
  int32_t level = 0;
  int32_t carriedGrade = 0;
};

// The board being played, as the board screen holds it. The fight part asks it at every
// save, so that the board stored beside the score is always the board of that score:
// whatever moment saves, the file holds one state of the game. Were the board stored only
// on the way to the background, an extra save moment would write an older board beside a
// newer score, and a game killed then would continue on the older board and score its
// groups twice. The board screen hands in what to ask; the fight part never calls up into
// the screen.
struct sBoardInPlay {
  // Who set it, so that only it takes it back.
  const void* owner = nullptr;
  // The board as it must be stored now: new records keyed by id, which the caller frees.
  std::function<std::map<int32_t, sElementInfo*>()> snapshot;
  // Points of taps already made that are still on their way to the score.
  std::function<int32_t()> pointsInFlight;
};

class IFightPart : public IEntityPart {
 public:
  // The total score of the running game: current grade + carried grade.
  virtual int32_t GetCurGrade() = 0;
  // Sets the score gained in the current level; no announcement.
  virtual void SetCurGrade(int32_t nGrade) = 0;
  // Adds to the current level's score, announces EVENT_GRADE_CHANGED and raises
  // PROP_BEST_GRADE when the total passes it.
  virtual void AddGrade(int32_t nAmount) = 0;
  virtual int32_t GetCurLevel() = 0;
  // The current level's target score from the level table; 0 without one.
  virtual int32_t GetTarget() = 0;
  // Moves on to the next level when the target is reached, carrying the score, recording
  // the history and announcing EVENT_LEVEL_PASSED.
  virtual void SysCountTarget() = 0;
  // Replaces the snapshot with copies of the given records (which stay the caller's).
  virtual void SysElementInfo(std::map<int32_t, sElementInfo*> elements) = 0;
  // Empties the vector and lists the snapshot in key order (records stay the part's).
  virtual int GetElementInfo(std::vector<sElementInfo*>& elements) = 0;
  // True when the total score has reached the target.
  virtual bool IsPassLevel() = 0;
  // A new game: level 1, no score, no snapshot; the history stays.
  virtual void ClearCur() = 0;
  // Empties the map and lists the history (records stay the part's).
  virtual int GetHistoryGrade(std::map<int32_t, sFightData*>& history) = 0;
  // Restarts at a level of the history with the score it was reached with; false (nothing
  // changes) for a level that is not in it.
  virtual bool SetCurLevel(int32_t nLevel) = 0;
  // Moves on to the next level whatever the score, as SysCountTarget does once the target
  // is reached: for a level the board has decided is passed with points still on their
  // way to the score, which then land in the next level.
  virtual void SysPassLevel() = 0;

 protected:
  ~IFightPart() override = default;
};

class CFightPart : public IFightPart {
 public:
  // The history keeps this many levels.
  static constexpr int kHistorySize = 10;
  // With an empty history, levels from this one on are recorded: level 1 is where every
  // game starts and is never "reached".
  static constexpr int32_t kFirstRecordedLevel = 2;

  CFightPart() = default;
  CFightPart(const CFightPart&) = delete;
  CFightPart& operator=(const CFightPart&) = delete;

  int Create(ISL_Object* pEntity, const char* pData, int nLen) override;
  void Release() override;
  int Active(const char* pData, int nLen) override;
  ISL_Object* GetEntity() override { return m_pOwner; }
  int OnSetDBContext(const char* pContext, int nLen) override;
  int ExportDBContext(char* pContext, int nLen) override;
  // A brand-new player starts at level 1.
  void OnFirstLogin() override { m_nCurLevel = 1; }
  uint32_t GetType() override { return PART_FIGHT; }

  int32_t GetCurGrade() override;
  void SetCurGrade(int32_t nGrade) override { m_nCurGrade = nGrade; }
  void AddGrade(int32_t nAmount) override;
  int32_t GetCurLevel() override { return m_nCurLevel; }
  int32_t GetTarget() override;
  void SysCountTarget() override;
  void SysElementInfo(std::map<int32_t, sElementInfo*> elements) override;
  int GetElementInfo(std::vector<sElementInfo*>& elements) override;
  bool IsPassLevel() override;
  void ClearCur() override;
  int GetHistoryGrade(std::map<int32_t, sFightData*>& history) override;
  bool SetCurLevel(int32_t nLevel) override;
  void SysPassLevel() override;

  // The score carried into the current level.
  int32_t GetCarriedGrade() const { return m_nCarriedGrade; }
  // The score gained in the current level.
  int32_t GetLevelGrade() const { return m_nCurGrade; }

  // The board screen playing the current game. While one is set, every save takes the
  // snapshot from it and stores the points still flying to the score with the score; a
  // new game or a level chosen from the history ends the link, as does the board screen
  // when it goes (ClearBoardInPlay with its own token).
  void SetBoardInPlay(sBoardInPlay board) { m_BoardInPlay = std::move(board); }
  void ClearBoardInPlay(const void* owner) {
    if (m_BoardInPlay.owner == owner) m_BoardInPlay = sBoardInPlay();
  }
  bool HasBoardInPlay(const void* owner) const {
    return m_BoardInPlay.owner == owner && m_BoardInPlay.snapshot;
  }

 protected:
  ~CFightPart() override;

 private:
  void ClearSnapshot();
  void ClearHistory();
  void RecordHistory();

  ISL_Object* m_pOwner = nullptr;
  int32_t m_nCurGrade = 0;
  int32_t m_nCarriedGrade = 0;
  int32_t m_nCurLevel = 0;
  std::map<int32_t, sElementInfo*> m_Snapshot;  // owned
  std::map<int32_t, sFightData*> m_History;     // owned, by level
  sBoardInPlay m_BoardInPlay;
};
