// The engine's one error path. Engine code reports misuse here (a bad layout file,
// a missing picture) and then returns a safe value; tests of failure paths silence it
// or capture it. The game library itself never logs.
#pragma once

#include <functional>
#include <string>

namespace ge {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

// Replaces the sink (the default writes to stderr). An empty function restores the default.
void setLogSink(LogSink sink);
// Silences every report while `silent` is true (failure-path tests).
void setLogSilenced(bool silent);

void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Counts reports of level Error since start (or the last reset); lets tests assert a clear failure.
int errorCount();
void resetErrorCount();

}  // namespace ge
