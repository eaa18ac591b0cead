// The message box's text, cut into lines that fit on a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/MessageBox.h"

namespace {

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

TEST(MessageBoxTest, TextIsWrappedAtSpacesWithLongPathsWhole) {
  const std::string longPath = "/home/ann/games/saved-progress-of-every-puzzle-game-i-have/glimmer-data/";
  struct Case {
    std::string text, lines;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"The game could not start.", "The game could not start."},
      // A second game refused, its folder's path among the words.
      {"another game is already running on the data folder /home/ann/.local/share/glimmer/ (process 4242); "
       "close it first, or start this one with another --data-dir",
       "another game is already running on the data folder\n"
       "/home/ann/.local/share/glimmer/ (process 4242); close it\n"
       "first, or start this one with another --data-dir"},
      // Longer than a line: whole, on a line of its own.
      {"the data folder " + longPath + " cannot be locked",
       "the data folder\n" + longPath + "\ncannot be locked"},
      {"first line\nsecond  line,   spaced", "first line\nsecond line, spaced"},
      // Characters are counted, not bytes: sixty fit, sixty-one do not.
      {Repeat("é", 30) + " " + Repeat("ü", 29), Repeat("é", 30) + " " + Repeat("ü", 29)},
      {Repeat("é", 30) + " " + Repeat("ü", 30), Repeat("é", 30) + "\n" + Repeat("ü", 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(message_box::Wrap(c.text), c.lines);
  }
}

}  // namespace
