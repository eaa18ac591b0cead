// A host bridge for tests that writes down every call the game makes into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostBridge.h"

namespace glimmer_test {

// Installed as the host bridge for its lifetime (the previous one comes back after it);
// writes down every call, one text per call ("playAd 6 8", "notifyBack Good News|...").
class RecordingHost : public IHostBridge {
 public:
  RecordingHost() { previous_ = SetHostBridge(this); }
  ~RecordingHost() override { SetHostBridge(previous_); }
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  void OssEvent(const char* a, const char* b, const char* c) override {
    calls.push_back(std::string("ossEvent ") + a + "|" + b + "|" + c);
  }
  void OssLevel(int32_t a, int32_t b) override { calls.push_back(Ints("ossLevel", a, b)); }
  void PlayAd(int32_t a, int32_t b) override { calls.push_back(Ints("playAd", a, b)); }
  void HideAd(int32_t a, int32_t b) override { calls.push_back(Ints("hideAd", a, b)); }
  void NotifyBack(const char* a, const char* b) override {
    calls.push_back(std::string("notifyBack ") + a + "|" + b);
  }
  void GoDdiscuss() override { calls.push_back("goDdiscuss"); }
  bool HasMoreGamesPage() override { return hasMoreGamesPage; }
  bool OpensShippedPages() override { return opensShippedPages; }
  bool OpenShippedPage(const char* path) override {
    calls.push_back(std::string("openShippedPage ") + path);
    return opensShippedPages;
  }

  // How many calls were exactly this text.
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  // How many calls begin with the prefix.
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  std::vector<std::string> calls;
  // The pages it has: by default those of the app's Java side (a more-games page, no
  // shipped pages).
  bool hasMoreGamesPage = true;
  bool opensShippedPages = false;

 private:
  static std::string Ints(const char* name, int32_t a, int32_t b) {
    return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b);
  }
  IHostBridge* previous_ = nullptr;
};

}  // namespace glimmer_test
