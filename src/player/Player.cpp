#include "player/Player.h"

#include <memory>
#include <new>

#include "core/Catalogue.h"
#include "core/EventDefine.h"
#include "core/TimerUtil.h"
#include "data/BasicPath.h"
#include "data/CipherKey.h"
#include "data/FileSaveUtil.h"
#include "data/StringUtil.h"
#include "engine/FileUtils.h"
#include "player/CommonPart.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/PartEvents.h"
#include "player/PlayerProp.h"
#include "player/PlayerSaveFile.h"
#include "player/SaveFolder.h"
#include "player/SaveNotice.h"

namespace {

// Makes a part, creates it for the player and attaches it; a part that cannot be made,
// created or attached is released again.
template <class TPart>
bool MakePart(CPlayer* player, const char* pData, int nLen) {
  TPart* part = new (std::nothrow) TPart();
  if (!part) return false;
  if (!part->Create(player, pData, nLen) || !player->AddPart(part)) {
    part->Release();
    return false;
  }
  return true;
}

}  // namespace

namespace {

// A notice in the player's language: the key's translation, its %s filled with the texts.
template <class... Texts>
std::string Said(const char* key, const Texts&... texts) {
  return CStringUtil::Format(Tr(key).c_str(), std::string(texts).c_str()...);
}

// A record cut before the end of the properties holds too little of a player to go on with.
constexpr size_t kPropsEnd = offsetof(sPlayerDBContextV1, reserved2);

}  // namespace

CPlayer::CPlayer() : m_Moments([this] { Save(); }) {
  m_nEntityType = ENTITY_TYPE_PLAYER;
}

CPlayer::~CPlayer() = default;

int CPlayer::SlotOf(uint32_t dwType) {
  if (dwType == PART_PACK) return 0;
  if (dwType == PART_FIGHT) return 1;
  return -1;
}

int CPlayer::Create(const char* pData, int nLen) {
  if (!MakePart<CPackPart>(this, pData, nLen)) return 0;
  if (!MakePart<CCommonPart>(this, pData, nLen)) return 0;
  if (!MakePart<CFightPart>(this, pData, nLen)) return 0;
  return Base::Create(pData, nLen);
}

void CPlayer::Release() {
  m_Moments.Stop();
  for (IEntityPart*& part : m_pParts) {
    IEntityPart* releasing = part;
    part = nullptr;
    if (releasing) releasing->Release();
  }
  Base::Release();
}

IEntityPart* CPlayer::GetPart(uint32_t dwType) {
  int slot = SlotOf(dwType);
  if (slot >= 0) return m_pParts[slot];
  return Base::GetPart(dwType);
}

int CPlayer::AddPart(IEntityPart* pPart) {
  if (!pPart) return 0;
  int slot = SlotOf(pPart->GetType());
  if (slot < 0) return Base::AddPart(pPart);
  if (m_pParts[slot]) return 0;
  m_pParts[slot] = pPart;
  return 1;
}

int32_t CPlayer::GetNumProp(int32_t nID) {
  if (nID >= 4 && nID < kPlayerPropCount) return m_PlayerProps[nID - 4].GetNum();
  return Base::GetNumProp(nID);
}

bool CPlayer::StoreProp(int32_t nID, int32_t nValue) {
  if (nID >= 4 && nID < kPlayerPropCount) {
    m_PlayerProps[nID - 4].SetNum(nValue);
    return true;
  }
  return Base::StoreProp(nID, nValue);
}

int CPlayer::SetNumProp(int32_t nID, int32_t nValue, bool bSync) {
  if (nID < 0 || nID >= kPlayerPropCount) return 0;
  int32_t old = GetNumProp(nID);
  StoreProp(nID, nValue);
  // The event carries the value as passed: a listener sees -3 even though 0 was stored.
  SyncPropUpdate(static_cast<uint16_t>(nID), old, nValue, bSync);
  return 1;
}

int CPlayer::AddNumProp(int32_t nID, int32_t nDelta, bool bSync) {
  if (nID < 0 || nID >= kPlayerPropCount) return 0;
  return SetNumProp(nID, ClampedSum(GetNumProp(nID), nDelta), bSync);
}

