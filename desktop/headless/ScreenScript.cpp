#include "ScreenScript.h"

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

bool Start(const std::vector<std::string>& args, std::string& error) {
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
    error = "'start' needs 'new', 'continue' or 'level N'";
    return false;
  }
  return port::StartGame(how, static_cast<int32_t>(level), error);
}

bool Tap(const std::vector<std::string>& args, std::string& error) {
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
