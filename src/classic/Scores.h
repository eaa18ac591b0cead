// The one-board game's high scores: the ten best games of each kind of board (its width,
// height and colour count), the statistics of every game played, and the file that keeps
// them in the data folder, "ClassicScores.txt", with the file each save replaces kept as
// "ClassicScores.txt.backup". Dates come from a clock the caller gives.
//
// The file is text, one line a record, every number a plain decimal:
//   glimmer-classic-scores 1
//   kind 10x10-5 played 12 cleared 3 total 21480 best 3125
//   entry 3125 0 1798000000 0 10x10-5-8K3F9Q2 Ann
// a kind line, then its table best first: score, stars left, date (seconds since the epoch),
// 1 when a hint was used, the board number, and the name to the end of the line. Kinds are in
// ascending order, each once. Read takes only what Write writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classic/Number.h"

namespace classic {

// The kind of board a table is for.
struct Kind {
  int width = 0;
  int height = 0;
  int colours = 0;
  static Kind Of(const Options& options) { return {options.width, options.height, options.colours}; }
  bool operator<(const Kind& o) const {
    if (width != o.width) return width < o.width;
    if (height != o.height) return height < o.height;
    return colours < o.colours;
  }
  bool operator==(const Kind& o) const {
    return width == o.width && height == o.height && colours == o.colours;
  }
};

constexpr std::size_t kTableSize = 10;
constexpr std::size_t kMaxNameBytes = 32;
// Bounds of what the file may hold; a board scores far below kMaxScore.
constexpr int64_t kMaxScore = 1000000000;
constexpr int64_t kMaxPlayed = 1000000000;
constexpr int64_t kMaxDate = int64_t{1} << 40;

struct Entry {
  int64_t score = 0;
  int starsLeft = 0;
  int64_t date = 0;  // seconds since the epoch
  std::string name;  // UTF-8, see CleanName
  Number number;
  bool hintUsed = false;
  bool operator==(const Entry& o) const {
    return score == o.score && starsLeft == o.starsLeft && date == o.date && name == o.name &&
           number == o.number && hintUsed == o.hintUsed;
  }
};

// True when `a` ranks above `b`: the higher score, then fewer stars left, then the earlier date.
bool RanksAbove(const Entry& a, const Entry& b);

// A name as the table keeps it: each control character (C0, DEL, C1) and each byte that is
// not part of a well-formed UTF-8 character becomes a space, and the name is cut to
// kMaxNameBytes at the end of a character.
std::string CleanName(const std::string& name);

struct Stats {
  int64_t played = 0;
  int64_t cleared = 0;  // games that left no star
  int64_t total = 0;    // the scores of all games played, summed
  int64_t best = 0;
  // The mean score, 0 before any game.
  double Average() const {
    return played == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(played);
  }
  bool operator==(const Stats& o) const {
    return played == o.played && cleared == o.cleared && total == o.total && best == o.best;
  }
};

class Scores {
 public:
  using Clock = std::function<int64_t()>;
  explicit Scores(Clock clock);

  // Counts a finished game in the statistics of its kind and answers its rank in that
  // kind's table (1 … kTableSize), or 0 when it does not make the table. The date is the
  // clock's, the name cleaned; a score below 0 counts as 0. A game that ties an entry in
  // score, stars and date ranks below it.
  int Add(Entry entry);
  // Gives the entry at `rank` (1 … its table's size) of a kind's table a new name, cleaned;
  // false when there is no such entry.
  bool Rename(const Kind& kind, int rank, const std::string& name);

  // The table of a kind, best first (empty for a kind never played).
  const std::vector<Entry>& Table(const Kind& kind) const;
  Stats StatsOf(const Kind& kind) const;
  Stats Overall() const;
  // Every kind played, in ascending order.
  std::vector<Kind> Kinds() const;

  const Clock& GetClock() const { return clock_; }
  // The same tables and statistics (the clocks play no part).
  bool operator==(const Scores& o) const;

 private:
  friend bool Read(const std::string& text, Scores& out, std::string& error);
  struct Record {
    Stats stats;
    std::vector<Entry> table;
  };
  Clock clock_;
  std::map<Kind, Record> kinds_;
};

// The file's text.
std::string Write(const Scores& scores);
// Reads only a text Write writes, whose tables agree with their statistics; anything else is
// refused whole, `out` untouched and the reason in `error`. `out` keeps its clock.
bool Read(const std::string& text, Scores& out, std::string& error);

constexpr const char* kScoresFileName = "ClassicScores.txt";
constexpr const char* kScoresBackupSuffix = ".backup";
// A damaged file is kept as "ClassicScores.txt.damaged-<UTC time>", never over another file.
constexpr const char* kScoresDamagedSuffix = ".damaged-";

// What a screen should tell the player after LoadScores; the words are the screen's.
enum class ScoresNotice {
  None,
  RestoredFromBackup,         // the file was missing, its backup was used
  DamagedRestoredFromBackup,  // the file was damaged and kept aside, its backup was used
  DamagedStartedEmpty,        // the file (or, with the file missing, the backup) was damaged: no scores
};

// The file access the scores need, from the caller: the game gives the engine's file
// utilities, so that this library knows no engine.
struct ScoresStorage {
  // Whether anything at all stands at the path (a file, a link, a folder).
  std::function<bool(const std::string& path)> exists;
  // Reads a whole regular file; false with the reason.
  std::function<bool(const std::string& path, std::string& out, std::string& whyNot)> read;
  // Writes a whole file atomically (a temporary file, flushed, fsynced and renamed over the
  // target), so that a crash leaves the old file or the new one; false with the reason.
  std::function<bool(const std::string& data, const std::string& path, std::string& whyNot)> write;
};

struct LoadReport {
  ScoresNotice notice = ScoresNotice::None;
  std::string problem;   // what was wrong with the damaged file
  std::string keptPath;  // where it was kept, empty when it could not be kept
};

// Loads the scores from `folder` (absolute, the data folder). The file whole: it is used. The
// file missing: a whole backup is used and written back as the file, so that the notice is
// given once. The file damaged: it is kept aside, then the backup is used when whole, else the
// scores start empty. `out` keeps its clock; the clock also dates a damaged file's name.
LoadReport LoadScores(const ScoresStorage& storage, const std::string& folder, Scores& out);
// Writes the scores atomically, the file it replaces (when whole) becoming the backup first;
// a file there that is not whole is kept aside first, and never replaced when it cannot be.
// False, with the reason, when the file could not be written.
bool SaveScores(const ScoresStorage& storage, const std::string& folder, const Scores& scores,
                std::string* whyNot = nullptr);

}  // namespace classic
