// Feeds arbitrary bytes to the headless script reader: every line it delivers is at most
// 64 KiB with no line feed in it, it stops at the first error, and splitting a line into
// words never crashes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "headless/ScriptReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  ScriptReader reader(in);
  std::string line, error;
  size_t delivered = 0;
  for (;;) {
    ScriptReader::Result r = reader.Next(line, error);
    if (r == ScriptReader::Result::End) break;
    if (r == ScriptReader::Result::Error) {
      if (error.empty()) __builtin_trap();
      // After an error nothing more is read.
      if (reader.Next(line, error) != ScriptReader::Result::Error) __builtin_trap();
      break;
    }
    if (line.size() > ScriptReader::kMaxLine || line.find('\n') != std::string::npos) __builtin_trap();
    delivered += line.size();
    if (delivered > size) __builtin_trap();
    for (const std::string& word : SplitScriptWords(line))
      if (word.empty() || word.find('#') != std::string::npos) __builtin_trap();
  }
  return 0;
}
