#include "ScriptReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// A byte no command is written with: the C0 controls but the tab, and DEL. A NUL would
// otherwise cut a word short where it is read as text ("wait 1\0junk" waiting 1 s).
bool IsControlByte(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// "\x00": how a message shows a byte that cannot be printed.
std::string Hex(unsigned char c) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", c);
  return hex;
}

// The line as it can be shown in a message: control bytes and the backslash written as
// escapes, and a long line cut, so the message is one readable line.
std::string Escaped(const std::string& line) {
  constexpr size_t kShown = 120;
  std::string out;
  for (size_t i = 0; i < line.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (IsControlByte(c)) {
      out += Hex(c);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (line.size() > kShown) out += "...";
  return out;
}

}  // namespace

ScriptReader::Result ScriptReader::Next(std::string& line, std::string& error) {
  if (failed_) return Result::Error;
  line.clear();
  std::streambuf* buf = in_.rdbuf();
  const int lineNumber = number_ + 1;
  bool any = false;
  try {
    for (;;) {
      int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
      if (c == std::char_traits<char>::eof()) break;
      any = true;
      if (c == '\n') break;
      if (line.size() >= kMaxLine) {
        failed_ = true;
        error = "line " + std::to_string(lineNumber) + " is longer than 64 KiB";
        return Result::Error;
      }
      line.push_back(static_cast<char>(c));
    }
  } catch (...) {
    // A stream whose source fails mid-read (an I/O error) throws or sets its bad bit.
    in_.setstate(std::ios::badbit);
  }
  if (in_.bad() || !buf) {
    failed_ = true;
    error = "reading the script failed at line " + std::to_string(lineNumber);
    return Result::Error;
  }
  if (!any) return Result::End;
  number_ = lineNumber;
  if (number_ == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (!IsControlByte(c)) continue;
    failed_ = true;
    error = "line " + std::to_string(lineNumber) + " holds the control byte " + Hex(c) + " at column " +
            std::to_string(i + 1) + ": \"" + Escaped(line) + "\"";
    return Result::Error;
  }
  return Result::Line;
}

std::vector<std::string> SplitScriptWords(const std::string& rawLine) {
  std::string line = rawLine;
  size_t hash = line.find('#');
  if (hash != std::string::npos) line.erase(hash);
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

namespace {

// A read-only stream buffer over a file descriptor that throws on a read error, so the
// reader sees the failure instead of an early end.
class FdStreamBuf : public std::streambuf {
 public:
  FdStreamBuf(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdStreamBuf() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
      ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw std::ios_base::failure(std::strerror(errno));
      if (n == 0) return traits_type::eof();
      setg(buffer_, buffer_, buffer_ + n);
      return traits_type::to_int_type(*gptr());
    }
  }

 private:
  int fd_;
  bool owned_;
  char buffer_[65536];
};

class FdStream : public std::istream {
 public:
  FdStream(int fd, bool owned) : std::istream(nullptr), buf_(fd, owned) { rdbuf(&buf_); }

 private:
  FdStreamBuf buf_;
};

}  // namespace

std::unique_ptr<std::istream> OpenScript(const std::string& path, std::string& error) {
  if (path == "-") return std::make_unique<FdStream>(STDIN_FILENO, false);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the script '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    error = "the script '" + path + "' is a directory";
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FdStream>(fd, true);
}
