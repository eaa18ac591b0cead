/*
 * Takes a script one line at a time and carries out each command before asking for the next, so a
 * mistake further down shows only after the earlier commands have run. RunLine picks a handler by
 * the first word: time, keys, text and state are dealt with here through the host and the port,
 * while starts, taps and hovers go to screen_script. A handler that returns false has put its
 * reason in the error string, and Run adds the line number and ends with status 1. The flag quit_
 * links the two levels: a command sets it, and the loop looks at it before going on.
 */
#include "HeadlessRunner.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Decimal.h"
#include "DesktopHost.h"
#include "ScreenScript.h"
#include "Screenshot.h"
#include "ScriptReader.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "port/KeyTable.h"
#include "port/Screen.h"
#include "sdl/SdlRenderer.h"

namespace {

using decimal::ParseInt32;

// The highest engine key code a script may send.
constexpr int64_t kMaxKeyCode = 1000;

}  // namespace

int HeadlessRunner::Run(std::istream& script, std::string& error) {
  ScriptReader reader(script);
  std::string line;
  // Tested before the next line is taken, so whatever follows `quit` is not even checked for
  // mistakes. Nothing sets the flag back: a second Run on the same runner returns 0 at once,
  // without looking at its script.
  while (!quit_) {
    std::string why;
    ScriptReader::Result got = reader.Next(line, why);
    if (got == ScriptReader::Result::End) break;
    if (got == ScriptReader::Result::Error) {
      error = "script: " + why;
      return 1;
    }
    if (!RunLine(line, why)) {
      error = "script line " + std::to_string(reader.LineNumber()) + ": " + why;
      return 1;
    }
  }
  return 0;
}

bool HeadlessRunner::RunLine(const std::string& line, std::string& error) {
  std::vector<std::string> words = SplitScriptWords(line);
  // Splitting cuts the line at '#', so a blank line and one holding only a remark both end up
  // without words and count as done.
  if (words.empty()) return true;
  const std::string& cmd = words[0];
  std::vector<std::string> args(words.begin() + 1, words.end());

  auto noArgs = [&](const char* name) {
    if (!args.empty()) {
      error = std::string("'") + name + "' takes no arguments";
      return false;
    }
    return true;
  };

  if (cmd == "wait") return Wait(args, error);
  if (cmd == "login") {
    if (!noArgs("login")) return false;
    host_.ReportLogin();
    return true;
  }
  if (cmd == "key") return Key(args, error);
  // Gets the raw line instead of the words, because splitting has already lost runs of spaces and
  // anything from a '#' on.
  if (cmd == "type") return Type(line, error);
  if (cmd == "ad") {
    // The host reports an ad result, through the native callback the Java side calls.
    long code = 0, kind = 0;
    if (args.size() != 2 || !ParseInt32(args[0], code) || !ParseInt32(args[1], kind)) {
      error = "'ad' needs the result code and the ad kind, like 'ad 5 1'";
      return false;
    }
    host_.ReportAd(static_cast<int32_t>(code), static_cast<int32_t>(kind));
    return true;
  }
  if (cmd == "background") {
    if (!noArgs("background")) return false;
    host_.EnterBackground();
    return true;
  }
  if (cmd == "foreground") {
    if (!noArgs("foreground")) return false;
    host_.EnterForeground();
    return true;
  }
  if (cmd == "start") return screen_script::Start(args, error);
  if (cmd == "tap") return screen_script::Tap(args, error);
  if (cmd == "tap-cell") return screen_script::TapCell(args, error);
  if (cmd == "hover") return HoverAndRefresh(screen_script::Hover(args, error));
  if (cmd == "hover-cell") return HoverAndRefresh(screen_script::HoverCell(args, error));
  if (cmd == "dump") return Dump(args, error);
  if (cmd == "screenshot") return Screenshot(args, error);
  if (cmd == "scene") {
    if (args.size() != 1) {
      error = "'scene' needs one test scene name, like 'scene board'";
      return false;
    }
    return host_.ShowTestScene(args[0], error);
  }
  if (cmd == "quit") {
    if (!noArgs("quit")) return false;
    quit_ = true;
    return true;
  }
  error = "unknown command '" + cmd + "'";
  return false;
}

bool HeadlessRunner::Wait(const std::vector<std::string>& args, std::string& error) {
  double seconds = 0;
  // The range given to the parser is left wide open at the top on purpose: 'wait 4000' is a proper
  // number and should reach the message about the limit below, not the one about the form.
  // Negative numbers are refused here.
  if (args.size() != 1 || !decimal::ParseFraction(args[0], 0, std::numeric_limits<double>::max(), seconds)) {
    error = "'wait' needs one number of seconds, like 'wait 2.5'";
    return false;
  }
  // An hour of game time at most per command: a typo should not hang a test run.
  if (seconds > 3600) {
    error = "'wait' is limited to 3600 seconds per command";
    return false;
  }
  host_.Advance(seconds);
  return true;
}

