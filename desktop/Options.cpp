/*
 * Turns the glimmer command line into a RunOptions, builds the --help text, and finds the assets
 * folder when none was named. ParseOptions walks the arguments once from left to right and stops
 * at the first bad one with a message; the options are checked one by one, not against each other.
 * UsageText lays out the kOptionHelp table, which is separate from the parser's chain of
 * comparisons, so a new option has to be added to both. DefaultAssetDir reads the environment and
 * the disk, not the options.
 */
#include "Options.h"

#include <unistd.h>

#include <sys/stat.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Decimal.h"
#include "port/Language.h"
#include "port/Port.h"  // the piggy bank's refill, inside the clock's margin

namespace {

// The save keeps times as signed 32-bit seconds since 1970 (the piggy bank's ready time),
// and the game saves times later than the clock it starts at: the bank's ready time is two
// hours ahead, and a run moves the clock on. A start at least a day before the last such
// second leaves room for the refill and a day of play; past it the game would hold its
// times at that last second instead of counting on.
constexpr int64_t kClockMarginSeconds = 86400;
// 2147483647 - 86400 = 2147397247. The --help text spells out this number and its date, and the
// --clock error spells out the date, so a changed margin must be carried into those texts by hand.
constexpr int64_t kLatestClockSeconds = INT32_MAX - kClockMarginSeconds;
static_assert(port::kLongestTimeAheadSeconds < kClockMarginSeconds,
              "the bank's refill fits the clock's margin");

// The window's size: WIDTHxHEIGHT, two plain decimal numbers of pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
  // The first 'x' splits the text: "640x1136" gives "640" and "1136". The npos test has to come
  // first, because npos + 1 wraps to 0 and the whole text would then be read as the height. The
  // caller's width and height are written only after both halves pass, so a refused size leaves
  // them as they were.
  const size_t x = text.find('x');
  int64_t w = 0, h = 0;
  if (x == std::string_view::npos || !decimal::ParseWhole(text.substr(0, x), 16, 8192, w) ||
      !decimal::ParseWhole(text.substr(x + 1), 16, 8192, h))
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// stat follows symbolic links, so a link to a folder counts as one; a path that is missing or
// cannot be examined answers false.
bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The help puts the options' texts in this column.
constexpr size_t kHelpColumn = 22;

// The options --help lists: the option as typed, and what it does in lines of its own (the
// help's lines are cut to fit a terminal of 100 columns; a translation keeps them about as
// long).
struct OptionHelp {
  const char* option;
  const char* text;
};
const OptionHelp kOptionHelp[] = {
    {"--headless", TrNoop("run without a window on the manual clock, as fast as the machine allows")},
    {"--script FILE", TrNoop("headless: run the commands of FILE ('-' reads standard input);\n"
                             "without it the demo runs (see docs/headless.md for the language)")},
    {"--demo", TrNoop("the bot plays: headless it plays two levels, prints a line for\n"
                      "each and leaves a screenshot; in a window it plays on until a\n"
                      "level is lost, at a pace a person can follow. Its files go to a\n"
                      "new temporary folder unless --data-dir is given")},
    {"--data-dir DIR", TrNoop("keep the save file and logs in DIR (default: $XDG_DATA_HOME/glimmer,\n"
                              "or ~/.local/share/glimmer); one game runs on a folder at a time")},
    {"--assets DIR", TrNoop("the root of the game's resource folders (default: the installed or\n"
                            "in-tree assets/)")},
    {"--seed N", TrNoop("seed the random generator with N instead of the time, so a run can be\n"
                        "replayed")},
    {"--clock SECONDS", TrNoop("headless: start the manual clock at this many seconds since 1970,\n"
                               "from 0 to 2147397247 (2038-01-18 03:14:07 UTC, a day before the\n"
                               "save's 32-bit times end; default: the current time)")},
    {"--size WxH", TrNoop("the window's first size in pixels (default 9:16, as large as fits the\n"
                          "screen); headless, the picture's (default 640x1136), which shows\n"
                          "what a window of that size would")},
    {"--sound", TrNoop("headless: play the sound through the desktop's sound system (the\n"
                       "window always does; headless runs are silent by default)")},
    {"--lang CODE", TrNoop("show the game in this language (de, pt_BR, ...; C for the texts as\n"
                           "written), instead of the one LANGUAGE, LC_ALL, LC_MESSAGES or LANG\n"
                           "choose")},
    {"--locale-dir DIR", TrNoop("read the translations from DIR/CODE/LC_MESSAGES/glimmer.mo (default:\n"
                                "the installed or in-tree locale folder)")},
    {"--player-name NAME", TrNoop("the name a new high score gets until you type one (default: your\n"
                                  "login name; headless: Player)")},
    {"--verbose", TrNoop("report on standard error the game's notifications (which a window\n"
                         "otherwise shows only through the desktop's notification service)\n"
                         "and, in a window, its size, input and background/foreground changes")},
    {"--version", TrNoop("print the version and exit")},
    {"--help", TrNoop("print this text and exit")},
};

}  // namespace

