/*
 * Keeps the running score in two halves, the current level's gain and what was carried in, and
 * compares their sum with the level target and the player's best. Passing a level folds the first
 * half into the second, and that folded value is what the history stores. Saving and loading map
 * this state onto the record's level table: entry 0 is the running level with its board, and the
 * entries after it are the history. While a board is linked, a save first refreshes the snapshot
 * through its callbacks; otherwise it writes the snapshot already held.
 */
#include "player/FightPart.h"

#include <new>

#include "config/GameDataCenter.h"
#include "config/LevelConfigLoader.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "player/PartEvents.h"
#include "player/PlayerDBContext.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"

namespace {

// Scores add in 32 bits; a sum that would leave the range is held at its edge rather than
// wrapping to a nonsense score.
int32_t AddScores(int32_t a, int32_t b) {
  // Two 32-bit values always fit a 64-bit sum, so the range tests see the true result: 2147483600
  // + 100 gives 2147483647.
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

}  // namespace

CFightPart::~CFightPart() {
  ClearSnapshot();
  ClearHistory();
}

int CFightPart::Create(ISL_Object* pEntity, const char* pData, int nLen) {
  (void)pData;
  (void)nLen;
  // The owner is only pointed to, not owned. Level 0 lasts until OnFirstLogin or a loaded record
  // sets a real one.
  m_pOwner = pEntity;
  m_nCurGrade = 0;
  m_nCarriedGrade = 0;
  m_nCurLevel = 0;
  ClearSnapshot();
  ClearHistory();
  return 1;
}

void CFightPart::Release() {
  // The part must come from new, as MakePart does it; the pointer is dead after this call.
  delete this;
}

int CFightPart::Active(const char* pData, int nLen) {
  (void)pData;
  (void)nLen;
  return 1;
}

void CFightPart::ClearSnapshot() {
  for (auto& entry : m_Snapshot) delete entry.second;
  m_Snapshot.clear();
}

void CFightPart::ClearHistory() {
  for (auto& entry : m_History) delete entry.second;
  m_History.clear();
}

int32_t CFightPart::GetCurGrade() {
  return AddScores(m_nCurGrade, m_nCarriedGrade);
}

void CFightPart::AddGrade(int32_t nAmount) {
  m_nCurGrade = AddScores(m_nCurGrade, nAmount);
  FireGameEvent(EVENT_GRADE_CHANGED, EVENT_SRC_GAME, 0, nullptr, 0);
  // The total counts here, not the level's own gain: 900 carried plus 200 gained beats a best of
  // 1000.
  if (m_pOwner && GetCurGrade() > m_pOwner->GetNumProp(PROP_BEST_GRADE)) {
    m_pOwner->SetNumProp(PROP_BEST_GRADE, GetCurGrade(), true);
  }
}

int32_t CFightPart::GetTarget() {
  CGameDataCenter* data = services::DataCenter();
  ILevelConfigLoader* levels = data ? data->GetLevelConfLoader() : nullptr;
  // A target of 0 counts as reached for any total that is not negative.
  return levels ? levels->GetLevelTarget(m_nCurLevel) : 0;
}

bool CFightPart::IsPassLevel() {
  return GetCurGrade() >= GetTarget();
}

void CFightPart::SysCountTarget() {
  if (GetCurGrade() < GetTarget()) return;
  // One call passes at most one level, even when the carried score already reaches the next
  // target.
  SysPassLevel();
}

void CFightPart::SysPassLevel() {
  // Level and carried score must both be updated before RecordHistory, which reads them. At level
  // 3 with 500 carried and 300 gained, this gives level 4, 800 carried, 0 gained, and the history
  // entry 4 with 800.
  m_nCurLevel = AddScores(m_nCurLevel, 1);
  m_nCarriedGrade = AddScores(m_nCarriedGrade, m_nCurGrade);
  m_nCurGrade = 0;
  RecordHistory();
  FireGameEvent(EVENT_LEVEL_PASSED, EVENT_SRC_GAME, 0, nullptr, 0);
}

void CFightPart::RecordHistory() {
  // The ten highest levels ever reached, each with the best score it was reached with. A
  // level below all of them, once they are there, is not worth a place.
  int32_t floor = m_History.empty() ? kFirstRecordedLevel : m_History.begin()->first;
  if (m_nCurLevel < floor) return;
  auto it = m_History.find(m_nCurLevel);
  if (it != m_History.end()) {
    if (m_nCarriedGrade > it->second->carriedGrade) it->second->carriedGrade = m_nCarriedGrade;
    return;
  }
  auto* entry = new (std::nothrow) sFightData();
  if (!entry) return;
  entry->level = m_nCurLevel;
  entry->carriedGrade = m_nCarriedGrade;
  m_History.emplace(m_nCurLevel, entry);
  // The map is ordered by level, so its first entry is the lowest. With levels 6 to 15 held,
  // reaching 16 makes eleven and drops 6. The record is deleted before erase, which frees only the
  // map's node.
  while (static_cast<int>(m_History.size()) > kHistorySize) {
    delete m_History.begin()->second;
    m_History.erase(m_History.begin());
  }
}

void CFightPart::SysElementInfo(std::map<int32_t, sElementInfo*> elements) {
  // The old records are freed before the new ones are copied, so the argument must not hold
  // pointers obtained from GetElementInfo.
  ClearSnapshot();
  for (const auto& entry : elements) {
    if (!entry.second) continue;
    auto* copy = new (std::nothrow) sElementInfo(*entry.second);
    if (!copy) continue;
    // The key is the star's own id, not the key it came under. When two stars share an id, the
    // later one replaces the earlier, which is freed.
    auto placed = m_Snapshot.emplace(copy->id, copy);
    if (!placed.second) {
      delete placed.first->second;
      placed.first->second = copy;
    }
  }
}

// The listed pointers stay valid only until the snapshot is next replaced or cleared, which a save
// with a linked board also does.
int CFightPart::GetElementInfo(std::vector<sElementInfo*>& elements) {
  elements.clear();
  for (const auto& entry : m_Snapshot) elements.push_back(entry.second);
  return static_cast<int>(elements.size());
}

void CFightPart::ClearCur() {
  m_nCurLevel = 1;
  m_nCurGrade = 0;
  m_nCarriedGrade = 0;
  // Emptying the snapshot is not enough by itself: with the link still set, the next save would
  // fill it again from the old board.
  ClearSnapshot();
  // The board on screen belongs to the game that ended here.
  m_BoardInPlay = sBoardInPlay();
  FireGameEvent(EVENT_GRADE_CHANGED, EVENT_SRC_GAME, 0, nullptr, 0);
}

int CFightPart::GetHistoryGrade(std::map<int32_t, sFightData*>& history) {
  history.clear();
  for (const auto& entry : m_History) history.emplace(entry.first, entry.second);
  return static_cast<int>(history.size());
}

bool CFightPart::SetCurLevel(int32_t nLevel) {
  auto it = m_History.find(nLevel);
  if (it == m_History.end()) return false;
  m_nCurGrade = 0;
  // The carried score is restored whole and the level's gain starts at 0, so the total equals the
  // history entry's score.
  m_nCarriedGrade = it->second->carriedGrade;
  m_nCurLevel = nLevel;
  m_BoardInPlay = sBoardInPlay();
  return true;
}

int CFightPart::ExportDBContext(char* pContext, int nLen) {
  sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
  if (!record) return 0;
  // Points in flight are added to this local copy only. With 300 gained and 50 flying, the record
  // gets 350 while the member stays 300, so AddGrade can still count them on landing.
  int32_t nGrade = m_nCurGrade;
  if (m_BoardInPlay.snapshot) {
    // The board as the rules hold it after the last tap, and the score with that tap's
    // points counted even while they still fly: one state of the game, whatever moment
    // saves it.
    std::map<int32_t, sElementInfo*> board = m_BoardInPlay.snapshot();
    SysElementInfo(board);
    // SysElementInfo made its own copies, so the callback's records are freed here.
    for (auto& entry : board) delete entry.second;
    if (m_BoardInPlay.pointsInFlight) nGrade = AddScores(nGrade, m_BoardInPlay.pointsInFlight());
  }
  sDBLevelEntry& current = record->levels[0];
  WriteDB32(current.grade, nGrade);
  WriteDB32(current.level, m_nCurLevel);
  WriteDB32(current.carriedGrade, m_nCarriedGrade);
  // The board: the lowest keys first, each field cut to its low byte.
  int cell = 0;
  // Cells after the last star are not written and keep what the buffer held.
  for (const auto& entry : m_Snapshot) {
    if (cell >= sPlayerDBContextV1::kSnapshotCells) break;
    const sElementInfo& star = *entry.second;
    current.cells[cell][0] = static_cast<uint8_t>(star.x & 0xFF);
    current.cells[cell][1] = static_cast<uint8_t>(star.y & 0xFF);
    current.cells[cell][2] = static_cast<uint8_t>(star.value & 0xFF);
    ++cell;
  }
  int k = 1;
  for (const auto& entry : m_History) {
    if (k > sPlayerDBContextV1::kHistoryEntries) break;
    WriteDB32(record->levels[k].level, entry.second->level);
    WriteDB32(record->levels[k].carriedGrade, entry.second->carriedGrade);
    ++k;
  }
  return 1;
}

int CFightPart::OnSetDBContext(const char* pContext, int nLen) {
  const sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
  if (!record) return 0;
  const sDBLevelEntry& current = record->levels[0];
  m_nCurGrade = ReadDB32(current.grade);
  m_nCurLevel = ReadDB32(current.level);
  m_nCarriedGrade = ReadDB32(current.carriedGrade);

  ClearSnapshot();
  for (int32_t n = 0; n < sPlayerDBContextV1::kSnapshotCells; ++n) {
    const uint8_t* cell = current.cells[n];
    // A value of 0 marks the end of the stored stars.
    if (cell[2] == 0) break;
    auto* star = new (std::nothrow) sElementInfo();
    if (!star) break;
    star->id = n;
    star->x = cell[0];
    star->y = cell[1];
    star->value = cell[2];
    m_Snapshot.emplace(n, star);
  }

  ClearHistory();
  for (int k = 1; k <= sPlayerDBContextV1::kHistoryEntries; ++k) {
    int32_t level = ReadDB32(record->levels[k].level);
    if (level == 0) break;
    auto* entry = new (std::nothrow) sFightData();
    if (!entry) break;
    entry->level = level;
    entry->carriedGrade = ReadDB32(record->levels[k].carriedGrade);
    auto placed = m_History.emplace(level, entry);
    // If a level appears twice in the record, the later entry wins, whatever its score.
    if (!placed.second) {
      delete placed.first->second;
      placed.first->second = entry;
    }
  }
  return 1;
}