int CPlayer::SyncPropUpdate(uint16_t wID, int32_t nOld, int32_t nNew, bool bSync) {
  if (wID >= kPlayerPropCount || !bSync) return 0;
  sEventPropChanged payload;
  payload.propId = wID;
  payload.oldValue = nOld;
  payload.newValue = nNew;
  if (nNew == nOld) return 1;
  // The low 32 bits of the UID name the player; UIDs start at 1 and never come near 2^32.
  FireGameEvent(EVENT_PROP_CHANGED, GetEventSrc(), static_cast<uint32_t>(m_uUID), &payload,
                static_cast<int>(sizeof(payload)));
  return 1;
}

uint8_t CPlayer::GetEventSrc() const {
  return EVENT_SRC_GAME;
}

int CPlayer::Active(const char* pData, int nLen) {
  for (IEntityPart* part : m_pParts) {
    if (part && !part->Active(pData, nLen)) return 0;
  }
  int result = Base::Active(pData, nLen);
  if (result) m_Moments.Start();
  return result;
}

void CPlayer::RequestSave() {
  m_Moments.Request();
}

void CPlayer::OnFirstLoginInit() {
  for (IEntityPart* part : m_pParts) {
    if (part) part->OnFirstLogin();
  }
  Base::OnFirstLoginInit();
  SetNumProp(PROP_FIRST_LOGIN_DAY, CTimerUtil::GetDaysSince1900(), true);
}

int CPlayer::ExportDBContext(char* pContext, int nLen) {
  sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
  if (!record) return 0;
  // Plain values, never the masked form they have in memory.
  for (int32_t id = 4; id < kPlayerPropCount; ++id) WriteDB32(record->playerProps[id - 4], GetNumProp(id));
  for (IEntityPart* part : m_pParts) {
    if (part && !part->ExportDBContext(pContext, nLen)) return 0;
  }
  return Base::ExportDBContext(pContext, nLen);
}

int CPlayer::OnSetDBContext(const char* pContext, int nLen) {
  const sPlayerDBContextV1* record = AsPlayerDBContext(pContext, nLen);
  if (!record) return 0;
  // Loading announces nothing.
  for (int32_t id = 4; id < kPlayerPropCount; ++id) StoreProp(id, ReadDB32(record->playerProps[id - 4]));
  for (IEntityPart* part : m_pParts) {
    if (part && !part->OnSetDBContext(pContext, nLen)) return 0;
  }
  return Base::OnSetDBContext(pContext, nLen);
}

int CPlayer::Save() {
  m_bLastSaveWritten = false;
  auto record = std::make_unique<sPlayerDBContextV1>();
  char* bytes = reinterpret_cast<char*>(record.get());
  int result = ExportDBContext(bytes, kPlayerDBContextSize);
  if (!result) return 0;
  WriteDB32(record->version, static_cast<int32_t>(sPlayerDBContextV1::kVersion));
  m_Moments.NoteSaved();
  const std::string path = CPlayerSaveFile::SavePath();
  std::string why;
  // Nothing is written in a data folder that has gone or is no longer this game's.
  if (!ClaimSaveFolder(why)) {
    ReportSave(false, path, why);
    return result;
  }
  // The file that the load could not take whole must be kept before anything replaces it.
  if (m_bKeepPending && !KeepPendingFile(&why)) {
    ReportSave(false, path, why);
    return result;
  }
  const std::string file = CPlayerSaveFile::Encode(*record, true);
  ge::FileUtils& files = ge::FileUtils::getInstance();
  std::string current;
  if (!path.empty() && ge::FileUtils::readFileAtPath(path, current) && CPlayerSaveFile::IsWhole(current)) {
    if (current == file) {
      // Nothing changed since the file was written: it stays, and so does its backup.
      m_bLastSaveWritten = true;
      ReportSave(true, path, "");
      if (m_fnSaveWatcher) m_fnSaveWatcher();
      return result;
    }
    // The file this save replaces becomes the backup first: at every moment one of the
    // two is a whole record of the latest or the previous state. A backup that cannot be
    // written leaves the older backup; the save itself goes on. It is written as a copy,
    // not by renaming the save, so the save file is never missing even for a moment, a
    // symbolic link keeps working, and only a whole file ever becomes the backup.
    files.writeStringToFile(current, CPlayerSaveFile::BackupPath());
  }
  if (path.empty()) why = "there is no data folder";
  m_bLastSaveWritten = !path.empty() && files.writeStringToFile(file, path, &why);
  ReportSave(m_bLastSaveWritten, path, why);
  if (m_bLastSaveWritten && m_fnSaveWatcher) m_fnSaveWatcher();
  return result;
}

