#include "player/PlayerSaveFile.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include <sys/stat.h>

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

// Gives a stamp such as "20240305-070911", whose fixed width makes names sort by time. A clock
// before the epoch is held at 0 and gives "19700101-000000".
std::string UtcStamp() {
  double seconds = std::floor(ge::nowSeconds());
  std::time_t t = static_cast<std::time_t>(seconds > 0 ? seconds : 0);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &parts);
  return text;
}

// The first value of a record the game never writes, with its place; "" when every value
// is possible.
std::string FindImpossible(const sPlayerDBContextV1& record) {
  const sDBLevelEntry& current = record.levels[0];
  int32_t level = ReadDB32(current.level);
  // Level 0 is what a record of zeros holds, and what a program following the format may
  // write: it is read as level 1.
  if (level < 0 || level > CPlayerSaveFile::kMaxLevel) return "level " + std::to_string(level);
  if (ReadDB32(current.grade) < 0) return "a negative score";
  if (ReadDB32(current.carriedGrade) < 0) return "a negative carried score";
  for (int k = 1; k <= sPlayerDBContextV1::kHistoryEntries; ++k) {
    int32_t reached = ReadDB32(record.levels[k].level);
    if (reached == 0) break;
    if (reached < 0 || reached > CPlayerSaveFile::kMaxLevel)
      return "history level " + std::to_string(reached);
    if (ReadDB32(record.levels[k].carriedGrade) < 0) return "a negative score in the history";
  }
  for (const auto& prop : record.objectProps)
    if (ReadDB32(prop) < 0) return "a negative property";
  for (const auto& prop : record.unitProps)
    if (ReadDB32(prop) < 0) return "a negative property";
  for (const auto& prop : record.playerProps)
    if (ReadDB32(prop) < 0) return "a negative property";
  for (const sDBGoodsEntry& g : record.goods)
    if (ReadDB32(g.goodsId) != 0 && g.containerType <= 3 && ReadDB32(g.count) < 0) return "a negative count";
  return std::string();
}

// Compares position by position and stops at the end of short input. A marker with one wrong byte
// scores 4 of 5, while a marker shifted by a byte is not recognised as such.
int MarkerBytesRight(const std::string& bytes) {
  int right = 0;
  for (int i = 0; i < CFileUtil::kMarkerLength && i < static_cast<int>(bytes.size()); ++i)
    right += bytes[static_cast<size_t>(i)] == CFileUtil::kMarker[i] ? 1 : 0;
  return right;
}

}  // namespace

// The order matters because one file can fail several checks. A plain file cut at 900 bytes ends
// before the level table at 1284, so its level reads as 0 and is impossible too, yet the useful
// answer is "cut short at 900 bytes". An empty file is likewise also a short one.
std::string sSaveFileReading::Problem() const {
  if (!readable) return "nothing but the cipher marker";
  if (fileBytes == 0) return "empty";
  if (longer) return std::to_string(fileBytes) + " bytes, longer than a save";
  if (nearMarker) return "a damaged marker";
  if (shorter) return "cut short at " + std::to_string(fileBytes) + (fileBytes == 1 ? " byte" : " bytes");
  if (!impossible.empty()) return "an impossible value: " + impossible;
  return std::string();
}

// A true result does not mean the record holds usable data: a file that is too long also returns
// true, with a zeroed record and no impossible value named. Callers that need a complete record
// must ask Whole on the reading. The reading may be null; a local one then takes its place.
bool CPlayerSaveFile::Decode(const std::string& bytes, sPlayerDBContextV1& record,
                             sSaveFileReading* reading) {
  record = sPlayerDBContextV1();
  sSaveFileReading local;
  sSaveFileReading& r = reading ? *reading : local;
  r = sSaveFileReading();
  r.fileBytes = bytes.size();
  r.enciphered = bytes.size() >= static_cast<size_t>(CFileUtil::kMarkerLength) &&
                 std::memcmp(bytes.data(), CFileUtil::kMarker, CFileUtil::kMarkerLength) == 0;
  // A marker with one or two bytes wrong is a damaged enciphered file, not a plain record
  // (a plain record begins with its version, 1, and zeros, which match no marker byte).
  r.nearMarker = !r.enciphered && bytes.size() > static_cast<size_t>(CFileUtil::kMarkerLength) &&
                 MarkerBytesRight(bytes) >= 3;
  const bool marked = r.enciphered || r.nearMarker;
  // The marker does not count as content: an enciphered file of 34289 bytes holds 34284, exactly
  // one record.
  r.contentBytes = marked ? bytes.size() - CFileUtil::kMarkerLength : bytes.size();
  // Only a whole marker can stand alone here, because nearMarker requires at least one byte after
  // it.
  if (r.enciphered && r.contentBytes == 0) return false;
  r.readable = true;
  r.shorter = r.contentBytes < static_cast<size_t>(kPlayerDBContextSize);
  r.longer = r.contentBytes > static_cast<size_t>(kPlayerDBContextSize);
  // A longer file is no record of this game: nothing of it is taken.
  if (r.longer) return true;
  // An empty file skips the read and keeps the zeroed record, which is then reported as level 0
  // below.
  if (r.contentBytes > 0) {
    std::string scratch;
    const std::string* source = &bytes;
    // The marker is mended in a copy, as the caller's bytes are const and must stay as found for
    // keeping aside.
    if (r.nearMarker) {
      scratch = bytes;
      std::memcpy(&scratch[0], CFileUtil::kMarker, CFileUtil::kMarkerLength);
      source = &scratch;
    }
    CFileUtil file(GetCipherKey());
    if (!file.ReadMemory(source->data(), static_cast<int>(source->size()))) {
      r.readable = false;
      return false;
    }
    // Longer content was turned away above, which is what keeps this copy inside the record.
    // Shorter content leaves the tail at the zeros set at the start.
    std::memcpy(&record, file.GetBuffer(), static_cast<size_t>(file.GetBufferLength()));
  }
  r.impossible = FindImpossible(record);
  return true;
}

