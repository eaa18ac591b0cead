/*
 * Locks a file in the data folder without waiting and keeps its descriptor open for as long as the
 * lock is to last. The file's text is only a note of the holder's process id, read when the lock
 * is refused. Acquire sets fd_ only once the lock is taken, and Release closes it.
 */
#include "DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

DataFolderLock::~DataFolderLock() {
  Release();
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string& message) {
  // A lock this object still held would refuse the new descriptor on the same file.
  Release();
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string path = dir + kFileName;
  // There is no O_TRUNC, since another game may hold the file and its process id must survive.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    message = "cannot make the lock file " + path + ": " + std::strerror(errno);
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Copied at once, because close may overwrite errno.
    const int error = errno;
    if (error != EWOULDBLOCK) {
      ::close(fd);
      message = "cannot lock " + path + ": " + std::strerror(error);
      return Result::Unavailable;
    }
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    message =
        "another game is already running on the data folder " + dir +
        (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ? std::string()
                                                                                 : " (process " + pid + ")") +
        "; close it first, or start this one with another --data-dir";
    return Result::Busy;
  }
  // The holder's process id, for the message a second game gives.
  std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first so that a shorter id leaves no old digits behind.
  if (::ftruncate(fd, 0) == 0) {
    ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)ignored;
  }
  fd_ = fd;
  return Result::Locked;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor lets the lock go
  fd_ = -1;
}
