// The save file "PlayerData.db" as bytes: how the game reads a file's bytes into a record
// (enciphered or plain, shorter or longer than a record), whether they are a whole record
// the game can trust, how a record becomes file bytes, and how a file that is not whole is
// kept aside before the game replaces it. Shared by the player's save and load and by the
// save tool, so both read a file the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/PlayerDBContext.h"

// What reading a file's bytes found.
struct sSaveFileReading {
  // False only for a file that holds the cipher marker and nothing after it.
  bool readable = false;
  bool enciphered = false;
  std::size_t fileBytes = 0;
  // The record bytes the file holds (after the marker, deciphered, when enciphered).
  std::size_t contentBytes = 0;
  // Shorter: the record's rest reads as zero. Longer: the file is from something else, and
  // the whole record reads as zero.
  bool shorter = false;
  bool longer = false;
  // The first five bytes are nearly the cipher marker (three or four of them right): a
  // damaged enciphered file, read as if its marker were whole.
  bool nearMarker = false;
  // The first value the game could never have written (a level below 1, a negative score
  // or count), named with its place; empty when there is none.
  std::string impossible;
  // A record exactly as the game writes it: readable, neither shorter nor longer, a whole
  // marker or none, and no impossible value. Anything else is kept aside before it is
  // replaced.
  bool Whole() const { return readable && !shorter && !longer && !nearMarker && impossible.empty(); }
  // What is wrong with a file that is not whole, in a few words ("cut short at 900 bytes").
  std::string Problem() const;
};

class CPlayerSaveFile {
 public:
  static constexpr const char* kFileName = "PlayerData.db";
  // A foreign file is kept as "PlayerData.db.foreign-<UTC time>" beside the save.
  static constexpr const char* kForeignSuffix = ".foreign-";
  // Any other file that is not a whole record is kept as "PlayerData.db.damaged-<UTC time>".
  static constexpr const char* kDamagedSuffix = ".damaged-";
  // The file each save replaces, kept beside it.
  static constexpr const char* kBackupName = "PlayerData.db.backup";
  // Levels beyond this are no level the game can reach.
  static constexpr int32_t kMaxLevel = 1000000;
  // The enciphered file: marker plus record.
  static constexpr int kFileSize = kPlayerDBContextSize + 5;

  // Reads file bytes as the game does: deciphered when they begin with the marker, copied
  // into the start of a zeroed record when they fit, and not at all when they are longer
  // than a record. False (record zeroed) when the bytes are unreadable.
  static bool Decode(const std::string& bytes, sPlayerDBContextV1& record, sSaveFileReading* reading);
  // The file bytes of a record: the marker and the enciphered record, or the plain record.
  static std::string Encode(const sPlayerDBContextV1& record, bool encipher);

  // Whether file bytes are a whole record (Decode and the checks of sSaveFileReading::Whole).
  static bool IsWhole(const std::string& bytes);
  // Makes the values of a record that is not whole possible again: a current level outside
  // 1 … kMaxLevel restarts the current game at level 1 without a board, negative scores
  // become 0, the history ends before an impossible level (negative properties and counts
  // are read as 0 anyway). What the file did hold is otherwise kept.
  static void Repair(sPlayerDBContextV1& record);
  // A current level of 0 becomes level 1, everything else of the record kept: the level a
  // record of zeros holds, which a program following the format may write.
  static void StartAtLevelOne(sPlayerDBContextV1& record);

  // "PlayerData.db" and its backup in the engine's writable directory (absolute paths).
  static std::string SavePath();
  static std::string BackupPath();
  // Writes `bytes` (the foreign file's content) durably next to `savePath` under a new name
  // carrying the current UTC time, never over an existing file; the name written goes to
  // `keptPath`. False when no copy could be written.
  static bool KeepForeignCopy(const std::string& savePath, const std::string& bytes, std::string* keptPath);
  // The same under any suffix (kForeignSuffix, kDamagedSuffix), with the reason of a failure.
  static bool KeepCopy(const std::string& savePath, const char* suffix, const std::string& bytes,
                       std::string* keptPath, std::string* whyNot = nullptr);
};
