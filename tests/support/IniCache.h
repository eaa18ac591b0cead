// The INI files of a test hub, read from the resource root on first use and kept.
#pragma once

#include <map>
#include <string>

#include "data/BasicPath.h"
#include "data/IniReader.h"

namespace glimmer_test {

// Owns the readers it hands out; a file that cannot be read gives null and is tried
// again next time.
class IniCache {
 public:
  IniCache() = default;
  ~IniCache() { Drop(); }
  IniCache(const IniCache&) = delete;
  IniCache& operator=(const IniCache&) = delete;

  CIniReader* Get(const char* name) {
    auto it = readers_.find(name);
    if (it != readers_.end()) return it->second;
    auto* reader = new CIniReader();
    if (!reader->ReadFile(basic_path(name))) {
      delete reader;
      return nullptr;
    }
    return readers_[name] = reader;
  }
  // The file under this name reads as the text from now on, whatever the folder holds.
  void SetText(const std::string& name, const std::string& text) {
    auto* reader = new CIniReader();
    reader->ReadMemory(text.data(), static_cast<int>(text.size()));
    delete readers_[name];
    readers_[name] = reader;
  }
  // Forgets the files read so far, so that a rewritten file is read again.
  void Drop() {
    for (auto& e : readers_) delete e.second;
    readers_.clear();
  }

 private:
  std::map<std::string, CIniReader*> readers_;
};

}  // namespace glimmer_test
