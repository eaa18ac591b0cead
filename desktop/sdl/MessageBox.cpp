#include "MessageBox.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace message_box {
namespace {

// Characters, not bytes: a continuation byte of UTF-8 starts none.
std::size_t Characters(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void WrapParagraph(const std::string& paragraph, std::size_t width, std::string& out) {
  std::string line;
  std::size_t lineChars = 0;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    if (paragraph[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = paragraph.find(' ', i);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(i, end - i);
    const std::size_t wordChars = Characters(word);
    if (!line.empty() && lineChars + 1 + wordChars > width) {
      out += line + '\n';
      line.clear();
      lineChars = 0;
    }
    if (!line.empty()) {
      line += ' ';
      ++lineChars;
    }
    line += word;
    lineChars += wordChars;
    i = end;
  }
  out += line;
}

// Read by the handler, so set before it is installed: the children file of the thread that
// shows the box. In the box's own process (a copy of this one, with the handler) no such
// thread exists, and the handler only ends that process; so it does on a system that
// lists no children, where the box then stays until its display goes.
char g_childrenFile[64];

void EndNow(int signal) {
  // Only what a signal handler may call: open, read, close, kill, _exit.
  int fd = ::open(g_childrenFile, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[512];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    pid_t pid = 0;
    for (ssize_t i = 0; i < n; ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        pid = pid * 10 + (text[i] - '0');
      } else {
        if (pid > 0) ::kill(pid, SIGTERM);
        pid = 0;
      }
    }
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  ::_exit(128 + signal);
}

// Installs EndNow for `signal` unless it is ignored; true when installed (`old` then holds
// what was there).
bool Install(int signal, struct sigaction& old) {
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return false;
  struct sigaction now {};
  now.sa_handler = EndNow;
  sigemptyset(&now.sa_mask);
  return ::sigaction(signal, &now, nullptr) == 0;
}

}  // namespace

std::string Wrap(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    WrapParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), width, out);
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

EndOnSignal::EndOnSignal() {
#ifdef __EMSCRIPTEN__
  // A browser page has no other processes (its message box is the browser's own).
  g_childrenFile[0] = '\0';
#else
  std::snprintf(g_childrenFile, sizeof g_childrenFile, "/proc/self/task/%ld/children",
                static_cast<long>(::syscall(SYS_gettid)));
#endif
  termSet_ = Install(SIGTERM, term_);
  interruptSet_ = Install(SIGINT, interrupt_);
}

EndOnSignal::~EndOnSignal() {
  if (termSet_) ::sigaction(SIGTERM, &term_, nullptr);
  if (interruptSet_) ::sigaction(SIGINT, &interrupt_, nullptr);
}

}  // namespace message_box