void CPlayer::ReportSave(bool written, const std::string& path, const std::string& why) {
  if (written) {
    if (m_bSaveFailing) PostSaveNotice(Said(TrNoop("Your progress is being saved again (%s)."), path));
    m_bSaveFailing = false;
    m_strSaveProblem.clear();
    return;
  }
  // Told once when saving starts to fail and again only when the reason changes, not at
  // every save moment; every later save moment tries again.
  if (!m_bSaveFailing || why != m_strSaveProblem) {
    PostSaveNotice(Said(TrNoop("Your progress could not be saved to %s: %s. The game keeps playing and tries "
                               "again at the next save."),
                        path.empty() ? Tr("the data folder") : path, why));
  }
  m_bSaveFailing = true;
  m_strSaveProblem = why;
}

bool CPlayer::KeepPendingFile(std::string* why) {
  std::string path = CPlayerSaveFile::SavePath();
  std::string bytes;
  std::string readWhy;
  ge::FileUtils::PathKind kind = ge::FileUtils::pathKind(path);
  if (kind == ge::FileUtils::PathKind::Missing) {
    // A file that is gone leaves nothing to keep.
    m_bKeepPending = false;
    return true;
  }
  if (path.empty() || !ge::FileUtils::readFileAtPath(path, bytes, &readWhy)) {
    if (why)
      *why = "the file there cannot be read (" + readWhy + ") and is not replaced until it can be kept";
    return false;
  }
  sPlayerDBContextV1 scratch;
  sSaveFileReading reading;
  CPlayerSaveFile::Decode(bytes, scratch, &reading);
  if (!reading.Whole()) {
    std::string kept, keepWhy;
    if (!CPlayerSaveFile::KeepCopy(
            path, reading.longer ? CPlayerSaveFile::kForeignSuffix : CPlayerSaveFile::kDamagedSuffix, bytes,
            &kept, &keepWhy)) {
      if (why) *why = "no copy of the damaged file could be kept (" + keepWhy + "), so it is not replaced";
      return false;
    }
    if (reading.longer) m_strForeignCopy = kept;
    m_strDamagedCopy = kept;
    PostSaveNotice(Said(TrNoop("The damaged save file is now kept at %s."), kept));
  }
  m_bKeepPending = false;
  return true;
}

namespace {

// One file the load looked at: what stands there, its bytes and how they read.
struct sSaveCandidate {
  ge::FileUtils::PathKind kind = ge::FileUtils::PathKind::Missing;
  bool read = false;  // the bytes were read
  std::string why;    // why it could not be read
  std::string bytes;
  sSaveFileReading reading;
  std::unique_ptr<sPlayerDBContextV1> record = std::make_unique<sPlayerDBContextV1>();
  bool Whole() const { return read && reading.Whole(); }
  bool Damaged() const { return read && !reading.Whole(); }
};

void Inspect(const std::string& path, sSaveCandidate& c) {
  if (path.empty()) {
    c.kind = ge::FileUtils::PathKind::Unknown;
    c.why = "there is no data folder";
    return;
  }
  c.kind = ge::FileUtils::pathKind(path, &c.why);
  if (c.kind == ge::FileUtils::PathKind::Missing) return;
  if (c.kind != ge::FileUtils::PathKind::Regular && c.kind != ge::FileUtils::PathKind::Unknown) return;
  c.read = ge::FileUtils::readFileAtPath(path, c.bytes, &c.why);
  if (c.read) CPlayerSaveFile::Decode(c.bytes, *c.record, &c.reading);
}

}  // namespace

