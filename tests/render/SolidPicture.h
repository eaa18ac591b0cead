// A picture of one colour, which the render tests draw and then find again in the pixels.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Texture.h"
#include "engine/Types.h"

namespace glimmer_test {

// A w × h texture of the colour `c`.
inline ge::Texture2D* Solid(int w, int h, ge::Color4B c) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return ge::Texture2D::createWithData(std::move(px), w, h);
}

}  // namespace glimmer_test
