// Guards for the process-wide settings a test changes: each sets one for its lifetime and
// puts it back when it goes, so that a failing ASSERT, which leaves the test at once,
// never carries the setting into the next test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Services.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace glimmer_test {

// The opener of web addresses; none afterwards, as at start.
class UrlOpenerGuard {
 public:
  explicit UrlOpenerGuard(ge::Application::UrlOpener opener) { ge::Application::setUrlOpener(opener); }
  ~UrlOpenerGuard() { ge::Application::setUrlOpener(nullptr); }
  UrlOpenerGuard(const UrlOpenerGuard&) = delete;
  UrlOpenerGuard& operator=(const UrlOpenerGuard&) = delete;
};

// The player the game plays on instead of the entity system's main player.
class MainPlayerGuard {
 public:
  explicit MainPlayerGuard(ISL_Player* player) : previous_(SetMainPlayerForTesting(player)) {}
  ~MainPlayerGuard() { SetMainPlayerForTesting(previous_); }
  MainPlayerGuard(const MainPlayerGuard&) = delete;
  MainPlayerGuard& operator=(const MainPlayerGuard&) = delete;

 private:
  ISL_Player* previous_;
};

// The hub (null: the game runs without one).
class HubGuard {
 public:
  explicit HubGuard(IClientGlobal* hub) : previous_(SetClientGlobalForTesting(hub)) {}
  ~HubGuard() { SetClientGlobalForTesting(previous_); }
  HubGuard(const HubGuard&) = delete;
  HubGuard& operator=(const HubGuard&) = delete;

 private:
  IClientGlobal* previous_;
};

// Where the engine's reports go; back to the standard error afterwards.
class LogSinkGuard {
 public:
  explicit LogSinkGuard(ge::LogSink sink) { ge::setLogSink(std::move(sink)); }
  ~LogSinkGuard() { ge::setLogSink(nullptr); }
  LogSinkGuard(const LogSinkGuard&) = delete;
  LogSinkGuard& operator=(const LogSinkGuard&) = delete;
};

// Collects the engine's error reports instead of printing them.
class ErrorCapture {
 public:
  ErrorCapture()
      : sink_([this](ge::LogLevel level, const std::string& text) {
          if (level == ge::LogLevel::Error) messages.push_back(text);
        }) {}
  std::vector<std::string> messages;

 private:
  LogSinkGuard sink_;
};

}  // namespace glimmer_test