std::string UsageText() {
  // In the player's language, piece by piece: the options themselves are never translated.
  std::string out = "Usage: glimmer [options]\n\n";
  out += Tr("Glimmer, a star-clearing puzzle game.");
  out += "\n\n";
  out +=
      Tr("Without options it opens a window and plays. The mouse is your finger, and the whole\n"
         "game plays by keyboard too: Tab and Shift+Tab move between the buttons of the window\n"
         "in front, the arrow keys move to the nearest one, Enter or Space presses it. Escape\n"
         "or Backspace closes the dialog in front (or pauses, or on the bare menu asks whether\n"
         "to quit), P pauses, Ctrl+N starts a new game, F1 opens the help, on the board the\n"
         "arrow keys move a cursor and Enter or Space taps it (Tab reaches the board's buttons),\n"
         "F11 toggles full screen and Ctrl+Q or closing the window leaves (the game saves\n"
         "first). Without a display it says so and plays the demo headless.");
  out += "\n\n";
  out += Tr("Options:");
  out += "\n";
  for (const OptionHelp& help : kOptionHelp) {
    std::string option = std::string("  ") + help.option;
    // Pads the option to the text column, but resize also cuts: with the two leading spaces an
    // option may have at most 20 characters. The longest now, "--player-name NAME", has 18 and
    // leaves a gap of two spaces.
    option.resize(kHelpColumn, ' ');
    // The table holds the untranslated texts, and each is looked up here, when the help is built.
    // The lines are split after translation, so a translation may break its lines elsewhere or
    // have more or fewer of them.
    const std::string text = Tr(help.text);
    size_t start = 0;
    for (;;) {
      // For "ab\ncd" the first pass finds end = 2 and writes "ab" beside the option; the second
      // starts at 3, finds no newline and writes "cd" under it, behind 22 spaces. On that last
      // pass end - start is a huge count, which substr cuts to what is left. An empty text still
      // gets one line with its option.
      const size_t end = text.find('\n', start);
      out += (start == 0 ? option : std::string(kHelpColumn, ' ')) + text.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return out;
}

// Fields are set as their options are read, so after a false answer `o` may hold the options
// before the bad one. A repeated option overwrites its earlier value.
bool ParseOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, so the loop does not
    // read it as an option. Whatever stands there is taken, even something starting with dashes:
    // "--script --demo" names a file "--demo". At the end of the line it sets the error and gives
    // null, which each caller must test before using the value.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    // Help and version only set a flag and parsing goes on, so a bad argument after them still
    // makes the whole line fail.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--test-scene") {
      const char* v = value("--test-scene");
      if (!v) return false;
      o.testScene = v;
    } else if (arg == "--sound") {
      o.sound = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--script") {
      const char* v = value("--script");
      if (!v) return false;
      o.script = v;
    } else if (arg == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      if (!*v) {
        error = "--data-dir needs a directory";
        return false;
      }
      o.dataDir = v;
    } else if (arg == "--player-name") {
      const char* v = value("--player-name");
      if (!v) return false;
      // The flag is what tells an empty name given on purpose from no name at all; an empty value
      // is accepted here.
      o.hasPlayerName = true;
      o.playerName = v;
    } else if (arg == "--lang") {
      const char* v = value("--lang");
      if (!v) return false;
      // The code becomes one folder name in DIR/CODE/LC_MESSAGES, so a slash, which would make it
      // a path of several folders, is refused along with an empty code.
      if (!*v || std::strchr(v, '/') != nullptr) {
        error = std::string("--lang needs a language code such as de or pt_BR, not '") + v + "'";
        return false;
      }
      o.lang = v;
    } else if (arg == "--locale-dir") {
      const char* v = value("--locale-dir");
      if (!v) return false;
      if (!*v) {
        error = "--locale-dir needs a directory";
        return false;
      }
      o.localeDir = v;
    } else if (arg == "--assets") {
      const char* v = value("--assets");
      if (!v) return false;
      o.assetDir = v;
    } else if (arg == "--seed") {
      const char* v = value("--seed");
      int64_t n = 0;
      if (!v) return false;
      // The limits are those of long, so the cast below loses nothing where long is narrower than
      // 64 bits.
      if (!decimal::ParseWhole(v, LONG_MIN, LONG_MAX, n)) {
        error = std::string("--seed needs a whole number, not '") + v + "'";
        return false;
      }
      o.hasSeed = true;
      o.seed = static_cast<long>(n);
    } else if (arg == "--clock") {
      const char* v = value("--clock");
      int64_t n = 0;
      if (!v) return false;
      if (!decimal::ParseWhole(v, 0, kLatestClockSeconds, n)) {
        error = std::string("--clock needs whole seconds since 1970 from 0 to ") +
                std::to_string(kLatestClockSeconds) +
                " (2038-01-18 03:14:07 UTC, a day before the save's 32-bit seconds end), not '" + v + "'";
        return false;
      }
      // 0 is a valid start time and also the field's default, so only this flag shows that a clock
      // was given; hasSeed does the same for a seed of 0.
      o.hasClock = true;
      o.clockSeconds = n;
    } else if (arg == "--size") {
      const char* v = value("--size");
      if (!v) return false;
      int w = 0, h = 0;
      if (!ParseSize(v, w, h)) {
        error = std::string("--size needs WIDTHxHEIGHT in pixels, each from 16 to 8192, not '") + v + "'";
        return false;
      }
      o.hasSize = true;
      o.width = w;
      o.height = h;
    } else {
      error = "unknown option '" + arg + "' (try --help)";
      return false;
    }
  }
  return true;
}

std::string DefaultAssetDir(const char* argv0) {
  // An override counts only if it names an existing folder; an empty or wrong one is passed over
  // without a message and the search goes on.
  if (const char* env = std::getenv("GLIMMER_ASSETS"))
    if (*env && IsDir(env)) return env;
  char exe[PATH_MAX];
  // readlink does not end the string with a zero, so one byte is held back for the terminator
  // written below.
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    std::string dir(exe);
    // A program at /usr/bin/glimmer gives /usr/bin, then /usr/bin/../share/glimmer/assets, which
    // realpath shortens to /usr/share/glimmer/assets. If realpath fails, the longer spelling is
    // returned, as it names the same folder.
    dir = dir.substr(0, dir.rfind('/'));
    std::string installed = dir + "/../share/glimmer/assets";
    if (IsDir(installed)) {
      char resolved[PATH_MAX];
      return ::realpath(installed.c_str(), resolved) ? std::string(resolved) : installed;
    }
  }
  (void)argv0;
  // The path fixed at build time is the last resort and is returned without checking that it
  // exists.
  return GLIMMER_ASSET_DIR;
}
