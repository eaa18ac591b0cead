// Temporary: replaced by the scores window's book.
#pragma once
#include <string>
#include "classic/Game.h"
#include "classic/Scores.h"
namespace classic_book {
classic::Scores& Scores();
int Record(const classic::Game& game, bool hintUsed);
}
struct sClassicScoresShow {
  classic::Kind kind;
  int newRank = 0;
};