bool HeadlessRunner::Key(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error =
        "'key' needs one key name (back, escape, backspace, ctrl+n, ctrl+q, f1, p, enter, space, "
        "left, right, up, down, tab, shift+tab) or a key code";
    return false;
  }
  desktop_keys::Key key;
  // Names are tried before numbers. A named key takes the route through the key table, with its
  // outcome kept for LastKey. A plain code goes straight to the host further down, so it leaves
  // lastKey_ as it was and brings no BeforeFrame call.
  if (desktop_keys::KeyFromName(args[0], key)) {
    // What the window does with the key, through the same table.
    desktop_keys::Handlers handlers;
    handlers.passOn = [this](int code) { host_.KeyReleased(code); };
    // Leaving sends the game to the background first and only then marks the run as finished. The
    // rest of this command still runs, and Run stops before the next line.
    handlers.leave = [this] {
      host_.EnterBackground();
      quit_ = true;
    };
    lastKey_ = desktop_keys::Press(key, VideoPlaying(), handlers);
    host_.BeforeFrame();
    return true;
  }
  int64_t code = 0;
  // Codes from 0 to 1000 are accepted. A misspelt name also ends up here, which is why the message
  // speaks of an unknown key and not of a bad number.
  if (!decimal::ParseWhole(args[0], 0, kMaxKeyCode, code)) {
    error = "unknown key '" + args[0] + "'";
    return false;
  }
  host_.KeyReleased(static_cast<int>(code));
  return true;
}

bool HeadlessRunner::Type(const std::string& line, std::string& error) {
  // The text is the rest of the line after the word and one space or tab, as it stands:
  // spaces and '#' are typed too.
  const size_t word = line.find_first_not_of(" \t");
  // The 4 is the length of "type", and one more character is skipped as the separator. For "  type
  // Ann" the word starts at 2 and ends at 6, so the text begins at 7 and is " Ann", with the
  // second space kept. The size test below keeps substr within the line when nothing follows the
  // word.
  const size_t after = word == std::string::npos ? line.size() : word + 4;
  const std::string text = after < line.size() ? line.substr(after + 1) : "";
  if (text.empty()) {
    error = "'type' needs the text to type, like 'type Ann'";
    return false;
  }
  port::TypeText(text);
  host_.BeforeFrame();
  return true;
}

bool HeadlessRunner::VideoPlaying() const {
  // Without a host there can be no video, so the answer is false and the pointer is not followed.
  return host_.Host() != nullptr && host_.Host()->VideoPlaying();
}

bool HeadlessRunner::HoverAndRefresh(bool moved) {
  // The preview follows at once, as it does before the window's next frame.
  if (moved) host_.BeforeFrame();
  return moved;
}

std::string HeadlessRunner::DumpState() const {
  nlohmann::json state;
  // Rounded to three decimals, so 1.23456 is written as 1.235 and tiny floating-point differences
  // do not show up in the dump.
  state["time"] = std::round(host_.Time() * 1000) / 1000;
  state["frame"] = host_.Frames();
  state["background"] = host_.InBackground();
  port::AddToState(state);
  // The stand-in video is drawn over everything and takes every touch.
  if (state["board"].is_object() && VideoPlaying()) state["board"]["input_open"] = false;
  return state.dump(2) + "\n";
}

bool HeadlessRunner::Dump(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "'dump' needs a file name ('-' writes to standard output)";
    return false;
  }
  std::string text = DumpState();
  if (args[0] == "-") {
    fputs(text.c_str(), stdout);
    // Flushed at once, so a program reading the output through a pipe gets the state while the
    // script is still running.
    fflush(stdout);
    return true;
  }
  std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the check because buffered bytes may only reach the disk now. The one test
  // afterwards then covers a failed open, a failed write and a failed flush.
  out.close();
  if (!out) {
    error = "cannot write '" + args[0] + "'";
    return false;
  }
  return true;
}

bool HeadlessRunner::Screenshot(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "'screenshot' needs one file name, like 'screenshot board.png'";
    return false;
  }
  return WriteScreenshot(args[0], error);
}

bool HeadlessRunner::WriteScreenshot(const std::string& path, std::string& error) {
  // The picture a window of the run's size would show: the frame and the backdrop round it.
  ge::GLView* view = host_.View();
  SdlRenderer* renderer = host_.OffscreenRenderer();
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // The off-screen renderer comes first when there is one, and the view is read only without it.
  // With neither, read is false and the message below is given.
  const bool read = renderer ? renderer->ReadWindowPixels(rgba, width, height)
                             : view && view->readPixels(rgba, width, height);
  if (!read) {
    error = "nothing has been drawn yet (run at least one frame, e.g. 'wait 0.1', before 'screenshot')";
    return false;
  }
  return WritePng(path, rgba, width, height, error);
}
