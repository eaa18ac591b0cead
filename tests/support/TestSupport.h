// Small helpers shared by every test program.
#pragma once

#include <string>
#include <vector>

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

// A copy of the shipped assets in a temporary folder of its own, for a test to break.
class AssetsCopy : public TempDir {
 public:
  AssetsCopy();
};

// Everything in the file at `path` ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// What a program left: its exit status (-1 when it could not be started or did not exit)
// and what it wrote on standard output and standard error.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Runs the program at `path` with `args`, without a shell: standard input from the file
// `input`, standard output and error into files of `logs`; with `env`, exactly that
// environment, else this process's.
ProgramRun RunProgram(const std::string& path, std::vector<std::string> args, const TempDir& logs,
                      const std::string& input = "/dev/null", const std::vector<std::string>* env = nullptr);

}  // namespace glimmer_test
