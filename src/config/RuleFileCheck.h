// What the game makes of one of its rule files (the four tables and config.ini) in an install
// folder, read the way the game reads it: the plain file, else its enciphered sister, through
// the game's own reader and the loader of that table. A start-up check asks here, so that it
// names a damaged file exactly when the game would play with less than the file holds, and
// never for a player's edit that the game reads as written.
#pragma once

#include <string>

struct SRuleFileCheck {
  bool config = false;    // config.ini rather than a table
  std::string file;       // full path of the file the game read; "" when neither form loads
  bool text = true;       // its (deciphered) bytes are text
  int rows = 0;           // data rows of a table; settings of config.ini
  int unreadable = 0;     // table rows the loader could not read; config.ini lines it ignored
  bool cutShort = false;  // config.ini: its last line has no line end
  // True when the game reads the whole file as written.
  bool Whole() const { return !file.empty() && text && rows > 0 && unreadable == 0 && !cutShort; }
};

// Reads `folder`/`name` as the game does, `name` being the plain name the game asks for
// ("LevelData.csv", "GoodConfig.csv", "Register.csv", "CommonRewards.csv" or "config.ini").
// False (and nothing read) for any other name.
bool CheckRuleFile(const std::string& folder, const std::string& name, SRuleFileCheck& out);
