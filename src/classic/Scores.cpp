/*
 * Ranks finished games by kind of board, keeps their statistics, and carries both to and from a
 * text file with a backup. Add and Rename clean and bound what they store, so that Write's text
 * passes the strict checks of Read. Read builds its records apart and hands them over only when
 * the whole text has passed. LoadScores and SaveScores both use Inspect to judge what stands on
 * disk and KeepAside to copy damaged bytes; loading chooses between file and backup, saving turns
 * a whole old file into the backup before replacing it.
 */
#include "classic/Scores.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace classic {

namespace {

constexpr const char* kHeader = "glimmer-classic-scores 1";
// Copies kept aside within one second before the damaged file is left where it is.
constexpr int kMaxCopiesPerSecond = 100;

// The length of the well-formed UTF-8 character at `i`, 0 when there is none.
std::size_t CharLength(const std::string& s, std::size_t i) {
  // Plain char may be signed, and a byte such as 0xC3 would then compare as negative, below 0x80.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  uint32_t code = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms; bytes above 0xF4
  // would pass U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: 0xC3 0xA9 starts with 3 and becomes 3 * 64 + 0x29 = 0xE9.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF are not characters.
  if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return n;
}

// A decimal from 0 to `limit` without sign or leading zeros.
bool ReadNumber(const std::string& text, int64_t limit, int64_t& out) {
  // Eighteen digits always fit an int64_t, so the loop cannot overflow before the limit is tested.
  if (text.empty() || text.size() > 18) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > limit) return false;
  out = value;
  return true;
}

// The words of a line split at single spaces, at most `count` of them, the last taking the
// rest of the line. False when two spaces meet or the line has fewer words.
bool Split(const std::string& line, std::size_t count, std::vector<std::string>& words) {
  words.clear();
  std::size_t at = 0;
  // Stops one word short of `count`, so the rest keeps its spaces: with 7 words an entry's name
  // "Ann Lee" stays whole. A name may also be empty, as the line then ends right after its sixth
  // space.
  while (words.size() + 1 < count) {
    const std::size_t space = line.find(' ', at);
    if (space == std::string::npos || space == at) return false;
    words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  words.push_back(line.substr(at));
  return true;
}

std::string KindText(const Kind& kind) {
  return std::to_string(kind.width) + "x" + std::to_string(kind.height) + "-" + std::to_string(kind.colours);
}

std::string UtcStamp(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds > 0 ? seconds : 0);
  std::tm parts{};
  // Fills the local struct, where gmtime would use a buffer shared by the whole process.
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &parts);
  return text;
}

}  // namespace

// A full tie answers false both ways. Add's upper_bound needs such a strict order, and Read uses
// it to let tied entries stand next to each other.
bool RanksAbove(const Entry& a, const Entry& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.starsLeft != b.starsLeft) return a.starsLeft < b.starsLeft;
  return a.date < b.date;
}

// Cleaning a cleaned name changes nothing, since the result holds only whole characters, no
// controls, and fits the limit. Read relies on this to recognise names that were stored through
// here.
std::string CleanName(const std::string& name) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    const std::size_t n = CharLength(name, i);
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // C0 controls, DEL, and the C1 controls (U+0080 … U+009F, two bytes from 0xC2).
    const bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                         (n == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0);
    // Bytes read and bytes written differ for a C1 control: two are consumed, one space is
    // written. A broken byte is skipped alone, so reading picks up again at the very next byte.
    const std::size_t take = n == 0 ? 1 : n;  // a control character becomes one space
    const std::size_t bytes = n == 0 || control ? 1 : n;
    // Stops at the first character that does not fit, even if a shorter one follows: with 31 bytes
    // written, a two-byte character ends the name at 31.
    if (out.size() + bytes > kMaxNameBytes) break;
    if (n == 0 || control)
      out += ' ';
    else
      out.append(name, i, n);
    i += take;
  }
  return out;
}

Scores::Scores(Clock clock) : clock_(std::move(clock)) {}

