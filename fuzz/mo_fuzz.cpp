// Feeds arbitrary bytes to the catalogue reader: a damaged file must be refused without a
// crash and leave the catalogue as it was, and every translation a file yields must take
// the same printf arguments as its key, so that filling it in is safe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Catalogue.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  i18n::Catalogue catalogue;
  std::string error;
  const bool read = catalogue.Parse(bytes, error);
  Check(read ? error.empty() : !error.empty());
  if (!read) {
    Check(catalogue.Size() == 0);
    return 0;
  }
  // The keys the input names somewhere, looked up: those found are safe formats.
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string key = bytes.substr(start, end - start);
    if (const std::string* text = catalogue.Find(key)) {
      Check(!text->empty());
      if (key.find('%') != std::string::npos) {
        std::vector<std::string> want, got;
        Check(i18n::Conversions(key, want) && i18n::Conversions(*text, got) && want == got);
      }
    }
    start = end + 1;
  }
  std::vector<std::string> conversions;
  (void)i18n::Conversions(bytes, conversions);
  return 0;
}
