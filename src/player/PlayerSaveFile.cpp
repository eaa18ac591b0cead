#include "player/PlayerSaveFile.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "data/BasicPath.h"
#include "data/CipherKey.h"
#include "data/FileSaveUtil.h"
#include "data/FileUtil.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"

namespace {

// Kept copies that share a second are told apart by a counter; past this many, something
// is writing foreign files in a loop and no more copies are made.
constexpr int kMaxCopiesPerSecond = 100;

std::string UtcStamp() {
  double seconds = std::floor(ge::nowSeconds());
  std::time_t t = static_cast<std::time_t>(seconds > 0 ? seconds : 0);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &parts);
  return text;
}

}  // namespace

bool CPlayerSaveFile::Decode(const std::string& bytes, sPlayerDBContextV1& record,
                             sSaveFileReading* reading) {
  record = sPlayerDBContextV1();
  sSaveFileReading local;
  sSaveFileReading& r = reading ? *reading : local;
  r = sSaveFileReading();
  r.fileBytes = bytes.size();
  r.enciphered = bytes.size() >= static_cast<size_t>(CFileUtil::kMarkerLength) &&
                 std::memcmp(bytes.data(), CFileUtil::kMarker, CFileUtil::kMarkerLength) == 0;
  r.contentBytes = r.enciphered ? bytes.size() - CFileUtil::kMarkerLength : bytes.size();
  if (r.enciphered && r.contentBytes == 0) return false;
  r.readable = true;
  r.shorter = r.contentBytes < static_cast<size_t>(kPlayerDBContextSize);
  r.longer = r.contentBytes > static_cast<size_t>(kPlayerDBContextSize);
  // A longer file is no record of this game: nothing of it is taken.
  if (r.longer || r.contentBytes == 0) return true;
  CFileUtil file(GetCipherKey());
  if (!file.ReadMemory(bytes.data(), static_cast<int>(bytes.size()))) {
    r.readable = false;
    return false;
  }
  std::memcpy(&record, file.GetBuffer(), static_cast<size_t>(file.GetBufferLength()));
  return true;
}

std::string CPlayerSaveFile::Encode(const sPlayerDBContextV1& record, bool encipher) {
  const char* plain = reinterpret_cast<const char*>(&record);
  if (!encipher) return std::string(plain, sizeof(record));
  std::string out(static_cast<size_t>(kFileSize), '\0');
  int capacity = kFileSize;
  CFileUtil file(GetCipherKey());
  if (!file.Encrypt(plain, kPlayerDBContextSize, &out[0], capacity)) return std::string();
  return out;
}

std::string CPlayerSaveFile::SavePath() {
  return CFileSaveUtil::SavePath(basic_path(kFileName));
}

bool CPlayerSaveFile::KeepForeignCopy(const std::string& savePath, const std::string& bytes,
                                      std::string* keptPath) {
  if (savePath.empty()) return false;
  ge::FileUtils& files = ge::FileUtils::getInstance();
  std::string base = savePath + kForeignSuffix + UtcStamp();
  for (int n = 1; n <= kMaxCopiesPerSecond; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    if (files.isFileExist(candidate)) continue;
    if (!files.writeStringToFile(bytes, candidate)) return false;
    if (keptPath) *keptPath = candidate;
    return true;
  }
  return false;
}
