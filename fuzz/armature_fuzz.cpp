// Feeds arbitrary bytes to the armature file parser: it must answer true or false with
// a message, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  ge::ArmatureFileData out;
  std::string error;
  bool ok = ge::parseArmatureFile(text, out, error);
  // A refusal always says why; a success always holds an armature with a bone and a
  // movement whose tracks match its bones.
  if (!ok && error.empty()) __builtin_trap();
  if (ok) {
    if (out.armatures.empty()) __builtin_trap();
    for (const auto& a : out.armatures) {
      if (a->bones.empty() || a->movements.empty()) __builtin_trap();
      for (const auto& m : a->movements) {
        if (m.tracks.size() != a->bones.size() || m.frameCount < 1) __builtin_trap();
        for (const auto& e : m.events)
          if (e.frame < 0 || e.frame >= m.frameCount || e.bone < 0 ||
              static_cast<size_t>(e.bone) >= a->bones.size())
            __builtin_trap();
      }
    }
  }
  return 0;
}
