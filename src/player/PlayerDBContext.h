// The save record of the player, version 1: a fixed 34284-byte block that the player and
// its parts fill on saving and read on loading. Every multi-byte number is little-endian and
// is read and written byte by byte, so the record is the same on every machine; reserved
// areas are written as zero and ignored when read. The file holds this record enciphered.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry of the level table (312 bytes). Entry 0 is the current game, entries 1 to 10
// the score history, the rest reserved.
struct sDBLevelEntry {
  // Entry 0: score gained in the current level. History entries: reserved.
  uint8_t grade[4] = {};
  // Entry 0: the level being played. History entries: the level reached; 0 ends the history.
  uint8_t level[4] = {};
  // Total score brought into that level.
  uint8_t carriedGrade[4] = {};
  // Entry 0 only: the board of an interrupted level, one cell of {x, y, value} per star; a
  // value of 0 ends the board.
  uint8_t cells[100][3] = {};
};

// One entry of the goods table (9 bytes, no alignment).
struct sDBGoodsEntry {
  uint8_t containerType = 0;  // 0 to 3; higher types are skipped when read
  uint8_t goodsId[4] = {};    // 0 marks an empty entry
  uint8_t count[4] = {};
};

// Zero bytes when constructed.
struct sPlayerDBContextV1 {
  static constexpr uint32_t kVersion = 1;
  static constexpr int kLevelEntries = 100;
  static constexpr int kHistoryEntries = 10;  // entries 1 to 10
  static constexpr int kSnapshotCells = 100;
  static constexpr int kGoodsEntries = 200;

  uint8_t version[4] = {};
  uint8_t objectProps[2][4] = {};  // properties 0 and 1
  uint8_t reserved0[72] = {};
  uint8_t unitProps[2][4] = {};  // properties 2 and 3
  uint8_t reserved1[392] = {};
  uint8_t playerProps[12][4] = {};  // properties 4 to 15 in id order
  uint8_t reserved2[752] = {};
  sDBLevelEntry levels[kLevelEntries];
  sDBGoodsEntry goods[kGoodsEntries];
};

// The record's size in bytes; the file is this plus the cipher marker.
constexpr int kPlayerDBContextSize = 34284;

static_assert(sizeof(sDBLevelEntry) == 312, "a level entry is 312 bytes");
static_assert(offsetof(sDBLevelEntry, grade) == 0 && offsetof(sDBLevelEntry, level) == 4 &&
                  offsetof(sDBLevelEntry, carriedGrade) == 8 && offsetof(sDBLevelEntry, cells) == 12,
              "level entry layout");
static_assert(sizeof(sDBGoodsEntry) == 9, "a goods entry is 9 bytes");
static_assert(offsetof(sDBGoodsEntry, containerType) == 0 && offsetof(sDBGoodsEntry, goodsId) == 1 &&
                  offsetof(sDBGoodsEntry, count) == 5,
              "goods entry layout");
static_assert(sizeof(sPlayerDBContextV1) == kPlayerDBContextSize, "the record is 34284 bytes");
static_assert(offsetof(sPlayerDBContextV1, version) == 0, "version at 0");
static_assert(offsetof(sPlayerDBContextV1, objectProps) == 4, "properties 0 and 1 at 4");
static_assert(offsetof(sPlayerDBContextV1, unitProps) == 84, "properties 2 and 3 at 84");
static_assert(offsetof(sPlayerDBContextV1, playerProps) == 484, "properties 4 to 15 at 484");
static_assert(offsetof(sPlayerDBContextV1, levels) == 1284, "level table at 1284");
static_assert(offsetof(sPlayerDBContextV1, goods) == 32484, "goods table at 32484");
static_assert(alignof(sPlayerDBContextV1) == 1, "the record is plain bytes");

// Little-endian signed 32-bit fields of the record.
inline int32_t ReadDB32(const uint8_t (&bytes)[4]) {
  uint32_t v = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
               (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(v);
}

inline void WriteDB32(uint8_t (&bytes)[4], int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  bytes[0] = static_cast<uint8_t>(v & 0xFFu);
  bytes[1] = static_cast<uint8_t>((v >> 8) & 0xFFu);
  bytes[2] = static_cast<uint8_t>((v >> 16) & 0xFFu);
  bytes[3] = static_cast<uint8_t>((v >> 24) & 0xFFu);
}

// The record behind a (pointer, length) pair handed to the entities and parts; null when the
// pointer is null or the block is shorter than a record.
inline sPlayerDBContextV1* AsPlayerDBContext(char* pContext, int nLen) {
  if (!pContext || nLen < kPlayerDBContextSize) return nullptr;
  return reinterpret_cast<sPlayerDBContextV1*>(pContext);
}

inline const sPlayerDBContextV1* AsPlayerDBContext(const char* pContext, int nLen) {
  if (!pContext || nLen < kPlayerDBContextSize) return nullptr;
  return reinterpret_cast<const sPlayerDBContextV1*>(pContext);
}
