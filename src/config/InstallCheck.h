// The start-up check of an install: every file the game ships is present and readable (a
// data file in either of its forms, plain or enciphered), the layout files are JSON objects,
// the board in config.ini has a size and the game reads its tables and config.ini whole
// (config/RuleFileCheck.h). A broken install otherwise shows a board that never opens, or
// plays by a junk table, and says nothing. The game's own knowledge of its install, so every
// platform calls it at launch and tells the player in its own way.
#pragma once

#include <string>
#include <vector>

// The files shipped in the assets folder, relative to it, in the order of the search paths.
const std::vector<std::string>& ShippedFiles();

// Checks the assets folder `root`; false with the first problem found, naming the file.
// `files` replaces the shipped list (tests).
bool CheckInstall(const std::string& root, std::string& problem);
bool CheckInstall(const std::string& root, const std::vector<std::string>& files, std::string& problem);
