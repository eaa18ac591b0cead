// The task manager: delayed calls, the rates of the task levels, task arrays, and what
// happens to tasks still queued when it goes.
#include "core/AsyncManage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A task that logs each of its operations as "<name>.<op>" and deletes itself on Release.
class LoggingTask final : public IAsyncTaskHandler {
 public:
  // The log belongs to the fixture and must outlive the task. TearDown sees to that by releasing
  // the manager, and with it the queued tasks, before the fixture's members go.
  LoggingTask(std::string name, Log* log) : m_Name(std::move(name)), m_Log(log) {}
  // Optional extra work, called from OnRun; tests use it to queue further tasks in the middle of
  // an update.
  std::function<void()> onRun;

  void Release() override {
    // Logged first, because the name is gone once the object is deleted.
    m_Log->push_back(m_Name + ".release");
    delete this;
  }
  void OnStart() override { m_Log->push_back(m_Name + ".start"); }
  void OnRun() override {
    m_Log->push_back(m_Name + ".run");
    if (onRun) onRun();
  }
  void OnEnd() override { m_Log->push_back(m_Name + ".end"); }

 private:
  // Private, so a task can be destroyed only through Release; one on the stack would not compile.
  ~LoggingTask() = default;
  std::string m_Name;
  Log* m_Log;
};

// The names of the tasks whose work ran, in order.
Log Worked(const Log& log) {
  Log names;
  const std::string suffix = ".run";
  for (const std::string& entry : log) {
    // The size is tested first so that the subtraction cannot wrap round. "one.run" yields "one",
    // while "one.start" is passed over.
    if (entry.size() > suffix.size() &&
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(entry.substr(0, entry.size() - suffix.size()));
  }
  return names;
}

class AsyncManageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new CAsyncManage();
    ASSERT_TRUE(manager->Create());
  }
  void TearDown() override {
    // A test that has released the manager itself sets the pointer to null, so it is not released
    // twice.
    if (manager != nullptr) manager->Release();
  }

  // The caller owns the task until a queue accepts it; from then on the manager releases it.
  LoggingTask* Task(const std::string& name) { return new LoggingTask(name, &log); }
  // One update; answers the names of the tasks worked off in it.
  Log Update() {
    // Cleared first so that the answer covers this update alone. The full log stays behind for
    // tests that look at the other operations.
    log.clear();
    manager->OnEngineCallBack();
    return Worked(log);
  }

  CAsyncManage* manager = nullptr;
  Log log;
};