int Scores::Add(Entry entry) {
  // Without a clock the date is 0. These clamps keep the date and score within the bounds Read
  // enforces, so one odd value cannot make the saved file unreadable.
  entry.date = std::clamp<int64_t>(clock_ ? clock_() : 0, 0, kMaxDate);
  entry.score = std::clamp<int64_t>(entry.score, 0, kMaxScore);
  entry.starsLeft = std::max(entry.starsLeft, 0);
  entry.name = CleanName(entry.name);
  Record& record = kinds_[Kind::Of(entry.number.options)];
  Stats& stats = record.stats;
  // Beyond the file's bounds the kind stays as it is.
  if (stats.played >= kMaxPlayed) return 0;
  // The statistics count every game, including one that then misses the table, so they are updated
  // before the rank is known.
  ++stats.played;
  if (entry.starsLeft == 0) ++stats.cleared;
  stats.total += entry.score;
  stats.best = std::max(stats.best, entry.score);
  std::vector<Entry>& table = record.table;
  // Finds the place after all entries the new one does not beat: with scores 300, 200, 200 and a
  // 200 tied in stars and date too, the index is 3 and the answer is rank 4.
  const auto at = std::upper_bound(table.begin(), table.end(), entry, RanksAbove);
  const std::size_t rank = static_cast<std::size_t>(at - table.begin());
  // In a full table an entry below all ten gets index 10 and is dropped here; any better one is
  // inserted, and the eleventh entry falls off.
  if (rank >= kTableSize) return 0;
  table.insert(at, std::move(entry));
  if (table.size() > kTableSize) table.pop_back();
  return static_cast<int>(rank + 1);
}

bool Scores::Rename(const Kind& kind, int rank, const std::string& name) {
  const auto it = kinds_.find(kind);
  // Rank 0 must be refused before the subtraction below, where it would wrap to a huge index. The
  // name plays no part in RanksAbove, so a rename leaves the order intact.
  if (it == kinds_.end() || rank < 1 || static_cast<std::size_t>(rank) > it->second.table.size())
    return false;
  it->second.table[static_cast<std::size_t>(rank) - 1].name = CleanName(name);
  return true;
}

const std::vector<Entry>& Scores::Table(const Kind& kind) const {
  // A static empty table gives the returned reference something lasting to point at when the kind
  // is unknown.
  static const std::vector<Entry> kNone;
  const auto it = kinds_.find(kind);
  return it == kinds_.end() ? kNone : it->second.table;
}

Stats Scores::StatsOf(const Kind& kind) const {
  const auto it = kinds_.find(kind);
  return it == kinds_.end() ? Stats{} : it->second.stats;
}

Stats Scores::Overall() const {
  Stats all;
  for (const auto& [kind, record] : kinds_) {
    all.played += record.stats.played;
    all.cleared += record.stats.cleared;
    all.total += record.stats.total;
    all.best = std::max(all.best, record.stats.best);
  }
  return all;
}

std::vector<Kind> Scores::Kinds() const {
  std::vector<Kind> out;
  for (const auto& entry : kinds_) out.push_back(entry.first);
  return out;
}

bool Scores::operator==(const Scores& o) const {
  if (kinds_.size() != o.kinds_.size()) return false;
  // Both maps are sorted by kind and equally long here, so walking them in step pairs the same
  // kinds or meets a difference.
  for (auto a = kinds_.begin(), b = o.kinds_.begin(); a != kinds_.end(); ++a, ++b) {
    if (!(a->first == b->first) || !(a->second.stats == b->second.stats) ||
        a->second.table != b->second.table)
      return false;
  }
  return true;
}

std::string Write(const Scores& scores) {
  std::string out = std::string(kHeader) + "\n";
  for (const Kind& kind : scores.Kinds()) {
    const Stats stats = scores.StatsOf(kind);
    out += "kind " + KindText(kind) + " played " + std::to_string(stats.played) + " cleared " +
           std::to_string(stats.cleared) + " total " + std::to_string(stats.total) + " best " +
           std::to_string(stats.best) + "\n";
    // The name goes last because it may hold spaces. It cannot hold a line break, which CleanName
    // would have turned into a space, so one entry stays one line.
    for (const Entry& e : scores.Table(kind)) {
      out += "entry " + std::to_string(e.score) + " " + std::to_string(e.starsLeft) + " " +
             std::to_string(e.date) + " " + (e.hintUsed ? "1" : "0") + " " + Format(e.number) + " " + e.name +
             "\n";
    }
  }
  return out;
}

