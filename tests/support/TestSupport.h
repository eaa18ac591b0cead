// Small helpers shared by every test program.
#pragma once

#include <string>

namespace glimmer_test {

// A path inside the source tree (assets, fixtures).
std::string SourcePath(const std::string& relative);

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace glimmer_test
