// glimmer-data: converts the game's data files between their plain and enciphered forms and
// shows how the game's loaders read them. Every command reads the files the user names and
// writes only the one output file the command names (derived from the input's name or given
// with -o); nothing in a file's content can change where the tool reads or writes.
#pragma once

#include <string>
#include <vector>

namespace glimmer_data {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitProblem = 1;  // a missing file, bad input, or a check that found problems
constexpr int kExitUsage = 2;    // the command line itself is wrong

struct Options {
  std::string command;
  std::vector<std::string> files;
  std::string output;  // -o
  std::string kind;    // --as
  bool force = false;  // --force: an existing output file may be replaced
  bool json = false;   // --json
  bool quiet = false;  // --quiet: check prints problems only
};

// The file as the user named it, made absolute; "" (with a message) when it cannot be used.
std::string ResolvePath(const std::string& path);
// Reads a whole file byte for byte; false with a message on stderr when it cannot.
bool ReadBytes(const std::string& path, std::string& out);
// Prints "glimmer-data: <message>" on stderr.
void Fail(const std::string& message);

int RunEncipher(const Options& options);
int RunDecipher(const Options& options);
int RunCheck(const Options& options);
int RunShow(const Options& options);

}  // namespace glimmer_data
