#include "DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "port/Language.h"

namespace {

// True when no file at all can be made in `dir`, so that no save can be written there
// either: the folder's permissions or a read-only mount (asked for this process's own
// rights), a folder that does not exist, or a disk with no room for a new file (`error`,
// what making the lock file met).
bool NothingWritable(const std::string& dir, int error) {
  if (error == ENOSPC || error == EDQUOT) return true;
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0;
}

// Why the lock file at `path` could not be opened (`error`) or is no lock file at all.
std::string WhatIsWrong(const std::string& path, int error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
  }
  return std::string("cannot be opened (") + std::strerror(error) + ")";
}

std::string LockPath(const std::string& folder) {
  return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + DataFolderLock::kFileName;
}

std::string RefusedMessage(const std::string& dir, const std::string& path, const std::string& why) {
  return port::TrFormat(TrNoop("the data folder %s cannot be locked, so a second game could play on it too: "
                               "%s %s; remove it, or start "
                               "with another --data-dir"),
                        dir.c_str(), path.c_str(), why.c_str());
}

}  // namespace

DataFolderLock::~DataFolderLock() {
  Release();
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string& message) {
  Release();
  holder_.clear();
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string path = LockPath(dir);
  // Never through a link (it could point anywhere, or nowhere, and a second game would lock
  // another file), and never waiting on a FIFO standing at the name.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    const int error = errno;
    if (NothingWritable(dir, error)) {
      message = "cannot make the lock file " + path + ": " + std::strerror(error);
      return Result::Unavailable;
    }
    message = RefusedMessage(dir, path, WhatIsWrong(path, error));
    return Result::Refused;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    message = RefusedMessage(dir, path, "is not a regular file");
    return Result::Refused;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK) {
      ::close(fd);
      message = RefusedMessage(dir, path, std::string("cannot be locked (") + std::strerror(error) + ")");
      return Result::Refused;
    }
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) holder_ = pid;
    message = holder_.empty()
                  ? port::TrFormat(
                        TrNoop("another game is already running on the data folder %s; close it first, or "
                               "start this one with another --data-dir"),
                        dir.c_str())
                  : port::TrFormat(
                        TrNoop("another game is already running on the data folder %s (process %s); close "
                               "it first, or start this one with another --data-dir"),
                        dir.c_str(), holder_.c_str());
    return Result::Busy;
  }
  // The holder's process id, for the message a second game gives.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)ignored;
  }
  fd_ = fd;
  return Result::Locked;
}

bool DataFolderLock::Holds(const std::string& folder) const {
  if (fd_ < 0) return false;
  // The file held stays open, so its inode cannot be handed to another file meanwhile.
  struct stat held, named;
  return ::fstat(fd_, &held) == 0 && ::lstat(LockPath(folder).c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor lets the lock go
  fd_ = -1;
}
