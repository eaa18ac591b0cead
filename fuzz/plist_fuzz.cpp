// Feeds arbitrary text to the frame-list (.plist) parser over a small picture: it must add
// frames that fit the picture or refuse the whole list, never crash, hang or read out of
// bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ge::setLogSilenced(true);
  static ge::Texture2D* texture = [] {
    ge::Texture2D* t = ge::Texture2D::createWithData(std::vector<uint8_t>(64 * 32 * 4, 255), 64, 32);
    t->retain();
    return t;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  ge::SpriteFrameCache& cache = ge::SpriteFrameCache::getInstance();
  const size_t before = cache.getSpriteFrameCount();
  if (!cache.addSpriteFramesWithString(text, texture, "fuzz.plist")) {
    if (cache.getSpriteFrameCount() != before) __builtin_trap();  // a refused list adds nothing
  }
  cache.removeSpriteFramesFromFile("fuzz.plist");
  ge::AutoreleasePool::current().clear();
  return 0;
}
