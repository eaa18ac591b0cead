/*
 * Carries host reports to the game in two steps: a Post function queues a small closure on the
 * scheduler, and the closure later calls the matching Dispatch function, which fires the custom
 * event.
 */
#include "host/HostCallback.h"

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Scheduler.h"

namespace {

// Uses peekInstance and tests for null, so a late or early report is refused instead of queued.
bool RunOnEngineThread(std::function<void()> work) {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scheduler* scheduler = director ? director->getScheduler() : nullptr;
  if (!scheduler) return false;
  scheduler->runOnEngineThread(std::move(work));
  return true;
}

}  // namespace

bool PostHostAdCallback(int32_t nCode, int32_t nAdType) {
  // Both numbers are captured by value because the closure runs after this call has returned.
  return RunOnEngineThread([nCode, nAdType] { DispatchHostAdCallback(nCode, nAdType); });
}

bool PostHostLoginCallback() {
  return RunOnEngineThread([] { DispatchHostLoginCallback(); });
}

void DispatchHostAdCallback(int32_t nCode, int32_t nAdType) {
  // Tested here as well, because this function can be called directly, without the Post step.
  ge::Director* director = ge::Director::peekInstance();
  if (!director) return;
  AdCallbackData data{{nCode, nAdType}};
  director->getEventDispatcher()->dispatchCustomEvent(kAdCallbackEventName, &data);
}

void DispatchHostLoginCallback() {
  ge::Director* director = ge::Director::peekInstance();
  if (!director) return;
  director->getEventDispatcher()->dispatchCustomEvent(kLoginCallEventName);
}
