// glimmer-save: read, write and check the game's save file ("PlayerData.db") on the desktop.
// See docs/save-file.md for the record and what each command shows.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SaveJson.h"
#include "engine/FileUtils.h"
#include "player/PlayerDBContext.h"
#include "player/PlayerSaveFile.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "glimmer-save: inspect and write Glimmer's save file (PlayerData.db)\n"
    "\n"
    "Usage:\n"
    "  glimmer-save dump FILE\n"
    "      Print the record as the game reads it, as JSON: version, the sixteen properties\n"
    "      with their names, the current game, the board snapshot, the history and the goods\n"
    "      by container, and how the file was read (\"file\").\n"
    "  glimmer-save make JSON FILE [--plain] [--force]\n"
    "      Write a save file from JSON of the shape dump prints (\"-\" reads standard input).\n"
    "      Every field is checked so that the game reads it back as written. The file is\n"
    "      enciphered unless --plain is given; an existing FILE is replaced only with --force.\n"
    "  glimmer-save check FILE\n"
    "      Say whether and how the game will read FILE: enciphered or plain, a complete record,\n"
    "      shorter or longer than one.\n"
    "  glimmer-save --help\n"
    "  glimmer-save --version\n"
    "\n"
    "Both plain and enciphered files are read. FILE is a regular file or a symbolic link to\n"
    "one, as the game reads and writes it: a directory, a FIFO or a device is refused at once.\n"
    "Exit status: 0 on success (for check: the game reads a complete record), 1 for a missing\n"
    "or unreadable file, one that is not a regular file, bad JSON, or a file the game would\n"
    "not read as it is, 2 for a wrong command line.\n";

// Returns the status as well as printing, so that a caller can end with one return statement;
// Error works the same way with status 1.
int Usage(const std::string& message) {
  std::fprintf(stderr, "glimmer-save: %s (see glimmer-save --help)\n", message.c_str());
  return kExitUsage;
}

int Error(const std::string& message) {
  std::fprintf(stderr, "glimmer-save: %s\n", message.c_str());
  return kExitBad;
}

// Reads the JSON given to make. A FIFO or a pipe is read as the stream it is (a shell's
// "<(...)"); a directory is no JSON and is said to be one.
bool ReadJson(const std::string& path, std::string& out, std::string& why) {
  // Only a directory is turned away here, before the open, so that `why` carries the plain reason.
  // Other kinds go on to the open, which is what lets a FIFO through.
  if (ge::FileUtils::pathKind(path, &why) == ge::FileUtils::PathKind::Directory) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno is read straight after the failed open, since a later library call could change it.
    why = std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  if (!in.bad()) return true;
  why = "a read error";
  return false;
}

// Reads a save file as the game does: a regular file only (or one a symbolic link points
// at), opened without blocking on a FIFO; `why` says why not in the game's own words
// ("it is a directory", "it is not a regular file", "No such file or directory").
bool ReadSave(const std::string& path, std::string& out, ge::FileUtils::PathKind& kind, std::string& why) {
  // The kind goes back to the caller as well as the reason: Check chooses by it what to say the
  // game would do.
  kind = ge::FileUtils::pathKind(path, &why);
  // Unknown is let through on purpose, so that the read itself meets the trouble and puts the
  // reason in `why`. A failure with kind Regular or Unknown therefore means that something may be
  // there but could not be read.
  if (kind != ge::FileUtils::PathKind::Regular && kind != ge::FileUtils::PathKind::Unknown) return false;
  return ge::FileUtils::readFileAtPath(path, out, &why);
}

int Dump(const std::string& path) {
  std::string bytes, why;
  ge::FileUtils::PathKind kind;
  if (!ReadSave(path, bytes, kind, why)) return Error("cannot read " + path + ": " + why);
  sPlayerDBContextV1 record;
  sSaveFileReading reading;
  // Only a failed Decode ends the dump. A record that is short, long or holds impossible values is
  // still printed, with status 0; Check is the command whose status tells these apart.
  if (!CPlayerSaveFile::Decode(bytes, record, &reading)) {
    return Error(path + ": the cipher marker with nothing after it; the game cannot read it");
  }
  nlohmann::ordered_json doc = glimmer_save::RecordToJson(record);
  nlohmann::ordered_json file = glimmer_save::ReadingToJson(reading);
  nlohmann::ordered_json out;
  // ordered_json keeps the order of insertion, so "file" comes first and the record's members
  // follow in the order RecordToJson gave them. JsonToRecord ignores "file", so the output can go
  // straight back into make.
  out["file"] = file;
  for (auto it = doc.begin(); it != doc.end(); ++it) out[it.key()] = it.value();
  std::cout << out.dump(2) << "\n";
  return kExitOk;
}

