// The two save records of the durability test, shared by the program that saves them in a
// loop and by the test that kills it. Every field of the record differs between the two, so
// a file that mixed them would show it wherever the mix fell.
#pragma once

#include <cstdint>

#include "player/PlayerDBContext.h"

namespace save_loop {

// Record 1 or 2, full: sixteen properties, the current game with a board of 100 stars, ten
// history entries and 200 goods.
inline sPlayerDBContextV1 MakeRecord(int32_t k) {
  sPlayerDBContextV1 r;
  WriteDB32(r.version, 1);
  WriteDB32(r.objectProps[0], k * 1000 + 0);
  WriteDB32(r.objectProps[1], k * 1000 + 1);
  WriteDB32(r.unitProps[0], k * 1000 + 2);
  WriteDB32(r.unitProps[1], k * 1000 + 3);
  for (int id = 4; id < 16; ++id) WriteDB32(r.playerProps[id - 4], k * 1000 + id);
  WriteDB32(r.levels[0].grade, k * 11);
  WriteDB32(r.levels[0].level, k * 20);
  WriteDB32(r.levels[0].carriedGrade, k * 5000);
  for (int c = 0; c < 100; ++c) {
    r.levels[0].cells[c][0] = static_cast<uint8_t>((c + k) % 10);
    r.levels[0].cells[c][1] = static_cast<uint8_t>(c / 10);
    r.levels[0].cells[c][2] = static_cast<uint8_t>(1 + (c + k) % 5);
  }
  for (int h = 1; h <= 10; ++h) {
    WriteDB32(r.levels[h].level, k * 20 - 10 + h);
    WriteDB32(r.levels[h].carriedGrade, k * 100 * h);
  }
  for (int g = 0; g < 200; ++g) {
    r.goods[g].containerType = static_cast<uint8_t>(g / 50);
    WriteDB32(r.goods[g].goodsId, 1 + (g % 50) + 100 * k);
    WriteDB32(r.goods[g].count, k * 7 + g);
  }
  return r;
}

}  // namespace save_loop
