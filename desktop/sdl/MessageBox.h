// What the window's message box needs beyond SDL's: its text cut into lines that fit on a
// screen, and a way out on SIGTERM or SIGINT while it shows.
//
// SDL's box draws each line of its text as one line, however long: a sentence naming a data
// folder ran off the side of a 1280-pixel screen. And it waits for the box in a loop of its
// own (the box runs in a child process) that goes on through any signal, since SDL's own
// handlers only queue a quit event for a main loop that is not running: a refused second
// game showing its box ignored SIGTERM and stayed until someone clicked.
#pragma once

#include <signal.h>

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

// While one lives, SIGTERM and SIGINT end the program at once with the status of a process
// ended by that signal (128 + its number), and end the processes the box runs in
// (children of the thread that made this object) too, so that no box is left on screen. A
// signal ignored when it is made (a program started in the background) stays ignored.
// What was installed before comes back when it goes.
class EndOnSignal {
 public:
  EndOnSignal();
  ~EndOnSignal();
  EndOnSignal(const EndOnSignal&) = delete;
  EndOnSignal& operator=(const EndOnSignal&) = delete;

 private:
  struct sigaction term_ {};
  struct sigaction interrupt_ {};
  bool termSet_ = false, interruptSet_ = false;
};

}  // namespace message_box
