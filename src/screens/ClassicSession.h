// What the one-board game keeps between its screens and across runs: the player's choice of
// size and colours, the game in progress with its undo history and hints, and whether its
// end has been counted in the scores. The game lives in the data folder as
// "ClassicGame.txt", written atomically after every change, so that leaving or quitting
// mid-board never loses it:
//   glimmer-classic-session 1
//   choice 15 10 4 1
//   hints 1
//   recorded 0
//   glimmer-classic 1          (the game, as classic::Save writes it; absent without one)
//   ...
// A deal can take a while (a solvable board is checked by playing it), so it runs on a
// worker and hands its game back on the engine thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classic/Game.h"

namespace classic_session {

constexpr const char* kFileName = "ClassicGame.txt";
// Hints a game may use.
constexpr int kHintsPerGame = 3;

// Reads the file once (later calls do nothing); a damaged file is set aside as
// "ClassicGame.txt.damaged" (or "-2", "-3" and on beside earlier ones) and the mode starts
// without a game.
void Load();
// Forgets everything loaded and any deal on its way (a new data folder, tests).
void Reset();
// Writes the file; false when it could not be written.
bool Store();

const classic::Options& Choice();
void SetChoice(const classic::Options& options);

// The game on the board, or null.
classic::Game* Current();
// A game is kept that is not over and was played (its taps, or taps undone): the mode asks
// whether to continue it.
bool HasUnfinished();
int HintsUsed();
// Counts one hint; false when the game has used them all.
bool UseHint();
bool Recorded();
void MarkRecorded();
void ClearRecorded();
// Drops the game (the choice stays).
void Drop();

// A new number of the given options: its seed from the game's random numbers.
classic::Number NewNumber(const classic::Options& options);
// Deals the number's board away from the frames and makes it the current game (hints and
// counting afresh, the file written); `done` then runs on the engine thread with true, or
// with false and the reason. A deal asked while another runs replaces it: only the last
// one's `done` runs.
void Deal(const classic::Number& number, std::function<void(bool ok, const std::string& error)> done);
bool Dealing();
// Runs `work` on the mode's worker and `then` on the engine thread once it is done (the
// hint's and the review's searches); a Reset in between drops `then`.
void RunAway(std::function<void()> work, std::function<void()> then);
// Waits for a deal on its way to finish its work (its `done` still comes on the engine
// thread): the headless runner makes every run alike with it.
void WaitForWork();

}  // namespace classic_session
