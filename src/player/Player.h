// The player: the one entity that holds everything the game remembers about the person
// playing, properties 4 to 15 and the pack and fight parts (the unit level holds the common
// part, the object level properties 0 to 3 below it), and that saves itself into
// "PlayerData.db" and loads itself from it. Owns its three parts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "player/SLObject.h"
#include "player/SaveMoments.h"
#include "player/TSLUnit.h"

class CPlayer : public TSL_Unit<ISL_Player> {
  using Base = TSL_Unit<ISL_Player>;

 public:
  CPlayer();

  // Creates and attaches the pack, common and fight parts, then takes a UID.
  int Create(const char* pData, int nLen) override;
  // Releases the pack and fight parts, then the common part, then leaves the registry and
  // frees the player.
  void Release() override;
  int OnSetDBContext(const char* pContext, int nLen) override;
  int ExportDBContext(char* pContext, int nLen) override;
  IEntityPart* GetPart(uint32_t dwType) override;
  int SetNumProp(int32_t nID, int32_t nValue, bool bSync) override;
  int AddNumProp(int32_t nID, int32_t nDelta, bool bSync) override;
  int32_t GetNumProp(int32_t nID) override;
  // Builds the record and writes the file, enciphered and durably, after keeping the file
  // it replaces as the backup; answers whether the record was built (a write that fails
  // leaves the previous file as it was, and tells the player once).
  int Save() override;
  int AddPart(IEntityPart* pPart) override;
  int Active(const char* pData, int nLen) override;
  void OnFirstLoginInit() override;

  // The source type under which the player's events are fired (EVENT_SRC_GAME).
  uint8_t GetEventSrc() const;
  // Reads the save file into the player; when there is none, initialises a new player and
  // saves it first. A file that is not a whole record is copied aside and the backup (or
  // what the file still holds) is loaded; with no usable file at all the player starts new
  // and plays in memory. The player is told on screen of each. Nonzero on success. The
  // name is kept, the file name is fixed.
  int Load(const char* pszName);
  // An extra save moment (goods changed, a level ended): saves at most once a second.
  void RequestSave();

  // Fires EVENT_PROP_CHANGED {id, old, new} when bSync is set and the values differ; 0 for
  // an id above 15 or without bSync.
  int SyncPropUpdate(uint16_t wID, int32_t nOld, int32_t nNew, bool bSync);

  const std::string& GetRecordName() const { return m_strName; }
  // Whether the latest Save reached the disk (false also before any save).
  bool IsLastSaveWritten() const { return m_bLastSaveWritten; }
  // The copy kept of a foreign save file found at load ("" when none was needed or made).
  const std::string& GetForeignCopyPath() const { return m_strForeignCopy; }
  // The copy kept of any save file that was not a whole record ("" when none).
  const std::string& GetDamagedCopyPath() const { return m_strDamagedCopy; }
  // Whether the latest save failed, and why ("" while saving works).
  bool IsSaveFailing() const { return m_bSaveFailing; }
  const std::string& GetSaveProblem() const { return m_strSaveProblem; }
  CSaveMoments& SaveMoments() { return m_Moments; }
  // Called after every save that leaves the file holding the player's record (written, or
  // already the same), before anything else runs: what watches the file sees each state.
  void SetSaveWatcher(std::function<void()> fnWatch) { m_fnSaveWatcher = std::move(fnWatch); }

 protected:
  ~CPlayer() override;

 private:
  bool StoreProp(int32_t nID, int32_t nValue);
  // Index of the player-level slot of a part type, or -1.
  static int SlotOf(uint32_t dwType);
  // Keeps the file that Load could not take whole before a save replaces it; true when kept
  // (or when there is nothing to keep any more), else the reason in `why`.
  bool KeepPendingFile(std::string* why);
  // Tells the player when saving starts failing, and when it works again.
  void ReportSave(bool written, const std::string& path, const std::string& why);

  std::string m_strName;
  inte m_PlayerProps[12];
  IEntityPart* m_pParts[2] = {nullptr, nullptr};  // pack part, fight part
  // A save file that is not a whole record (or cannot be read) was found and no copy of it
  // could be kept yet: no save may replace it until one is.
  bool m_bKeepPending = false;
  bool m_bLastSaveWritten = false;
  bool m_bSaveFailing = false;
  std::string m_strSaveProblem;
  std::string m_strForeignCopy;
  std::string m_strDamagedCopy;
  CSaveMoments m_Moments;
  std::function<void()> m_fnSaveWatcher;
};