bool Read(const std::string& text, Scores& out, std::string& error) {
  std::map<Kind, Scores::Record> kinds;
  std::size_t at = 0;
  int lineNumber = 0;
  // Points into the map, whose elements stay in place as later kinds are added.
  Scores::Record* current = nullptr;
  Kind currentKind;
  int64_t entriesScore = 0;
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  // A kind's table must agree with its statistics.
  const auto closeKind = [&]() {
    if (!current) return true;
    const Stats& s = current->stats;
    const std::vector<Entry>& table = current->table;
    // Add puts a kind's first game into its table at once, so a kind without entries cannot come
    // from Write.
    if (table.empty()) return fail("the kind " + KindText(currentKind) + " has no table");
    if (table.front().score != s.best) return fail("the best score is not the table's first");
    if (static_cast<int64_t>(table.size()) > s.played) return fail("more entries than games played");
    const auto clearedInTable =
        std::count_if(table.begin(), table.end(), [](const Entry& e) { return e.starsLeft == 0; });
    if (clearedInTable > s.cleared) return fail("more cleared boards in the table than counted");
    // The total is at least the sum of the listed entries and at most the best score for every
    // game: 12 games with a best of 3125 allow up to 37500. The product stays within 10^18 and
    // fits an int64_t.
    if (s.total < entriesScore || s.total > s.best * s.played)
      return fail("the total does not fit the scores");
    return true;
  };
  if (text.size() > (1 << 20)) {
    error = "the file is too large";
    return false;
  }
  std::vector<std::string> words;
  while (at < text.size()) {
    ++lineNumber;
    const std::size_t end = text.find('\n', at);
    // Write ends each line with a line break, so a missing one shows a text that was cut short.
    if (end == std::string::npos) return fail("the last line has no end");
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (lineNumber == 1) {
      if (line != kHeader) return fail("not a scores file of this version");
      continue;
    }
    if (line.rfind("kind ", 0) == 0) {
      if (!closeKind()) return false;
      if (!Split(line, 10, words) || words[2] != "played" || words[4] != "cleared" || words[6] != "total" ||
          words[8] != "best")
        return fail("a kind line is malformed");
      // The kind reads as a board number's options: "10x10-5" with a seed after it.
      Number probe;
      std::string why;
      // Parse needs a seed, so "-0" completes the text. Writing the kind out again and comparing
      // refuses spellings Parse tolerates, such as "10X10-5".
      if (!Parse(words[1] + "-0", probe, why) || probe.options.solvable ||
          KindText(Kind::Of(probe.options)) != words[1])
        return fail("not a kind of board: " + words[1]);
      const Kind kind = Kind::Of(probe.options);
      // Strictly ascending also rules out a repeated kind, so the lookup below always creates a
      // fresh record.
      if (current && !(currentKind < kind)) return fail("the kinds are not in ascending order");
      Stats s;
      if (!ReadNumber(words[3], kMaxPlayed, s.played) || !ReadNumber(words[5], kMaxPlayed, s.cleared) ||
          !ReadNumber(words[7], kMaxScore * kMaxPlayed, s.total) || !ReadNumber(words[9], kMaxScore, s.best))
        return fail("a statistic is not a number within bounds");
      if (s.cleared > s.played) return fail("more boards cleared than games played");
      currentKind = kind;
      current = &kinds[kind];
      current->stats = s;
      entriesScore = 0;
      continue;
    }
    if (line.rfind("entry ", 0) == 0) {
      if (!current) return fail("an entry before any kind");
      if (!Split(line, 7, words)) return fail("an entry line is malformed");
      Entry e;
      int64_t stars = 0;
      // Stars are first held to the largest board, 30 * 20 = 600, so the cast to int is exact; the
      // kind's own size, such as 100 for 10 x 10, is checked further down.
      if (!ReadNumber(words[1], kMaxScore, e.score) || !ReadNumber(words[2], kMaxWidth * kMaxHeight, stars) ||
          !ReadNumber(words[3], kMaxDate, e.date))
        return fail("an entry's number is not within bounds");
      e.starsLeft = static_cast<int>(stars);
      if (words[4] != "0" && words[4] != "1") return fail("the hint mark is neither 0 nor 1");
      e.hintUsed = words[4] == "1";
      std::string why;
      // Parse also takes lower-case letters; only the spelling Format writes is accepted here.
      if (!Parse(words[5], e.number, why) || Format(e.number) != words[5])
        return fail("not a board number: " + words[5]);
      // Kind leaves out the solvable flag, so an "S" number belongs in the same table as a plain
      // one of its size and colours.
      if (!(Kind::Of(e.number.options) == currentKind)) return fail("a board of another kind in the table");
      if (e.starsLeft > currentKind.width * currentKind.height)
        return fail("more stars left than the board holds");
      e.name = words[6];
      if (CleanName(e.name) != e.name)
        return fail("a name with control characters, broken UTF-8 or too long");
      if (current->table.size() >= kTableSize)
        return fail("more than " + std::to_string(kTableSize) + " entries");
      if (!current->table.empty() && RanksAbove(e, current->table.back()))
        return fail("the entries are not best first");
      entriesScore += e.score;
      current->table.push_back(std::move(e));
      continue;
    }
    return fail("neither a kind nor an entry");
  }
  if (lineNumber == 0) {
    error = "the file is empty";
    return false;
  }
  // No further kind line follows the last kind, so it is checked here. A text with only the header
  // passes and gives empty scores.
  if (!closeKind()) return false;
  out.kinds_ = std::move(kinds);
  return true;
}