// Both tests are needed, since Decode alone also accepts files that are short, too long or hold
// impossible values.
bool CPlayerSaveFile::IsWhole(const std::string& bytes) {
  sPlayerDBContextV1 record;
  sSaveFileReading reading;
  return Decode(bytes, record, &reading) && reading.Whole();
}

void CPlayerSaveFile::StartAtLevelOne(sPlayerDBContextV1& record) {
  if (ReadDB32(record.levels[0].level) == 0) WriteDB32(record.levels[0].level, 1);
}

void CPlayerSaveFile::Repair(sPlayerDBContextV1& record) {
  sDBLevelEntry& current = record.levels[0];
  int32_t level = ReadDB32(current.level);
  // The whole entry is cleared, not just the level, because its score and board belong to a level
  // that cannot be known. A level of 0 or -3 becomes level 1 with both scores 0.
  if (level < 1 || level > kMaxLevel) {
    current = sDBLevelEntry();
    WriteDB32(current.level, 1);
  }
  auto noNegative = [](uint8_t(&field)[4]) {
    if (ReadDB32(field) < 0) WriteDB32(field, 0);
  };
  noNegative(current.grade);
  noNegative(current.carriedGrade);
  for (int k = 1; k <= sPlayerDBContextV1::kHistoryEntries; ++k) {
    int32_t reached = ReadDB32(record.levels[k].level);
    if (reached == 0) break;
    // If entries 1 to 3 are good and entry 4 holds level -7, entries 4 to 10 are cleared and a
    // history of three remains.
    if (reached < 0 || reached > kMaxLevel) {
      // The history ends before its first impossible entry.
      for (int j = k; j <= sPlayerDBContextV1::kHistoryEntries; ++j) record.levels[j] = sDBLevelEntry();
      break;
    }
    noNegative(record.levels[k].carriedGrade);
  }
  // Negative properties and counts need nothing here: they are read as 0.
}

// Gives 34284 bytes plain or 34289 enciphered. An empty string means the enciphering failed, so
// callers must check for it before replacing a file. The plain form can copy the struct directly
// because its layout is fixed to unpadded bytes.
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

std::string CPlayerSaveFile::BackupPath() {
  return CFileSaveUtil::SavePath(basic_path(kBackupName));
}

bool CPlayerSaveFile::KeepForeignCopy(const std::string& savePath, const std::string& bytes,
                                      std::string* keptPath) {
  return KeepCopy(savePath, kForeignSuffix, bytes, keptPath);
}

// Tries the stamped name first, then the same name with "-2", "-3" and so on up to "-100".
// keptPath is set only on success.
bool CPlayerSaveFile::KeepCopy(const std::string& savePath, const char* suffix, const std::string& bytes,
                               std::string* keptPath, std::string* whyNot) {
  if (savePath.empty()) {
    if (whyNot) *whyNot = "there is no data folder";
    return false;
  }
  ge::FileUtils& files = ge::FileUtils::getInstance();
  std::string base = savePath + suffix + UtcStamp();
  for (int n = 1; n <= kMaxCopiesPerSecond; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    // Anything at all at the name (a file, a link, a folder) is left alone.
    struct stat st;
    // lstat does not follow links, so even a link that points nowhere counts as a taken name.
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    // A failed write ends the attempt at once; only a taken name leads on to the next number.
    if (!files.writeStringToFile(bytes, candidate, whyNot)) return false;
    if (keptPath) *keptPath = candidate;
    return true;
  }
  if (whyNot) *whyNot = "too many copies were kept this second";
  return false;
}
