/*
 * Redirects reads, writes and existence checks to the writable directory by file name alone, then
 * leaves the file work to CFileUtil and the engine.
 */
#include "data/FileSaveUtil.h"

#include "engine/FileUtils.h"

std::string CFileSaveUtil::SavePath(const basic_path& path) {
  std::string name = path.getFileName();
  // Folders are dropped, so "a/save.dat" and "b/save.dat" share one file. A path ending in a slash
  // has no name, and "." or ".." would name a directory.
  if (name.empty() || name == "." || name == "..") return std::string();
  return ge::FileUtils::getInstance().getWritablePath() + name;
}

bool CFileSaveUtil::ReadFile(const basic_path& path) {
  std::string full = SavePath(path);
  if (full.empty()) return false;
  return CFileUtil::ReadFile(basic_path(full));
}

bool CFileSaveUtil::WriteFile(const basic_path& path, bool encrypt) {
  std::string full = SavePath(path);
  if (full.empty()) return false;
  return CFileUtil::WriteFile(basic_path(full), encrypt);
}

bool CFileSaveUtil::IsExist(const basic_path& path) {
  std::string full = SavePath(path);
  return !full.empty() && ge::FileUtils::getInstance().isFileExist(full);
}