// Each step that can refuse comes before the write: target, reading, parsing, then the check of
// the fields. Bad JSON therefore leaves an existing file as it was, even with --force.
int Make(const std::string& jsonPath, const std::string& outPath, bool plain, bool force) {
  // The target first: a directory, a FIFO or a device at the name is never written (the
  // game refuses them too), whatever the JSON holds and with --force or not.
  std::string why;
  const ge::FileUtils::PathKind target = ge::FileUtils::pathKind(outPath, &why);
  if (target == ge::FileUtils::PathKind::Directory || target == ge::FileUtils::PathKind::Other)
    return Error("cannot write " + outPath + ": " + why);
  // Missing and Unknown pass both tests; if an Unknown target cannot be written, the write below
  // reports why.
  if (target == ge::FileUtils::PathKind::Regular && !force)
    return Error(outPath + " exists; give --force to replace it");
  std::string text;
  // Only the JSON operand treats "-" as a stream. Given as FILE, "-" is an ordinary file name.
  if (jsonPath == "-") {
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    text = buffer.str();
  } else if (!ReadJson(jsonPath, text, why)) {
    return Error("cannot read " + jsonPath + ": " + why);
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return Error(jsonPath + ": not JSON: " + e.what());
  }
  sPlayerDBContextV1 record;
  try {
    // JsonToRecord throws at a field the game would not read back as written, so a record that
    // gets past this line can be encoded without further checks.
    record = glimmer_save::JsonToRecord(doc);
  } catch (const glimmer_save::BadSaveJson& e) {
    return Error(jsonPath + ": " + e.what());
  }
  // The second argument asks for enciphering, hence the negation of plain.
  std::string bytes = CPlayerSaveFile::Encode(record, !plain);
  if (!ge::FileUtils::getInstance().writeStringToFile(bytes, outPath, &why))
    return Error("cannot write " + outPath + ": " + why);
  // The report goes to stderr, which leaves standard output empty for make.
  std::fprintf(stderr, "glimmer-save: wrote %s (%zu bytes, %s)\n", outPath.c_str(), bytes.size(),
               plain ? "plain" : "enciphered");
  return kExitOk;
}

