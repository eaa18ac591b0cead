// Feeds arbitrary text to the layout reader: it must answer a tree or null, never crash,
// hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/ui/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ge::setLogSilenced(true);
  std::string text(reinterpret_cast<const char*>(data), size);
  ge::ui::LayoutReader::loadFromString(text, "fuzz");
  ge::AutoreleasePool::current().clear();
  return 0;
}
