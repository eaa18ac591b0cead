// Feeds arbitrary bytes to the INI reader (deciphered when they begin with the marker): it
// must parse without crashing, and every stored value must read back by its own type only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/IniReader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  CIniReader ini;
  if (!ini.ReadMemory(reinterpret_cast<const char*>(data), static_cast<int>(size))) return 0;
  for (const auto& section : ini.GetSections()) {
    for (const auto& entry : section.second) {
      // A name with a NUL in it cannot be asked for by a C string; it is simply unreachable.
      if (section.first.find('\0') != std::string::npos || entry.first.find('\0') != std::string::npos)
        continue;
      const char* s = section.first.c_str();
      const char* k = entry.first.c_str();
      int a = ini.getInt(s, k, 1);
      int b = ini.getInt(s, k, 2);
      const char* text = ini.getString(s, k);
      if (section.first.empty() || entry.first.empty()) {
        Check(a == 1 && b == 2 && text == nullptr);
      } else if (entry.second.type == SDataContent::kInteger) {
        Check(a == b && a >= 0 && text == nullptr);
      } else {
        Check(a == 1 && b == 2 && text && std::strcmp(text, entry.second.text.c_str()) == 0);
        Check(entry.second.size == static_cast<int>(entry.second.text.size()) + 1);
      }
    }
  }
  (void)ini.getInt("FIGHT", "FIGHT_COORD_WIDTH", 10);
  (void)ini.getString("SYSTEM", "SERVER_IP_TIME");
  return 0;
}
