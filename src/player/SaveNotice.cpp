#include "player/SaveNotice.h"

#include <deque>
#include <mutex>
#include <vector>

namespace {

// A handful is all a start-up or a run of failed saves produces; older ones beyond this
// are dropped rather than piling up behind a screen nobody looks at.
constexpr size_t kMaxQueued = 8;

std::mutex g_mutex;
std::deque<std::string> g_queue;
SaveNoticeSink g_sink;

}  // namespace

void PostSaveNotice(const std::string& text) {
  SaveNoticeSink sink;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(text);
    while (g_queue.size() > kMaxQueued) g_queue.pop_front();
    sink = g_sink;
  }
  if (sink) sink(text);
}

bool TakeSaveNotice(std::string& text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_queue.empty()) return false;
  text = g_queue.front();
  g_queue.pop_front();
  return true;
}

std::vector<std::string> PendingSaveNotices() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::vector<std::string>(g_queue.begin(), g_queue.end());
}

void ClearSaveNotices() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_queue.clear();
}

void SetSaveNoticeSink(SaveNoticeSink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(sink);
}
