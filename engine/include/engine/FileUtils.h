// Whole-file access for the game: search paths, full-path lookup, reading and writing
// whole files, and the writable directory.
//
// A relative name is looked up in every search path in the order added (each search path
// relative to the resource root unless absolute), then in the resource root itself.
// Absolute names are used as they stand.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ge {

class FileUtils {
 public:
  static FileUtils& getInstance();

  // The root folder of the search paths (the assets/ folder). Ends with '/' once set.
  void setDefaultResourceRootPath(const std::string& root);
  const std::string& getDefaultResourceRootPath() const { return root_; }

  void addSearchPath(const std::string& path);
  void setSearchPaths(const std::vector<std::string>& paths);
  // The search paths as given (relative ones stay relative).
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The full path of an existing file, or "" when no search path holds it.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  bool isDirectoryExist(const std::string& path) const;

  // Reads a whole file (looked up as above). False when missing or unreadable.
  bool getContents(const std::string& filename, std::string& out) const;
  // Reads a whole file at a path already looked up, without touching the search paths, so
  // any thread may call it. False (and `out` untouched) when missing or unreadable.
  static bool readFileAtPath(const std::string& fullPath, std::string& out);
  // The same, with the reason of a failure ("Permission denied", "it is a directory").
  // Only regular files are read; opening never blocks on a FIFO.
  static bool readFileAtPath(const std::string& fullPath, std::string& out, std::string* whyNot);

  // What stands at a path (following symbolic links).
  enum class PathKind { Missing, Regular, Directory, Other, Unknown };
  // Unknown when it cannot be told (a folder that may not be searched); `whyNot` says why
  // it is not a regular file.
  static PathKind pathKind(const std::string& path, std::string* whyNot = nullptr);
  std::string getStringFromFile(const std::string& filename) const;

  // Writes a whole file atomically: a temporary file in the same directory is written,
  // flushed and fsynced, renamed over the target, then the directory is fsynced. A crash
  // at any moment leaves either the old file or the new one. False (and the old file
  // untouched) when anything fails, with the reason in `whyNot`. A symbolic link is written
  // through to the file it points at; anything but a regular file at the name (a
  // directory, a device, a FIFO) is refused and left alone. An existing file keeps its
  // permissions.
  bool writeStringToFile(const std::string& data, const std::string& fullPath,
                         std::string* whyNot = nullptr) const;

  // The writable directory, absolute and ending with '/'. Created on first use when
  // missing; a folder removed after that is not made again here, behind the caller's back,
  // but by checkWritablePath (the save does, after making sure the folder is the game's).
  // Without setWritablePath it is $XDG_DATA_HOME/glimmer/ when that variable is an absolute
  // path, else $HOME/.local/share/glimmer/, settled on first use.
  std::string getWritablePath() const;
  // A relative folder is made absolute against the working directory now.
  void setWritablePath(const std::string& path);
  // True when the writable directory exists (creating it if needed) and a file can be made in it.
  bool checkWritablePath(std::string* whyNot = nullptr) const;

  // Drops the search paths and the root (tests).
  void reset();
  // Changes whenever the search paths or the root change, so that a caller remembering
  // where names were found knows when to forget it.
  uint64_t lookupGeneration() const { return lookupGeneration_.load(std::memory_order_relaxed); }

 private:
  FileUtils() = default;
  void forgetLookups();

  // Relative names already found, by name. Only files that were found are remembered
  // (a file may appear later); any change of the search paths forgets them all.
  mutable std::mutex lookupMutex_;
  mutable std::unordered_map<std::string, std::string> found_;
  std::atomic<uint64_t> lookupGeneration_{0};
  std::string root_;
  std::vector<std::string> searchPaths_;
  mutable std::string writablePath_;
  mutable bool writableMade_ = false;  // the writable directory has existed since it was set
};

}  // namespace ge
