// Feeds arbitrary bytes to the one-board game's readers: as a board number, and as a saved
// game. Neither may crash; what either accepts must be written back to a text that reads
// back to the same number, board, taps and redo list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "classic/Game.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  classic::Number number;
  if (classic::Parse(text, number, error)) {
    classic::Number back;
    Check(classic::Parse(classic::Format(number), back, error) && back == number);
  } else {
    Check(!error.empty());
  }
  const classic::Number small{{5, 5, 2, false}, 0};
  classic::Game game(small, classic::DealSeed(small.options, small.seed));
  if (classic::Load(text, game, error)) {
    classic::Game back = game;
    Check(classic::Load(classic::Save(game), back, error));
    Check(back.GetNumber() == game.GetNumber() && back.GetBoard() == game.GetBoard() &&
          back.Taps() == game.Taps() && back.RedoList() == game.RedoList());
  } else {
    Check(!error.empty());
  }
  return 0;
}
