/*
 * Turns the words of a screen command into calls on the port, after checking their number and
 * form, so a malformed command touches nothing in the game. The words arrive without the command
 * itself: args[0] is already the first argument. Taps and hovers each come down to one point,
 * whether it was given as coordinates, looked up from a widget name or worked out from a board
 * cell. Failures travel back as false with a message, either written here or filled in by the
 * port. A hover only moves the pointer; the runner refreshes the preview afterwards.
 */
#include "ScreenScript.h"

#include <algorithm>

#include "Decimal.h"
#include "port/KeyTable.h"
#include "port/Screen.h"

namespace screen_script {
namespace {

bool ParseInt(const std::string& text, long& out) {
  return decimal::ParseInt32(text, out);
}

// Far beyond any screen is a typo, not a touch.
constexpr double kFarthestCoordinate = 100000;

bool ParseCoordinate(const std::string& text, float& out) {
  double v = 0;
  // Read as a double and narrowed only once it is known to lie within the limits. On failure the
  // caller's value stays untouched.
  if (!decimal::ParseFraction(text, -kFarthestCoordinate, kFarthestCoordinate, v)) return false;
  out = static_cast<float>(v);
  return true;
}

// The centre of a board cell named by a command's two arguments; false with a message for
// arguments that are no cell, without a board or for a cell off it.
bool CellCentre(const char* command, const std::vector<std::string>& args, ge::Vec2& centre,
                std::string& error) {
  long x = 0, y = 0;
  if (args.size() != 2 || !ParseInt(args[0], x) || !ParseInt(args[1], y)) {
    error = std::string("'") + command + "' needs a column and a row, like '" + command + " 3 0'";
    return false;
  }
  return port::CellCentre(x, y, centre, error);
}

}  // namespace

// `start classic [W H COLOURS] [--board N] [--solvable]`.
bool StartClassic(const std::vector<std::string>& args, std::string& error) {
  const char* usage = "'start classic' takes [W H COLOURS] [--board NUMBER] [--solvable]";
  port::ClassicStart start;
  std::vector<std::string> numbers;
  // Starts at 1 because args[0] is the word "classic". Options may stand before, after or between
  // the numbers: "5 --solvable 6 3" still collects 5, 6 and 3.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--solvable") {
      start.solvable = true;
    } else if (args[i] == "--board") {
      // Refuses a missing value and a second `--board`. The word after the option is taken as it
      // stands and skipped by the increment below, so it is not collected as a size.
      if (i + 1 >= args.size() || !start.number.empty()) {
        error = usage;
        return false;
      }
      start.number = args[++i];
    } else {
      // Unknown words land here too, and fail below by their count or because they are not
      // numbers.
      numbers.push_back(args[i]);
    }
  }
  if (!numbers.empty()) {
    long w = 0, h = 0, c = 0;
    // The size is all or nothing: three numbers, and none together with a board number.
    if (numbers.size() != 3 || !ParseInt(numbers[0], w) || !ParseInt(numbers[1], h) ||
        !ParseInt(numbers[2], c) || !start.number.empty()) {
      error = usage;
      return false;
    }
    start.size = true;
    // Clamping makes the narrowing to int harmless but reports nothing: 5000 becomes 1000 and -7
    // becomes -1, and these values are what the port receives.
    start.width = static_cast<int>(std::clamp<long>(w, -1, 1000));
    start.height = static_cast<int>(std::clamp<long>(h, -1, 1000));
    start.colours = static_cast<int>(std::clamp<long>(c, -1, 1000));
  }
  if (!start.number.empty() && start.solvable) {
    error = "a board number already says whether its board can be cleared: '--board' takes no '--solvable'";
    return false;
  }
  return port::StartClassic(start, error);
}

bool Start(const std::vector<std::string>& args, std::string& error) {
  // Handled first because its argument count varies. The forms below need an exact count, so
  // "start new 3" falls through to the last message.
  if (!args.empty() && args[0] == "classic") return StartClassic(args, error);
  port::StartHow how = port::StartHow::kNew;
  long level = 0;
  if (args.size() == 1 && args[0] == "new") {
    how = port::StartHow::kNew;
  } else if (args.size() == 1 && args[0] == "continue") {
    how = port::StartHow::kContinue;
  } else if (args.size() == 2 && args[0] == "level") {
    if (!ParseInt(args[1], level)) {
      error = "'start level' needs a level number, like 'start level 3'";
      return false;
    }
    how = port::StartHow::kLevel;
  } else {
    error = "'start' needs 'new', 'continue', 'level N' or 'classic'";
    return false;
  }
  // The level stays 0 for `new` and `continue`, which take no number.
  return port::StartGame(how, static_cast<int32_t>(level), error);
}

bool Tap(const std::vector<std::string>& args, std::string& error) {
  // The number of words alone decides the form: two are a point, one is a widget name. So "tap
  // 320" looks for a widget called "320", and a name containing a space cannot be tapped this way.
  if (args.size() == 2) {
    ge::Vec2 point;
    if (!ParseCoordinate(args[0], point.x) || !ParseCoordinate(args[1], point.y)) {
      error = "'tap' needs a design point 'tap X Y' or a widget name 'tap NAME'";
      return false;
    }
    port::TapAt(point);
    return true;
  }
  if (args.size() != 1) {
    error = "'tap' needs a design point 'tap X Y' or a widget name 'tap NAME'";
    return false;
  }
  ge::Vec2 centre;
  if (!port::FindVisibleWidget(args[0], centre)) {
    error = "no visible widget named '" + args[0] + "'";
    return false;
  }
  port::TapAt(centre);
  return true;
}

bool TapCell(const std::vector<std::string>& args, std::string& error) {
  ge::Vec2 centre;
  if (!CellCentre("tap-cell", args, centre, error)) return false;
  port::TapAt(centre);
  return true;
}

bool Hover(const std::vector<std::string>& args, std::string& error) {
  ge::Vec2 point;
  if (args.size() != 2 || !ParseCoordinate(args[0], point.x) || !ParseCoordinate(args[1], point.y)) {
    error = "'hover' needs a design point, like 'hover 320 568'";
    return false;
  }
  desktop_keys::PointerMoved(point);
  return true;
}

bool HoverCell(const std::vector<std::string>& args, std::string& error) {
  ge::Vec2 centre;
  if (!CellCentre("hover-cell", args, centre, error)) return false;
  desktop_keys::PointerMoved(centre);
  return true;
}

}  // namespace screen_script
