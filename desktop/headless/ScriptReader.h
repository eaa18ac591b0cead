// Reads a headless script line by line, strictly: a read error is an error, not the end of
// the script; a line longer than 64 KiB is an error (no command is that long, so it is no
// script), and so is a line holding a control byte other than the tab (a NUL, a lone CR,
// DEL), which no command is written with; a UTF-8 byte-order mark before the first line is
// skipped. The language itself is the headless runner's.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class ScriptReader {
 public:
  static constexpr std::size_t kMaxLine = 64 * 1024;

  explicit ScriptReader(std::istream& in) : in_(in) {}

  enum class Result { Line, End, Error };
  // The next line without its line end (LF, or CR LF); End after the last; Error with a
  // message naming the line.
  Result Next(std::string& line, std::string& error);
  // The number of the line last delivered (1 for the first).
  int LineNumber() const { return number_; }

 private:
  std::istream& in_;
  int number_ = 0;
  bool failed_ = false;
};

// The words of a script line, its comment (from '#') dropped.
std::vector<std::string> SplitScriptWords(const std::string& line);

// Opens a script for reading ("-" is standard input); null with a message for a missing or
// unreadable file or a directory. The stream reports a read error of the file (an I/O
// error mid-script) as an error, never as the end of the script.
std::unique_ptr<std::istream> OpenScript(const std::string& path, std::string& error);
