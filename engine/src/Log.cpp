/*
 * Formats printf-style messages and hands them to an installed sink, or to stderr when there is
 * none. The public log calls go through emit(), where one mutex guards both the sink and the
 * output, while the silence flag and error count are atomics read without it.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace ge {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
std::atomic<bool> g_silenced{false};
std::atomic<int> g_errors{0};

void emit(LogLevel level, const char* fmt, va_list args) {
  // Counted before the silence check, so errorCount() includes errors that were never shown.
  if (level == LogLevel::Error) ++g_errors;
  if (g_silenced) return;
  char buffer[2048];
  vsnprintf(buffer, sizeof buffer, fmt, args);
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (sink()) {
    // Runs with the mutex held, so a sink must not log or call setLogSink().
    sink()(level, buffer);
    return;
  }
  const char* prefix = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
  fprintf(stderr, "glimmer %s: %s\n", prefix, buffer);
}

}  // namespace

void setLogSink(LogSink s) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  sink() = std::move(s);
}

void setLogSilenced(bool silent) {
  g_silenced = silent;
}

void logInfo(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(LogLevel::Info, fmt, args);
  va_end(args);
}

void logWarning(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(LogLevel::Warning, fmt, args);
  va_end(args);
}

void logError(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(LogLevel::Error, fmt, args);
  va_end(args);
}

int errorCount() {
  return g_errors;
}
void resetErrorCount() {
  g_errors = 0;
}

}  // namespace ge
