/*
 * Gives tests scratch directories and runs other programs for them. RunProgram sends the child's
 * output to files in the caller's TempDir, waits for the child to end, then reads them back.
 * AssetsCopy relies on its TempDir base for both the folder and its removal.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

extern char** environ;

namespace glimmer_test {

std::string SourcePath(const std::string& relative) {
  return std::string(GLIMMER_SOURCE_DIR) + "/" + relative;
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("glimmer-test-" + std::to_string(rd()));
    std::error_code ec;
    // False for a name already taken, so an existing directory is never adopted; the loop draws
    // another number.
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate.string();
      break;
    }
  }
}

TempDir::~TempDir() {
  // With ec a failed removal is dropped; an exception leaving a destructor would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const {
  return path_ + "/" + name;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProgramRun RunProgram(const std::string& path, std::vector<std::string> args, const TempDir& logs,
                      const std::string& input, const std::vector<std::string>* env) {
  // Fixed names: a second run with the same logs overwrites the first one's output.
  const std::string out = logs.File("out"), err = logs.File("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = path;
  std::vector<char*> argv = {program.data()};
  // argv points into the strings themselves, so program and args must stay unchanged until the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env ? *env : std::vector<std::string>();
  std::vector<char*> envp;
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  ProgramRun run;
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), env ? envp.data() : environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit code 3 gives 3; a child killed by a signal gives -1, like one that never started.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  return run;
}

AssetsCopy::AssetsCopy() {
  std::filesystem::copy(
      SourcePath("assets"), Path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace glimmer_test
