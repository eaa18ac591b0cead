// The data folder as each save finds it. A folder removed while the game runs is made
// again before anything is written in it, and the program that keeps the folder for the
// game (the desktop locks it, one game per folder) is asked before every save whether the
// folder is still the game's: a folder someone else took meanwhile is not written to. The
// game library knows nothing of how the program keeps its folder.
#pragma once

#include <functional>
#include <string>

// What the program says of the data folder before a save writes in it.
enum class eSaveFolderClaim {
  Ours,       // the game's, as it was
  Reclaimed,  // it had been removed or replaced, and is the game's again
  Taken,      // another's now: nothing may be written there (the reason goes to `why`)
};
// The program's hook, run before every save with the data folder: make it the game's own
// (again), or say why it cannot be.
using SaveFolderClaimer = std::function<eSaveFolderClaim(const std::string& folder, std::string& why)>;
// Installs the program's hook; an empty function removes it (the folder is then the game's).
void SetSaveFolderClaimer(SaveFolderClaimer claimer);

// Before a save writes: makes the data folder again when it is gone, then asks the hook;
// the player is told when the folder was made again or taken back. False, with the reason,
// when the save must write nothing (the folder cannot be made, or is another's now).
bool ClaimSaveFolder(std::string& why);
