#include "screens/ClassicScoresBook.h"
namespace classic_book {
classic::Scores& Scores() {
  static classic::Scores scores([] { return int64_t{0}; });
  return scores;
}
int Record(const classic::Game& game, bool hintUsed) {
  classic::Entry e;
  e.score = game.Score();
  e.starsLeft = game.StarsLeft();
  e.number = game.GetNumber();
  e.hintUsed = hintUsed;
  e.name = "Player";
  return Scores().Add(e);
}
}  // namespace classic_book