// Explains on standard output what the game would do with the file, and returns 0 only for a
// reading that is Whole(). The tests run from the worst case to the mildest, and those that leave
// no usable record return before the summary is built.
int Check(const std::string& path) {
  std::string bytes, why;
  ge::FileUtils::PathKind kind;
  if (!ReadSave(path, bytes, kind, why)) {
    // What the game does when it finds this at the name of the save.
    if (kind == ge::FileUtils::PathKind::Missing) {
      std::printf(
          "%s: no file there (%s).\n"
          "The game loads the backup, or starts a new player and saves it there.\n",
          path.c_str(), why.c_str());
    } else if (kind == ge::FileUtils::PathKind::Directory || kind == ge::FileUtils::PathKind::Other) {
      std::printf(
          "%s cannot be used: %s.\n"
          "The game loads the backup, or starts a new player in memory; it keeps no copy of it,\n"
          "and the progress cannot be kept until this is put right.\n",
          path.c_str(), why.c_str());
    } else {
      std::printf(
          "%s cannot be read: %s.\n"
          "The game loads the backup, or starts a new player in memory, and never replaces the\n"
          "file (it may hold the progress).\n",
          path.c_str(), why.c_str());
    }
    // The explanation above went to standard output; this puts the reason on stderr too and gives
    // status 1.
    return Error("cannot read " + path + ": " + why);
  }
  sPlayerDBContextV1 record;
  sSaveFileReading r;
  // The result is kept instead of tested at once, because the next lines print the size and the
  // marker from `r` even when decoding failed. Decode must therefore fill those fields before it
  // gives up.
  bool readable = CPlayerSaveFile::Decode(bytes, record, &r);
  std::printf("%s: %zu bytes, %s\n", path.c_str(), r.fileBytes,
              r.enciphered ? "enciphered (begins with the cipher marker)" : "plain (no cipher marker)");
  if (!readable) {
    std::printf(
        "The cipher marker with nothing after it: not a save. The game keeps a copy of it\n"
        "beside the save (%s%s<UTC time>) and loads the backup, or starts a new player.\n",
        CPlayerSaveFile::kFileName, CPlayerSaveFile::kDamagedSuffix);
    return kExitBad;
  }
  // Both sizes are signed 64-bit values, so the differences printed below are taken without
  // unsigned wrap-around and match %lld.
  const long long full = kPlayerDBContextSize;
  const long long held = static_cast<long long>(r.contentBytes);
  if (r.longer) {
    std::printf(
        "Record bytes: %lld, %lld more than a record of %lld. The file is foreign to this\n"
        "version: the game keeps a copy beside it as %s%s<UTC time> and loads the backup, or\n"
        "starts a new player.\n",
        held, held - full, full, CPlayerSaveFile::kFileName, CPlayerSaveFile::kForeignSuffix);
    return kExitBad;
  }
  // Nothing at all is told apart from a short record: it returns here, ahead of the `shorter`
  // branch, which says that the game may read what is there.
  if (r.contentBytes == 0) {
    std::printf(
        "Record bytes: 0. The game keeps a copy beside it as %s%s<UTC time> and loads the\n"
        "backup, or starts a new player.\n",
        CPlayerSaveFile::kFileName, CPlayerSaveFile::kDamagedSuffix);
    return kExitBad;
  }
  uint32_t version = static_cast<uint32_t>(ReadDB32(record.version));
  // The summary is taken from the same JSON that dump prints, so the two commands agree on level,
  // score and goods.
  nlohmann::ordered_json doc = glimmer_save::RecordToJson(record);
  int coins = 0;
  // The coins are the goods with id 1000 in container "0". Without such an entry the count stays
  // 0, and with several the last one wins. `doc` is not const, so a missing container turns into
  // null and the loop simply does not run.
  for (const auto& g : doc["goods"]["0"]) {
    if (g["id"] == 1000) coins = g["count"];
  }
  // One line is printed for the length, and `shorter` goes before `nearMarker`. If both are set,
  // the damaged marker is still mentioned further down.
  if (r.shorter) {
    std::printf(
        "Record bytes: %lld, %lld short of a record of %lld. The game keeps a copy of it and\n"
        "loads the backup, or reads what is there and takes the rest as zero.\n",
        held, full - held, full);
  } else if (r.nearMarker) {
    std::printf("Record bytes: %lld, after a damaged cipher marker.\n", held);
  } else {
    std::printf("Record bytes: %lld, a complete record.\n", held);
  }
  // The get<> calls matter: printf needs plain numbers that match %d and %lld, not JSON values. An
  // unexpected version is only remarked on and does not change the exit status here.
  std::printf(
      "Version %u%s; level %d, score %lld, %zu stars saved, %zu history levels, %d coins.\n", version,
      version == sPlayerDBContextV1::kVersion ? "" : " (read as version 1: the game ignores the field)",
      doc["current"]["level"].get<int>(), doc["current"]["total"].get<long long>(), doc["snapshot"].size(),
      doc["history"].size(), coins);
  if (!r.impossible.empty())
    std::printf(
        "It holds %s, which the game never writes: the game keeps a copy of it and loads\n"
        "the backup, or reads it with the impossible values made possible.\n",
        r.impossible.c_str());
  // Whole() alone decides the status from here on. The short and impossible cases have already
  // said what the game does, so only the damaged marker needs its sentence.
  if (!r.Whole()) {
    if (r.nearMarker)
      std::printf("The game keeps a copy of it and loads the backup, or reads it as enciphered.\n");
    return kExitBad;
  }
  // A current level of 0 still counts as success, since the rest is read unchanged; the user is
  // only told of the difference.
  if (doc["current"]["level"].get<int>() == 0)
    std::printf("The game reads its current level 0 as level 1, and the rest as it is.\n");
  else
    std::printf("The game reads it as it is.\n");
  return kExitOk;
}

}  // namespace

// Options and operands are sorted in one pass, so options may stand before or after the command.
// Whether they fit the command is tested only after the pass.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool plain = false;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Help and version act as soon as they are met, but an unknown option before them is reported
    // first. The bare word help counts anywhere, so a file of that name has to be given as ./help.
    if (arg == "--help" || arg == "-h" || arg == "help") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (arg == "--version") {
      std::printf("glimmer-save %s\n", GLIMMER_VERSION);
      return kExitOk;
    }
    if (arg == "--plain") {
      plain = true;
    } else if (arg == "--force" || arg == "-f") {
      force = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Usage("unknown option " + arg);
    } else {
      // A lone "-" arrives here as an operand, for make's standard input.
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage("no command");
  const std::string& command = args[0];
  if (command == "dump" || command == "check") {
    // The count includes the command itself, so 2 means the command and one FILE.
    if (args.size() != 2) return Usage(command + " takes one FILE");
    // Options without a meaning for the command are refused, not ignored, so that nobody believes
    // they had an effect.
    if (plain || force) return Usage("--plain and --force go with make");
    return command == "dump" ? Dump(args[1]) : Check(args[1]);
  }
  if (command == "make") {
    if (args.size() != 3) return Usage("make takes JSON and FILE");
    return Make(args[1], args[2], plain, force);
  }
  return Usage("unknown command " + command);
}
