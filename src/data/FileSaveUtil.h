// A whole-file buffer that lives in the engine's writable directory (the save file). Every
// path given to it is reduced to its file name: a directory part, wherever it points, is
// ignored, so nothing outside the writable directory can be read or written through it.
#pragma once

#include <string>

#include "data/FileUtil.h"

class CFileSaveUtil : public CFileUtil {
 public:
  explicit CFileSaveUtil(const char* key = nullptr) : CFileUtil(key) {}

  bool ReadFile(const basic_path& path) override;
  bool WriteFile(const basic_path& path, bool encrypt) override;
  // True when the file of that name exists in the writable directory.
  virtual bool IsExist(const basic_path& path);

  // The writable directory followed by the path's file name; "" when the path names no file
  // (it is empty, ends with "/", or is "." or "..").
  static std::string SavePath(const basic_path& path);
};
