#include "engine/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/Log.h"

namespace ge {
namespace {

bool isAbsolute(const std::string& p) {
  return !p.empty() && p[0] == '/';
}

std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

bool isRegularFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makeDirs(const std::string& path) {
  if (path.empty()) return false;
  std::string cur;
  size_t i = 0;
  if (path[0] == '/') {
    cur = "/";
    i = 1;
  }
  while (i <= path.size()) {
    size_t next = path.find('/', i);
    if (next == std::string::npos) next = path.size();
    cur += path.substr(i, next - i);
    if (!cur.empty() && cur != "/") {
      if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    cur += '/';
    i = next + 1;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A relative folder is taken from the working directory of the moment it is set, so
// that every later read and write uses the same folder whatever the directory then is.
std::string absoluteFolder(const std::string& path) {
  if (path.empty() || isAbsolute(path)) return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  std::string p = path;
  while (p.size() >= 2 && p.compare(0, 2, "./") == 0) p.erase(0, 2);
  if (p == ".") p.clear();
  return withSlash(std::string(cwd)) + p;
}

std::string defaultWritablePath() {
  // A relative XDG_DATA_HOME is not meant to be used (the XDG rules say so); a relative
  // HOME is taken from the working directory at start-up.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && xdg[0] == '/') return withSlash(std::string(xdg)) + "glimmer/";
  const char* home = std::getenv("HOME");
  if (home && *home) return withSlash(absoluteFolder(home)) + ".local/share/glimmer/";
  return "/tmp/glimmer/";
}

std::string errnoText(int error) {
  return std::strerror(error);
}

// Where a write to `path` must go: the path itself, or, for a symbolic link, the file it
// finally points at (a link's target is written through, never replaced by a file).
std::string resolveLinks(const std::string& path, std::string* whyNot) {
  std::string cur = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return cur;
    char target[PATH_MAX];
    ssize_t n = ::readlink(cur.c_str(), target, sizeof target - 1);
    if (n < 0) {
      if (whyNot) *whyNot = "cannot read the link " + cur + ": " + errnoText(errno);
      return std::string();
    }
    target[n] = '\0';
    std::string next(target);
    if (!isAbsolute(next)) {
      size_t slash = cur.rfind('/');
      next = (slash == std::string::npos ? std::string() : cur.substr(0, slash + 1)) + next;
    }
    cur = next;
  }
  if (whyNot) *whyNot = path + ": too many levels of symbolic links";
  return std::string();
}

// Removes temporary files of earlier writes of `base` in `dir` that a crash or a kill left
// behind: their writer (the process id in the name) is gone, so nobody will rename them.
void sweepStaleTemporaries(const std::string& dir, const std::string& base) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = "." + base + ".tmp-";
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
      continue;  // still alive, or not ours to judge
    ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

void FileUtils::forgetLookups() {
  std::lock_guard<std::mutex> lock(lookupMutex_);
  found_.clear();
  lookupGeneration_.fetch_add(1, std::memory_order_relaxed);
}

void FileUtils::setDefaultResourceRootPath(const std::string& root) {
  root_ = withSlash(root);
  forgetLookups();
}

void FileUtils::addSearchPath(const std::string& path) {
  searchPaths_.push_back(path);
  forgetLookups();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
  forgetLookups();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return "";
  if (isAbsolute(filename)) return isRegularFile(filename) ? filename : "";
  {
    std::lock_guard<std::mutex> lock(lookupMutex_);
    auto it = found_.find(filename);
    // A remembered file that has since gone is looked up afresh.
    if (it != found_.end()) {
      if (isRegularFile(it->second)) return it->second;
      found_.erase(it);
    }
  }
  std::string result;
  for (const std::string& sp : searchPaths_) {
    std::string dir = isAbsolute(sp) ? withSlash(sp) : root_ + withSlash(sp);
    std::string candidate = dir + filename;
    if (isRegularFile(candidate)) {
      result = candidate;
      break;
    }
  }
  if (result.empty()) {
    std::string candidate = root_ + filename;
    if (isRegularFile(candidate)) result = candidate;
  }
  if (!result.empty()) {
    std::lock_guard<std::mutex> lock(lookupMutex_);
    found_[filename] = result;
  }
  return result;
}

bool FileUtils::isFileExist(const std::string& filename) const {
  return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::getContents(const std::string& filename, std::string& out) const {
  std::string full = fullPathForFilename(filename);
  return !full.empty() && readFileAtPath(full, out);
}

bool FileUtils::readFileAtPath(const std::string& fullPath, std::string& out) {
  return readFileAtPath(fullPath, out, nullptr);
}

bool FileUtils::readFileAtPath(const std::string& fullPath, std::string& out, std::string* whyNot) {
  // Opened without blocking, so a FIFO standing where a file should be never hangs the
  // game; only regular files are read.
  int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (whyNot) *whyNot = errnoText(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (whyNot) *whyNot = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return false;
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (whyNot) *whyNot = errnoText(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  out.swap(data);
  return true;
}

FileUtils::PathKind FileUtils::pathKind(const std::string& path, std::string* whyNot) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    int error = errno;
    if (whyNot) *whyNot = errnoText(error);
    return error == ENOENT ? PathKind::Missing : PathKind::Unknown;
  }
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  if (whyNot) *whyNot = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
  return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::string s;
  getContents(filename, s);
  return s;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& givenPath,
                                  std::string* whyNot) const {
  if (givenPath.empty()) {
    if (whyNot) *whyNot = "no file name";
    return false;
  }
  const std::string fullPath = resolveLinks(givenPath, whyNot);
  if (fullPath.empty()) return false;
  // Only a regular file (or nothing) is replaced: a directory, a device or a FIFO standing
  // at the name stays as it is.
  struct stat old;
  bool replacing = ::stat(fullPath.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) {
    if (whyNot) *whyNot = S_ISDIR(old.st_mode) ? "it is a directory" : "it is not a regular file";
    return false;
  }
  size_t slash = fullPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : fullPath.substr(0, slash));
  std::string base = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);

  // The temporary file lives in the target's directory so that the rename stays on one
  // file system and is atomic.
  std::random_device rd;
  std::string tmp = dir + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  if (base.empty()) {
    if (whyNot) *whyNot = "no file name";
    return false;
  }
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (whyNot) *whyNot = errnoText(errno);
    return false;
  }
  // The file keeps the permissions it had.
  if (replacing) ::fchmod(fd, old.st_mode & 07777);
  int error = 0;
  if (!writeAll(fd, data.data(), data.size()) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), fullPath.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());
    if (whyNot) *whyNot = errnoText(error);
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  sweepStaleTemporaries(dir, base);
  return true;
}

std::string FileUtils::getWritablePath() const {
  // The default is settled on first use, so a later change of the working directory or of
  // the environment never moves the folder under a running game.
  if (writablePath_.empty()) writablePath_ = defaultWritablePath();
  if (!writableMade_) writableMade_ = makeDirs(writablePath_.substr(0, writablePath_.size() - 1));
  return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
  writablePath_ = path.empty() ? "" : withSlash(absoluteFolder(path));
  writableMade_ = false;
}

bool FileUtils::checkWritablePath(std::string* whyNot) const {
  if (writablePath_.empty()) writablePath_ = defaultWritablePath();
  std::string p = writablePath_;
  if (!makeDirs(p.substr(0, p.size() - 1))) {
    if (whyNot) *whyNot = "cannot create " + p + ": " + std::strerror(errno);
    return false;
  }
  writableMade_ = true;
  std::string probe = p + ".write-probe-" + std::to_string(::getpid());
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (whyNot) *whyNot = "cannot write in " + p + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

void FileUtils::reset() {
  root_.clear();
  searchPaths_.clear();
  writablePath_.clear();
  writableMade_ = false;
  forgetLookups();
}

}  // namespace ge
