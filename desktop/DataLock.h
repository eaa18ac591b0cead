// One game per data folder: a lock on the folder's ".lock" file, held for as long as the
// game runs. Two games on one folder would each save over the other's progress, the last
// to leave winning. The lock is the system's (flock), so it goes with the process, however
// the process ends, and a stale lock file never blocks a later start.
#pragma once

#include <string>

class DataFolderLock {
 public:
  static constexpr const char* kFileName = ".lock";

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  enum class Result { Locked, Busy, Refused, Unavailable };
  // Takes the lock on `folder` (ending with '/' or not). Busy: another game holds it (the
  // message names the folder and, when known, that game's process id). Refused: what stands
  // at ".lock" cannot be locked (a symbolic link, a directory, a FIFO, a file this user may
  // not open) although the folder can be written: a game there could keep no second one
  // out, so none may start (the message names the folder and the reason). Unavailable:
  // nothing can be written in the folder at all (read-only, not this user's, full); no save
  // can happen there either, so the game may run without the lock.
  Result Acquire(const std::string& folder, std::string& message);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // True while the lock taken is still on the folder's lock file: false once the folder or
  // that file has been removed or replaced, when another game could take the folder.
  bool Holds(const std::string& folder) const;
  // The process id the latest Busy found in the lock file ("" when it named none).
  const std::string& Holder() const { return holder_; }

 private:
  int fd_ = -1;
  std::string holder_;
};
