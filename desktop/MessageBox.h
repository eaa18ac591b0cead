// What the window's message box needs beyond SDL's: its text cut into lines that fit on a
// screen. SDL's box draws each line of its text as one line, however long: a sentence
// naming a data folder ran off the side of a 1280-pixel screen.
#pragma once

#include <cstddef>
#include <string>

namespace message_box {

// About 60 characters: a line a reader takes in at once, and under 600 pixels in the box's
// usual fonts, well inside the narrowest desktop screen.
constexpr std::size_t kLineWidth = 60;

// `text` in lines of at most `width` characters (UTF-8 characters, not bytes), broken at
// spaces; a word longer than a line (a long path) stands whole on a line of its own. Line
// breaks already in the text are kept; a run of spaces counts as one.
std::string Wrap(const std::string& text, std::size_t width = kLineWidth);

}  // namespace message_box