int CPlayer::Load(const char* pszName) {
  m_strName = pszName ? pszName : "";
  const std::string path = CPlayerSaveFile::SavePath();
  const std::string backupPath = CPlayerSaveFile::BackupPath();
  sSaveCandidate main, backup;
  Inspect(path, main);
  if (!main.Whole()) Inspect(backupPath, backup);

  // Whatever is not a whole record is copied aside, byte for byte, before anything can
  // replace it; a copy that cannot be made yet keeps the file from being replaced.
  std::string mainCopy;
  if (main.Damaged()) {
    std::string why;
    const char* suffix =
        main.reading.longer ? CPlayerSaveFile::kForeignSuffix : CPlayerSaveFile::kDamagedSuffix;
    if (CPlayerSaveFile::KeepCopy(path, suffix, main.bytes, &mainCopy, &why)) {
      if (main.reading.longer) m_strForeignCopy = mainCopy;
      m_strDamagedCopy = mainCopy;
    } else {
      m_bKeepPending = true;
    }
  } else if (!main.read && main.kind == ge::FileUtils::PathKind::Regular) {
    // A file that cannot be read now may hold the player's progress: never replace it.
    m_bKeepPending = true;
  }
  if (backup.Damaged()) {
    // The next save would replace it; its bytes are kept first (or it stays as it is).
    std::string kept;
    if (CPlayerSaveFile::KeepCopy(backupPath, CPlayerSaveFile::kDamagedSuffix, backup.bytes, &kept))
      PostSaveNotice(Said(TrNoop("The backup save file %s was damaged (%s). A copy of it is kept at %s."),
                          backupPath, backup.reading.Problem(), kept));
  }

  std::string whatMain;
  if (main.Damaged()) {
    whatMain = Said(TrNoop("The save file %s was damaged (%s)."), path, main.reading.Problem()) + " " +
               (mainCopy.empty() ? Tr("It is left as it is until a copy of it can be kept.")
                                 : Said(TrNoop("A copy of it is kept at %s."), mainCopy)) +
               " ";
  } else if (main.kind != ge::FileUtils::PathKind::Missing && !main.read) {
    whatMain = Said(TrNoop("The save file %s cannot be read: %s."), path, main.why) + " ";
  }

  sPlayerDBContextV1* use = nullptr;
  // A state taken from the backup or from a damaged file is saved at once, so the folder
  // holds a whole save again (the damaged bytes are safe in their copy by then).
  bool saveNow = false;
  if (main.Whole()) {
    use = main.record.get();
  } else if (backup.Whole()) {
    use = backup.record.get();
    saveNow = true;
    PostSaveNotice(whatMain +
                   (main.kind == ge::FileUtils::PathKind::Missing
                        ? Said(TrNoop("The save file %s is missing."), path) + " "
                        : "") +
                   Said(TrNoop("Your progress was restored from the backup %s."), backupPath));
  } else if (main.Damaged() && !main.reading.longer && main.reading.contentBytes >= kPropsEnd) {
    // No backup to fall back on: what the damaged file still holds is better than nothing.
    CPlayerSaveFile::Repair(*main.record);
    use = main.record.get();
    saveNow = true;
    PostSaveNotice(whatMain + Tr("The game goes on with what could be read from it."));
  } else if (main.kind == ge::FileUtils::PathKind::Missing || main.Damaged()) {
    // A new player; a damaged file too short (or too foreign) to hold one starts afresh.
    OnFirstLoginInit();
    if (main.Damaged()) PostSaveNotice(whatMain + Tr("The game starts with a new player."));
    Save();
    // The player goes on exactly as the record it saved reads back, written or not.
    ExportDBContext(reinterpret_cast<char*>(main.record.get()), kPlayerDBContextSize);
    use = main.record.get();
  } else {
    // A folder, a device or an unreadable file stands where the save should be: the game
    // is played in memory.
    OnFirstLoginInit();
    PostSaveNotice(
        (whatMain.empty() ? Said(TrNoop("The save file %s cannot be used: %s."), path, main.why) + " "
                          : whatMain) +
        Tr("The game starts with a new player, and your progress cannot be kept until this is put right."));
    m_bSaveFailing = true;
    m_strSaveProblem = main.why;
    ExportDBContext(reinterpret_cast<char*>(main.record.get()), kPlayerDBContextSize);
    use = main.record.get();
  }
  CPlayerSaveFile::StartAtLevelOne(*use);
  if (!OnSetDBContext(reinterpret_cast<const char*>(use), kPlayerDBContextSize)) return 0;
  if (saveNow) Save();
  return 1;
}
