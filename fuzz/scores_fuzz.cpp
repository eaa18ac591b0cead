// Feeds arbitrary bytes to the one-board game's score file reader. It may not crash; what it
// accepts must write back to the very same text, and a refusal must give its reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "classic/Scores.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  classic::Scores scores([] { return int64_t{0}; });
  std::string error;
  if (classic::Read(text, scores, error)) {
    Check(classic::Write(scores) == text);
    // A game added to what was read still writes a file the reader takes.
    classic::Entry entry;
    entry.score = 100;
    entry.number = {{10, 10, 5, false}, 1};
    entry.name = text.substr(0, 40);
    scores.Add(entry);
    classic::Scores back([] { return int64_t{0}; });
    Check(classic::Read(classic::Write(scores), back, error) && back == scores);
  } else {
    Check(!error.empty());
  }
  return 0;
}
