// The player's language on the desktop, chosen as desktop programs choose it: --lang, else
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG (src/core/Catalogue.h tells the rules), read once
// at start-up. Its catalogue is looked for in --locale-dir when given, else in the
// installed share/locale beside the program, else in the build's locale folder (a program
// run in the tree it was built in).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "port/Language.h"

// The locale folders to look in, in order.
std::vector<std::string> LocaleDirs(const RunOptions& options);

// The catalogue of the language chosen, or null for the key texts (no language chosen, or
// none of the chosen ones has a catalogue). `chosen` names the language found ("" for
// none); a damaged catalogue is skipped and named in `problem`.
std::shared_ptr<const i18n::Catalogue> LoadLanguage(const RunOptions& options, std::string& chosen,
                                                    std::string& problem);
