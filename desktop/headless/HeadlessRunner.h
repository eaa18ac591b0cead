// Runs the game without a display on the manual clock, driven by a small line-based
// script (see docs/headless.md). A command that cannot be carried out stops the run with
// a clear message and exit status 1, so a script never silently tests nothing.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "GameHost.h"
#include "port/KeyTable.h"

class HeadlessRunner {
 public:
  explicit HeadlessRunner(GameHost& host) : host_(host) {}

  // Runs every command of the script; answers the exit status (0 after `quit` or the
  // last line, 1 at the first error, with the message in `error`).
  int Run(std::istream& script, std::string& error);
  // Runs one command line; false with a message when it cannot be carried out.
  bool RunLine(const std::string& line, std::string& error);
  bool Quit() const { return quit_; }
  // What the last desktop key (`key escape` and the like) did.
  const desktop_keys::Outcome& LastKey() const { return lastKey_; }

  // The state of the game as JSON (what `dump` writes).
  std::string DumpState() const;
  // Writes the last drawn frame as a PNG file (what `screenshot` does); false with a
  // message when nothing has been drawn yet or the file cannot be written.
  bool WriteScreenshot(const std::string& path, std::string& error);

 private:
  bool Wait(const std::vector<std::string>& args, std::string& error);
  bool Key(const std::vector<std::string>& args, std::string& error);
  bool Type(const std::string& line, std::string& error);
  bool Dump(const std::vector<std::string>& args, std::string& error);
  bool Screenshot(const std::vector<std::string>& args, std::string& error);
  bool VideoPlaying() const;
  bool HoverAndRefresh(bool moved);

  GameHost& host_;
  bool quit_ = false;
  desktop_keys::Outcome lastKey_;
};
