// The command line of the glimmer program.
#pragma once

#include <cstdint>
#include <string>

struct RunOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;    // headless script file; "-" reads standard input; empty runs the demo
  std::string dataDir;   // the writable directory; empty: the desktop default
  std::string assetDir;  // the root of the resource folders; empty: found next to the program
  bool hasSeed = false;
  long seed = 0;
  bool hasClock = false;
  int64_t clockSeconds = 0;  // headless: the wall time the manual clock starts at
  bool hasSize = false;
  int width = 640, height = 1136;  // the window's size in pixels (headless), or its first size
  // The size is a phone's whole screen: the game meets its shape itself, with no frame
  // placed in a window (tests of the game on the phones' other screens).
  bool phoneScreen = false;
  // A test scene to show in place of the game's (--test-scene, not in --help): only a
  // program built with test scenes shows one (ProgramScenes.h); the shipped one refuses it.
  std::string testScene;
  bool sound = false;    // headless: play sound (a window always does)
  bool verbose = false;  // window: life-cycle and input lines; both: notifications, on standard error
  bool demo = false;     // the bot plays (headless: also without a script)
  // The player's language: --lang CODE chooses it ("C" the key texts); without it the
  // environment's choice counts when `environmentLanguage` is set (the program sets it; a
  // test's options leave it off, so its game shows the key texts unless it asks).
  std::string lang;
  bool environmentLanguage = false;
  std::string localeDir;  // where the catalogues are (--locale-dir); empty: found (Language.h)
  // The name a new high score gets until the player types one (--player-name); without it a
  // window takes the login name and a headless run "Player", so that its runs are alike.
  bool hasPlayerName = false;
  std::string playerName;
};

// Parses argv; on a bad command line answers false with a message in `error`.
bool ParseOptions(int argc, char** argv, RunOptions& out, std::string& error);
// The --help text, in the player's language.
std::string UsageText();
// The assets folder to use when none was given.
std::string DefaultAssetDir(const char* argv0);