namespace {

std::string PathIn(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// What stands at a path: missing, a whole scores file, or something damaged.
struct Found {
  // When neither missing nor whole is set, the file is damaged and `problem` says why. A whole
  // file is also readable.
  bool missing = false;
  bool whole = false;
  bool readable = false;  // its bytes could be read (so a copy can be kept)
  std::string bytes;
  std::string problem;
};

Found Inspect(const ScoresStorage& storage, const std::string& path, Scores& into) {
  Found f;
  std::string why;
  if (!storage.exists(path)) {
    f.missing = true;
    return f;
  }
  // A failed read leaves `readable` false, which tells the callers that there are no bytes to copy
  // aside.
  if (!storage.read(path, f.bytes, why)) {
    f.problem = why.empty() ? "it cannot be read" : why;
    return f;
  }
  f.readable = true;
  f.whole = Read(f.bytes, into, f.problem);
  return f;
}

// Writes `bytes` next to `path` under a new dated name, never over anything there.
bool KeepAside(const ScoresStorage& storage, const std::string& path, const std::string& bytes, int64_t now,
               std::string& kept) {
  const std::string base = path + kScoresDamagedSuffix + UtcStamp(now);
  for (int n = 1; n <= kMaxCopiesPerSecond; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    // The write replaces whatever stands at its target, so taken names are passed over first: the
    // plain stamp, then "-2", up to "-100".
    if (storage.exists(candidate)) continue;
    std::string why;
    if (!storage.write(bytes, candidate, why)) return false;
    kept = candidate;
    return true;
  }
  return false;
}

}  // namespace

LoadReport LoadScores(const ScoresStorage& storage, const std::string& folder, Scores& out) {
  LoadReport report;
  const std::string path = PathIn(folder, kScoresFileName);
  const std::string backupPath = path + kScoresBackupSuffix;
  const int64_t now = out.GetClock() ? out.GetClock()() : 0;
  // Carries the clock of `out`, because the assignment below replaces the clock along with the
  // records.
  Scores main(out.GetClock());
  const Found file = Inspect(storage, path, main);
  if (file.whole) {
    out = std::move(main);
    return report;
  }
  Scores backup(out.GetClock());
  const Found saved = Inspect(storage, backupPath, backup);
  if (file.missing) {
    if (saved.missing) {
      out = Scores(out.GetClock());
      return report;
    }
    if (saved.whole) {
      // Written back at once, so that the next start finds the file and says nothing.
      std::string why;
      // The result is ignored on purpose: the scores are already in memory, and if the write fails
      // the backup is still there for the next start.
      storage.write(saved.bytes, path, why);
      out = std::move(backup);
      report.notice = ScoresNotice::RestoredFromBackup;
      return report;
    }
    report.problem = "the backup " + backupPath + ": " + saved.problem;
    if (saved.readable) KeepAside(storage, backupPath, saved.bytes, now, report.keptPath);
    out = Scores(out.GetClock());
    report.notice = ScoresNotice::DamagedStartedEmpty;
    return report;
  }
  report.problem = file.problem;
  // Copies the bytes and leaves the damaged file in place; SaveScores later replaces it. If no
  // copy can be made, `keptPath` stays empty and loading goes on.
  if (file.readable) KeepAside(storage, path, file.bytes, now, report.keptPath);
  if (saved.whole) {
    out = std::move(backup);
    report.notice = ScoresNotice::DamagedRestoredFromBackup;
  } else {
    out = Scores(out.GetClock());
    report.notice = ScoresNotice::DamagedStartedEmpty;
  }
  return report;
}

bool SaveScores(const ScoresStorage& storage, const std::string& folder, const Scores& scores,
                std::string* whyNot) {
  const std::string path = PathIn(folder, kScoresFileName);
  // The file this save replaces becomes the backup first, so at every moment one of the two
  // is whole; only a whole file ever becomes the backup, and one that cannot be written
  // leaves the older backup.
  Scores previous(scores.GetClock());
  // `previous` serves only to test whether the old file is whole; its scores are not merged into
  // the new ones.
  const Found file = Inspect(storage, path, previous);
  std::string why;
  // Must come before the final write, which overwrites the old file. The exact bytes read are
  // copied, and a failure here does not stop the save.
  if (file.whole) storage.write(file.bytes, path + kScoresBackupSuffix, why);
  // A file that is not whole is a player's lost table: it is kept aside before it is
  // replaced, and one that cannot be kept aside is never replaced.
  if (!file.missing && !file.whole) {
    std::string kept;
    const int64_t now = scores.GetClock() ? scores.GetClock()() : 0;
    // An unreadable file counts as one that cannot be kept, so the save stops with the old file
    // untouched.
    if (!file.readable || !KeepAside(storage, path, file.bytes, now, kept)) {
      if (whyNot) *whyNot = "the damaged scores file could not be kept aside (" + file.problem + ")";
      return false;
    }
  }
  why.clear();
  if (storage.write(Write(scores), path, why)) return true;
  if (whyNot) *whyNot = why;
  return false;
}

}  // namespace classic
