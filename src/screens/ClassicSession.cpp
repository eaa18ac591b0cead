/*
 * Holds what the mode remembers in one State, which the engine thread reads and changes, and
 * mirrors it in a text file. Load fills it from the file and Store writes it back; SetChoice, Drop
 * and a successful Deal call Store themselves, while UseHint, MarkRecorded and ClearRecorded leave
 * that to their caller. Slow work goes through RunAway: the worker runs it, and Poll hands over to
 * its second step on the engine thread unless a Reset came between.
 */
#include "screens/ClassicSession.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "config/MathUtil.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"
#include "engine/WorkerQueue.h"

namespace classic_session {
namespace {

constexpr const char* kHeader = "glimmer-classic-session 1";
constexpr int kMaxDamagedKept = 100;

// Work on its way: the worker runs it and sets `done`; the engine thread looks once a
// frame, so the worker never touches the scheduler.
struct Job {
  std::function<void()> work;
  std::function<void()> then;
  std::atomic<bool> done{false};
  // The State's generation when the work was asked for; Poll drops `then` when a Reset has raised
  // it since.
  uint64_t generation = 0;
};

struct State {
  bool loaded = false;
  classic::Options choice = classic::kSmall;
  std::optional<classic::Game> game;
  int hints = 0;
  bool recorded = false;
  uint64_t generation = 0;  // a reset drops the work of the generations before it
  uint64_t lastDeal = 0;
  bool dealing = false;
};

State& S() {
  static State state;
  return state;
}

ge::WorkerQueue& Worker() {
  static ge::WorkerQueue worker;
  return worker;
}

std::string FilePath() {
  return ge::FileUtils::getInstance().getWritablePath() + kFileName;
}

// The lines before the game: each a word and its numbers, in a fixed order.
bool ReadHead(std::istringstream& in, State& out) {
  std::string line, word;
  if (!std::getline(in, line) || line != kHeader) return false;
  classic::Options choice;
  int solvable = 0;
  if (!std::getline(in, line)) return false;
  std::istringstream c(line);
  // The `std::ws` and end test refuses anything after the last number: "choice 15 10 4 1 7" fails,
  // while trailing spaces pass.
  if (!(c >> word >> choice.width >> choice.height >> choice.colours >> solvable) || word != "choice" ||
      (solvable != 0 && solvable != 1) || !(c >> std::ws).eof())
    return false;
  choice.solvable = solvable == 1;
  if (!classic::Check(choice).empty()) return false;
  int hints = 0, recorded = 0;
  if (!std::getline(in, line)) return false;
  std::istringstream h(line);
  if (!(h >> word >> hints) || word != "hints" || hints < 0 || hints > kHintsPerGame || !(h >> std::ws).eof())
    return false;
  if (!std::getline(in, line)) return false;
  std::istringstream r(line);
  if (!(r >> word >> recorded) || word != "recorded" || (recorded != 0 && recorded != 1) ||
      !(r >> std::ws).eof())
    return false;
  // `out` is written only here, once all four lines have passed, so a refusal leaves it as it was.
  out.choice = choice;
  out.hints = hints;
  out.recorded = recorded == 1;
  return true;
}

bool Parse(const std::string& text, State& out) {
  std::istringstream in(text);
  State read;
  if (!ReadHead(in, read)) return false;
  // When the text ends right after "recorded 0" without a line break, tellg answers -1: the max
  // keeps substr in range, and the test below takes it as a session without a game. With a line
  // break `rest` is empty, to the same end.
  const std::string rest = text.substr(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
  if (in.tellg() >= 0 && !rest.empty()) {
    classic::Game game(classic::Number{}, classic::Board(read.choice.width, read.choice.height));
    std::string error;
    if (!classic::Load(rest, game, error)) return false;
    read.game = std::move(game);
  }
  // Field by field, because the live State's `loaded` and `generation` must survive a load.
  out.choice = read.choice;
  out.hints = read.hints;
  out.recorded = read.recorded;
  out.game = std::move(read.game);
  return true;
}

// Looks at `done` and posts itself again while the work runs; without a scheduler the chain ends
// and `then` is not called. The acquire load pairs with the worker's release store, so `then` sees
// everything the work wrote.
void Poll(std::shared_ptr<Job> job) {
  if (!job->done.load(std::memory_order_acquire)) {
    if (ge::Scheduler* scheduler = ge::Director::getInstance()->getScheduler())
      scheduler->runOnEngineThread([job] { Poll(job); });
    return;
  }
  if (job->generation != S().generation) return;
  if (job->then) job->then();
}

}  // namespace

void Load() {
  State& s = S();
  if (s.loaded) return;
  // Set before the reading, so a missing or damaged file is not tried again until a Reset.
  s.loaded = true;
  const std::string path = FilePath();
  if (ge::FileUtils::pathKind(path) == ge::FileUtils::PathKind::Missing) return;
  std::string text;
  if (ge::FileUtils::readFileAtPath(path, text) && Parse(text, s)) return;
  // A file the game did not write as it stands: kept for a look under a name of its own
  // (".damaged", then ".damaged-2" and on), never read again and never written over.
  for (int n = 1; n <= kMaxDamagedKept; ++n) {
    const std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (ge::FileUtils::pathKind(aside) != ge::FileUtils::PathKind::Missing) continue;
    if (std::rename(path.c_str(), aside.c_str()) == 0) return;
    break;
  }
  // It could not be kept aside: the mode goes on without a game, and leaves the file alone
  // until the next change of the game writes over it.
}

void Reset() {
  State& s = S();
  // The generation outlives the wipe: deal ids start again from 1, so a deal from before the reset
  // could otherwise pass for a new one with the same id.
  const uint64_t generation = s.generation + 1;
  s = State();
  s.generation = generation;
}

bool Store() {
  State& s = S();
  std::ostringstream out;
  out << kHeader << "\nchoice " << s.choice.width << ' ' << s.choice.height << ' ' << s.choice.colours << ' '
      << (s.choice.solvable ? 1 : 0) << "\nhints " << s.hints << "\nrecorded " << (s.recorded ? 1 : 0)
      << '\n';
  if (s.game) out << classic::Save(*s.game);
  return ge::FileUtils::getInstance().writeStringToFile(out.str(), FilePath());
}

const classic::Options& Choice() {
  return S().choice;
}

void SetChoice(const classic::Options& options) {
  if (!classic::Check(options).empty()) return;
  S().choice = options;
  Store();
}

classic::Game* Current() {
  State& s = S();
  return s.game ? &*s.game : nullptr;
}

bool HasUnfinished() {
  const classic::Game* game = Current();
  // A board without a tap has nothing to undo or redo and does not count; one undone back to its
  // start still has taps to redo and does.
  return game != nullptr && !game->IsOver() && (game->CanUndo() || game->CanRedo());
}

int HintsUsed() {
  return S().hints;
}

bool UseHint() {
  State& s = S();
  if (s.hints >= kHintsPerGame) return false;
  ++s.hints;
  return true;
}

bool Recorded() {
  return S().recorded;
}

void MarkRecorded() {
  S().recorded = true;
}

void ClearRecorded() {
  S().recorded = false;
}

void Drop() {
  State& s = S();
  s.game.reset();
  s.hints = 0;
  s.recorded = false;
  Store();
}

classic::Number NewNumber(const classic::Options& options) {
  // Two 20-bit draws make the 40-bit seed.
  const uint64_t high = static_cast<uint64_t>(CMathUtil::GetRandomInt(0, (1 << 20) - 1));
  const uint64_t low = static_cast<uint64_t>(CMathUtil::GetRandomInt(0, (1 << 20) - 1));
  // For example, high 1 and low 5 give 1 * 1048576 + 5 = 1048581; the remainder keeps the seed
  // below kSeedLimit.
  return classic::Number{options, ((high << 20) | low) % classic::kSeedLimit};
}

void RunAway(std::function<void()> work, std::function<void()> then) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->then = std::move(then);
  job->generation = S().generation;
  Worker().post(
      [job] {
        if (job->work) job->work();
        job->done.store(true, std::memory_order_release);
      },
      [job] {
        // `then` is cleared before `done` is set, so on this path Poll ends without calling
        // anything.
        job->then = nullptr;
        job->done.store(true, std::memory_order_release);
      });
  if (ge::Scheduler* scheduler = ge::Director::getInstance()->getScheduler())
    scheduler->runOnEngineThread([job] { Poll(job); });
}

void Deal(const classic::Number& number, std::function<void(bool ok, const std::string& error)> done) {
  State& s = S();
  const uint64_t id = ++s.lastDeal;
  s.dealing = true;
  struct Result {
    std::optional<classic::Game> game;
    std::string error;
  };
  // Shared by both steps: the worker fills it, and the engine thread reads it only once `done` is
  // set.
  auto result = std::make_shared<Result>();
  RunAway(
      [number, result] {
        classic::Game game(number, classic::Board(number.options.width, number.options.height));
        if (classic::Game::FromNumber(number, game, result->error)) result->game = std::move(game);
      },
      [id, result, done] {
        State& now = S();
        if (now.lastDeal != id) return;  // a later deal replaced it
        now.dealing = false;
        // A deal that failed leaves the former game, its hints and its recorded mark as they were.
        if (!result->game) {
          if (done) done(false, result->error);
          return;
        }
        now.game = std::move(result->game);
        now.hints = 0;
        now.recorded = false;
        Store();
        if (done) done(true, std::string());
      });
}

bool Dealing() {
  return S().dealing;
}

void WaitForWork() {
  Worker().waitIdle();
}

}  // namespace classic_session
