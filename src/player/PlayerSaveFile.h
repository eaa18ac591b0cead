// The save file "PlayerData.db" as bytes: how the game reads a file's bytes into a record
// (enciphered or plain, shorter or longer than a record), how a record becomes file bytes,
// and how a foreign file is kept aside before the game replaces it. Shared by the player's
// save and load and by the save tool, so both read a file the same way.
#pragma once

#include <cstddef>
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
};

class CPlayerSaveFile {
 public:
  static constexpr const char* kFileName = "PlayerData.db";
  // A foreign file is kept as "PlayerData.db.foreign-<UTC time>" beside the save.
  static constexpr const char* kForeignSuffix = ".foreign-";
  // The enciphered file: marker plus record.
  static constexpr int kFileSize = kPlayerDBContextSize + 5;

  // Reads file bytes as the game does: deciphered when they begin with the marker, copied
  // into the start of a zeroed record when they fit, and not at all when they are longer
  // than a record. False (record zeroed) when the bytes are unreadable.
  static bool Decode(const std::string& bytes, sPlayerDBContextV1& record, sSaveFileReading* reading);
  // The file bytes of a record: the marker and the enciphered record, or the plain record.
  static std::string Encode(const sPlayerDBContextV1& record, bool encipher);

  // "PlayerData.db" in the engine's writable directory.
  static std::string SavePath();
  // Writes `bytes` (the foreign file's content) durably next to `savePath` under a new name
  // carrying the current UTC time, never over an existing file; the name written goes to
  // `keptPath`. False when no copy could be written.
  static bool KeepForeignCopy(const std::string& savePath, const std::string& bytes, std::string* keptPath);
};
