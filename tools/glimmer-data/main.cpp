// Command line of glimmer-data; see Tool.h and docs/data-files.md.
#include <cstdio>
#include <cstring>
#include <string>

#include "Tool.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Printed whole on stdout by Usage(nullptr). A wrong command line prints one short line on stderr
// instead. The commands and options named here are matched by hand in main, so a change in one
// place needs the same change in the other.
const char kUsage[] =
    "glimmer-data: convert and inspect Glimmer's data files\n"
    "\n"
    "Usage:\n"
    "  glimmer-data encipher FILE [-o OUT] [--force]\n"
    "      Write the enciphered form of FILE beside it: .csv -> .cse, .xml -> .xme, .ini -> .ine\n"
    "  glimmer-data decipher FILE [-o OUT] [--force]\n"
    "      Write the plain form of FILE beside it: .cse -> .csv, .xme -> .xml, .ine -> .ini\n"
    "  glimmer-data check FILE... [--as KIND] [--quiet]\n"
    "      Load each file as the game does and report what its loader reads: missing columns,\n"
    "      rows read and skipped, cells that are not numbers where numbers are read\n"
    "  glimmer-data show FILE [--as KIND] [--json]\n"
    "      Print the table (or config.ini) as the game's loader sees it\n"
    "  glimmer-data --help\n"
    "  glimmer-data --version\n"
    "\n"
    "KIND is level, goods, register, rewards, config or csv (any table, no loader). Without\n"
    "--as it follows from the file name: LevelData, GoodConfig, Register, CommonRewards,\n"
    "config, with any of their extensions.\n"
    "\n"
    "An existing output file is only replaced with --force. Exit status: 0 on success, 1 for\n"
    "a missing file, bad input or a check that found problems, 2 for a wrong command line.\n";

// With a message: the message and a pointer to --help on stderr; without: the help text.
int Usage(const char* message) {
  if (message) {
    std::fprintf(stderr, "glimmer-data: %s (see glimmer-data --help)\n", message);
    return glimmer_data::kExitUsage;
  }
  std::fputs(kUsage, stdout);
  return glimmer_data::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glimmer_data;
  Options options;
  // Options and words may come in any order: the first bare word is the command and later ones are
  // files, so "--force encipher a.csv" works. Help and version return at once, so a mistake before
  // them is still reported while one after them is not looked at.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "help") return Usage(nullptr);
    if (arg == "--version") {
      std::printf("glimmer-data %s\n", GLIMMER_VERSION);
      return kExitOk;
    }
    // The next argument is taken as it stands, even if it starts with a dash, and ++i keeps the
    // loop from reading it again. If the option is repeated, the last value wins.
    if (arg == "-o" || arg == "--output" || arg == "--as") {
      if (i + 1 >= argc) return Usage((arg + " needs a value").c_str());
      (arg == "--as" ? options.kind : options.output) = argv[++i];
    } else if (arg == "--force" || arg == "-f") {
      options.force = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--quiet" || arg == "-q") {
      // A lone "-" fails the size test below and counts as a word, not an option.
      options.quiet = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.command.empty()) return Usage("no command given");
  // Tested before the files are counted, so a mistyped command is reported as unknown and not as
  // lacking a file.
  const char* const kCommands[] = {"encipher", "decipher", "check", "show"};
  bool known = false;
  for (const char* c : kCommands) known = known || options.command == c;
  if (!known) return Usage(("unknown command " + options.command).c_str());

  // The tool reads and writes exactly the paths it is given: no search paths, and engine
  // messages stay out of the report.
  ge::FileUtils::getInstance().reset();
  ge::setLogSilenced(true);

  bool single = options.command != "check";
  if (options.files.empty()) return Usage(("'" + options.command + "' needs a file").c_str());
  if (single && options.files.size() > 1) return Usage(("'" + options.command + "' takes one file").c_str());
  // An empty -o value is the same as none given. The other options are not matched against the
  // command here.
  if (!options.output.empty() && options.command != "encipher" && options.command != "decipher") {
    return Usage("-o is for encipher and decipher");
  }
  if (options.command == "encipher") return RunEncipher(options);
  if (options.command == "decipher") return RunDecipher(options);
  if (options.command == "check") return RunCheck(options);
  if (options.command == "show") return RunShow(options);
  // A name added to kCommands without its own line above ends here with status 2; without this
  // return, main would end with 0, which means success.
  return Usage(("unknown command " + options.command).c_str());
}
