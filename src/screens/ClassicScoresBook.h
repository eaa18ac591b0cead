// The one-board game's high scores as the screens keep them: the tables and statistics of
// src/classic/Scores.h, loaded from the data folder on first use and saved after every
// change, through the engine's file utilities. What the player must hear about the file
// (restored from its backup, damaged and kept aside, a save that failed) goes to the same
// banner as the save file's notices, in words of its own.
#pragma once

#include <string>

#include "classic/Game.h"
#include "classic/Scores.h"

namespace classic_book {

// The name a new entry gets before the player types one.
constexpr const char* kFallbackName = "Player";

// The scores, loaded from the writable folder on first use; a notice of the load is posted
// once.
classic::Scores& Scores();
// Counts a finished game (its score, stars left, number, whether a hint was used) under the
// default name and saves the file; answers its rank in its kind's table (0: not in it). A
// save that fails is told.
int Record(const classic::Game& game, bool hintUsed);
// Renames the entry at `rank` (from 1) of `kind`'s table, the name cleaned with
// classic::CleanName, and saves; false when there is no such entry or the save failed.
bool Rename(const classic::Kind& kind, int rank, const std::string& name);
// The default name: the one the platform set (cleaned, not blank), else kFallbackName.
std::string DefaultName();
// What the platform says the player is called (the desktop: the login name).
void SetDefaultName(const std::string& name);
// Forgets the scores loaded, so the next use loads the file again (a new data folder, tests).
void Reset();

// The file access the scores go through: the engine's files, writes atomic.
classic::ScoresStorage Storage();

}  // namespace classic_book
