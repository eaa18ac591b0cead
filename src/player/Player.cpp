#include "player/Player.h"

#include <memory>
#include <new>

#include "core/EventDefine.h"
#include "core/TimerUtil.h"
#include "data/BasicPath.h"
#include "data/CipherKey.h"
#include "data/FileSaveUtil.h"
#include "engine/FileUtils.h"
#include "player/CommonPart.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/PartEvents.h"
#include "player/PlayerProp.h"
#include "player/PlayerSaveFile.h"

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

CPlayer::CPlayer() {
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
  return Base::Active(pData, nLen);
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
  // The file that the load found foreign must be kept before anything replaces it.
  if (m_bForeignPending && !KeepForeignFile()) return result;
  CFileSaveUtil file(GetCipherKey());
  file.SetBuffer(bytes, kPlayerDBContextSize);
  m_bLastSaveWritten = file.WriteFile(basic_path(CPlayerSaveFile::kFileName), true);
  return result;
}

bool CPlayer::KeepForeignFile() {
  std::string path = CPlayerSaveFile::SavePath();
  std::string bytes;
  if (path.empty() || !ge::FileUtils::getInstance().getContents(path, bytes)) {
    // A file that is gone leaves nothing to keep; one that cannot be read now stays pending.
    m_bForeignPending = !path.empty() && ge::FileUtils::getInstance().isFileExist(path);
    return !m_bForeignPending;
  }
  sPlayerDBContextV1 scratch;
  sSaveFileReading reading;
  CPlayerSaveFile::Decode(bytes, scratch, &reading);
  if (reading.longer && !CPlayerSaveFile::KeepForeignCopy(path, bytes, &m_strForeignCopy)) return false;
  m_bForeignPending = false;
  return true;
}

int CPlayer::Load(const char* pszName) {
  m_strName = pszName ? pszName : "";
  CFileSaveUtil file(GetCipherKey());
  basic_path name(CPlayerSaveFile::kFileName);
  if (!file.IsExsit(name)) {
    OnFirstLoginInit();
    Save();
  }
  std::string path = CPlayerSaveFile::SavePath();
  std::string bytes;
  if (path.empty() || !ge::FileUtils::getInstance().getContents(path, bytes)) return 0;
  auto record = std::make_unique<sPlayerDBContextV1>();
  sSaveFileReading reading;
  if (!CPlayerSaveFile::Decode(bytes, *record, &reading)) return 0;
  if (reading.longer) {
    // Another program's file, or another version's: the game starts afresh, but the file is
    // kept aside before the first save replaces it.
    m_bForeignPending = !CPlayerSaveFile::KeepForeignCopy(path, bytes, &m_strForeignCopy);
  }
  return OnSetDBContext(reinterpret_cast<const char*>(record.get()), kPlayerDBContextSize);
}