TEST_F(AsyncManageTest, DelayedCallsRunAtTheNextUpdateInTheOrderMade) {
  std::vector<int> seen;
  for (int n : {10, 20, 30}) manager->DelayOneFrame([&](int v) { seen.push_back(v); }, n);
  manager->DelayOneFrame(nullptr, 99);  // an empty callable is skipped
  EXPECT_TRUE(seen.empty());

  manager->OnEngineCallBack();
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(manager->GetDelayedCount(), 0u);
  // A second update must not repeat the calls.
  manager->OnEngineCallBack();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AsyncManageTest, DelayedCallsSuccessorRunsOneUpdateLater) {
  std::vector<int> seen;
  // The callable refers to itself and to seen by reference, so both have to live until the last
  // update.
  std::function<void(int)> chain = [&](int v) {
    seen.push_back(v);
    if (v < 3) manager->DelayOneFrame(chain, v + 1);
  };
  manager->DelayOneFrame(chain, 1);
  for (int update = 1; update <= 4; ++update) {
    manager->OnEngineCallBack();
    // The counts are 1, 2, 3 and 3: a call made during an update waits for the next one, and the
    // chain ends at 3.
    EXPECT_EQ(seen.size(), static_cast<size_t>(std::min(update, 3))) << "update " << update;
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(AsyncManageTest, LevelsAreWorkedOffAtTheirRates) {
  struct Case {
    EASYNCTASKLEVEL level;
    int tasks;
    // The names expected in each update. The empty entry at the end of a list shows that nothing
    // more runs.
    std::vector<Log> perUpdate;
  };
  const Case kCases[] = {
      {ASYNC_LEVEL_FRAME_FIVE, 7, {{"t0", "t1", "t2", "t3", "t4"}, {"t5", "t6"}, {}}},
      {ASYNC_LEVEL_FRAME_ONE, 3, {{"t0"}, {"t1"}, {"t2"}, {}}},
      // Every task at once, newest first.
      {ASYNC_LEVEL_FRAME_ALL, 4, {{"t3", "t2", "t1", "t0"}, {}}},
      // No worker thread: never.
      {ASYNC_LEVEL_THREAD, 2, {{}, {}, {}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    for (int i = 0; i < c.tasks; ++i) manager->ThrowInTask(c.level, Task("t" + std::to_string(i)));
    EXPECT_EQ(manager->GetPendingCount(), c.tasks);
    int pending = c.tasks;
    for (const Log& expected : c.perUpdate) {
      EXPECT_EQ(Update(), expected);
      // With seven tasks at five per update the pending count goes 7, 2, 0; at the thread level it
      // stays at 2.
      pending -= static_cast<int>(expected.size());
      EXPECT_EQ(manager->GetPendingCount(), pending);
    }
    // A fresh manager for the next case; it ends what it still holds.
    manager->Release();
    manager = new CAsyncManage();
    ASSERT_TRUE(manager->Create());
  }
}

TEST_F(AsyncManageTest, WorkingOffCallsTheOperationsInOrder) {
  manager->ThrowInTask(ASYNC_LEVEL_FRAME_ONE, Task("t"));
  Update();
  // Compares the whole log, since Worked would drop all but the run entry.
  EXPECT_EQ(log, (Log{"t.start", "t.run", "t.end", "t.release"}));
}

TEST_F(AsyncManageTest, OneUpdateWorksTheQueuesInOrder) {
  manager->ThrowInTask(ASYNC_LEVEL_FRAME_ONE, Task("one"));
  manager->ThrowInTaskArray(ASYNC_LEVEL_FRAME_ONE, {Task("array")});
  manager->ThrowInTask(ASYNC_LEVEL_FRAME_FIVE, Task("five"));
  manager->ThrowInTask(ASYNC_LEVEL_FRAME_ALL, Task("all"));
  // The ".run" ending makes Worked list this call among the tasks.
  manager->DelayOneFrame([&](int) { log.push_back("delayed.run"); }, 0);
  // The order follows the queues and not the calls above: "all" was thrown in fourth and runs
  // first.
  EXPECT_EQ(Update(), (Log{"all", "five", "one", "array", "delayed"}));
}

TEST_F(AsyncManageTest, TaskArraysAdvanceOneTaskPerUpdate) {
  manager->ThrowInTaskArray(ASYNC_LEVEL_FRAME_ALL, {Task("a1"), Task("a2"), Task("a3")});
  // The null entry costs no update: b2 runs in the one right after b1.
  manager->ThrowInTaskArray(ASYNC_LEVEL_FRAME_FIVE, {Task("b1"), nullptr, Task("b2")});
  manager->ThrowInTaskArray(ASYNC_LEVEL_FRAME_ONE, {});
  // This task shows up in none of the updates below; it stays queued until the manager is
  // released.
  manager->ThrowInTaskArray(ASYNC_LEVEL_THREAD, {Task("thread")});
  EXPECT_EQ(manager->GetPendingCount(), 0) << "arrays are not counted as pending tasks";

  // The newest array first; each gives one task per update.
  EXPECT_EQ(Update(), (Log{"b1", "a1"}));
  EXPECT_EQ(Update(), (Log{"b2", "a2"}));
  EXPECT_EQ(Update(), (Log{"a3"}));
  EXPECT_EQ(Update(), Log{});
  EXPECT_EQ(manager->GetPendingCount(), 0);
}

TEST_F(AsyncManageTest, TasksQueuedByTasksWaitForTheNextUpdate) {
  LoggingTask* first = Task("first");
  // Queued while the update is working off this same level, yet it must not run before the next
  // update.
  first->onRun = [&] { manager->ThrowInTask(ASYNC_LEVEL_FRAME_ALL, Task("second")); };
  LoggingTask* arrayed = Task("arrayed");
  arrayed->onRun = [&] { manager->ThrowInTaskArray(ASYNC_LEVEL_FRAME_ALL, {Task("next-array")}); };
  manager->ThrowInTask(ASYNC_LEVEL_FRAME_ALL, first);
  manager->ThrowInTaskArray(ASYNC_LEVEL_FRAME_ALL, {arrayed});

  EXPECT_EQ(Update(), (Log{"first", "arrayed"}));
  // The one pending task is "second"; "next-array" waits as well but is not counted.
  EXPECT_EQ(manager->GetPendingCount(), 1);
  EXPECT_EQ(Update(), (Log{"second", "next-array"}));
  EXPECT_EQ(manager->GetPendingCount(), 0);
}

TEST_F(AsyncManageTest, IgnoresNullTasksAndUnknownLevels) {
  manager->ThrowInTask(ASYNC_LEVEL_FRAME_ALL, nullptr);
  // One task serves all three refused calls. It stays the test's own, so the test has to release
  // it at the end.
  LoggingTask* stray = Task("stray");
  manager->ThrowInTask(static_cast<EASYNCTASKLEVEL>(5), stray);
  manager->ThrowInTask(static_cast<EASYNCTASKLEVEL>(0), stray);
  manager->ThrowInTaskArray(static_cast<EASYNCTASKLEVEL>(9), {stray});
  EXPECT_EQ(manager->GetPendingCount(), 0);
  EXPECT_EQ(Update(), Log{});
  stray->Release();  // never handed over
}

TEST_F(AsyncManageTest, ReleaseEndsQueuedTasksWithoutWorkingThemOff) {
  manager->ThrowInTask(ASYNC_LEVEL_THREAD, Task("thread"));
  manager->ThrowInTask(ASYNC_LEVEL_FRAME_ONE, Task("one"));
  manager->ThrowInTaskArray(ASYNC_LEVEL_FRAME_ALL, {Task("a1"), Task("a2")});
  bool delayedRan = false;
  manager->DelayOneFrame([&](int) { delayedRan = true; }, 0);
  log.clear();
  // Called through the interface, which must end the tasks just as the class itself does.
  static_cast<IAsyncManage*>(manager)->Release();
  manager = nullptr;

  EXPECT_FALSE(delayedRan);
  EXPECT_TRUE(Worked(log).empty());
  // One entry for each of the four tasks, a1 and a2 included. As every entry is a release, no task
  // was started, run or ended.
  EXPECT_EQ(log.size(), 4u);
  for (const std::string& entry : log) EXPECT_NE(entry.find(".release"), std::string::npos) << entry;
}

}  // namespace
