// Paths and whole-file reads for the tool.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Tool.h"
#include "engine/FileUtils.h"

namespace glimmer_data {

void Fail(const std::string& message) {
  std::fprintf(stderr, "glimmer-data: %s\n", message.c_str());
}

std::string ResolvePath(const std::string& path) {
  if (path.empty()) {
    Fail("an empty file name");
    return std::string();
  }
  // The game's readers turn every backslash into a slash, so such a name would not reach
  // the file the user meant.
  if (path.find('\\') != std::string::npos) {
    Fail(path + ": the name holds a backslash, which the game's readers take as a '/'");
    return std::string();
  }
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) {
    Fail(path + ": " + ec.message());
    return std::string();
  }
  return absolute.lexically_normal().string();
}

bool ReadBytes(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Fail(path + ": no such file");
    return false;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    Fail(path + ": is not a regular file");
    return false;
  }
  if (!ge::FileUtils::getInstance().getContents(path, out)) {
    Fail(path + ": cannot be read");
    return false;
  }
  return true;
}

}  // namespace glimmer_data
