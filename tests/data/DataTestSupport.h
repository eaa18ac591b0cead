// Helpers for the data-file tests: files written byte for byte into a temporary folder that
// the engine's file utilities search, and the game's cipher applied by hand.
#pragma once

#include <fstream>
#include <string>

#include "TestSupport.h"
#include "data/CipherKey.h"
#include "engine/FileUtils.h"

namespace data_test {

// A temporary folder that is the engine's only search root (and writable directory) for the
// life of the object; the file utilities are reset afterwards.
class FileScope {
 public:
  FileScope() {
    ge::FileUtils& files = ge::FileUtils::getInstance();
    files.reset();
    files.setDefaultResourceRootPath(dir_.Path());
    files.setWritablePath(dir_.Path() + "/save");
  }
  ~FileScope() { ge::FileUtils::getInstance().reset(); }
  FileScope(const FileScope&) = delete;
  FileScope& operator=(const FileScope&) = delete;

  // Writes `bytes` to `name` inside the folder and answers the full path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = dir_.File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Read(const std::string& fullPath) const {
    std::ifstream in(fullPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const std::string& Path() const { return dir_.Path(); }

 private:
  glimmer_test::TempDir dir_;
};

// The enciphered form of `plain` under `key`: the marker, then each byte XORed with the key.
inline std::string Encipher(const std::string& plain, const std::string& key = GetCipherKey()) {
  std::string out = "%$@3^";
  for (size_t i = 0; i < plain.size(); ++i) out += static_cast<char>(plain[i] ^ key[i % key.size()]);
  return out;
}

}  // namespace data_test
