// The background worker the texture cache and the armature manager share: tasks run in
// the order they were posted, and stopping hands the tasks never started to their hook.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "engine/WorkerQueue.h"

namespace {

TEST(WorkerQueue, RunsTasksInPostOrderAndCountsThemUntilDone) {
  ge::WorkerQueue queue;
  std::string order;  // written by the worker only, read after waitIdle
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  queue.post([&order, gate] {
    gate.wait();
    order += 'a';
  });
  queue.post([&order] { order += 'b'; });
  queue.post([&order] { order += 'c'; });
  EXPECT_EQ(queue.pending(), 3u);
  open.set_value();
  queue.waitIdle();
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(WorkerQueue, StoppingLetsTheRunningTaskFinishAndDropsTheQueuedOnes) {
  ge::WorkerQueue queue;
  std::promise<void> started, release, droppedSeen;
  std::shared_future<void> gate = release.get_future().share();
  bool firstRan = false, secondRan = false, secondDropped = false, firstDropped = false;
  queue.post(
      [&] {
        started.set_value();
        gate.wait();
        firstRan = true;
      },
      [&] { firstDropped = true; });
  queue.post([&] { secondRan = true; },
             [&] {
               secondDropped = true;
               droppedSeen.set_value();
             });
  started.get_future().wait();
  std::thread stopper([&queue] { queue.stop(); });
  droppedSeen.get_future().wait();  // the queued task is dropped before the running one ends
  release.set_value();
  stopper.join();
  EXPECT_TRUE(firstRan);
  EXPECT_FALSE(firstDropped);
  EXPECT_FALSE(secondRan);
  EXPECT_TRUE(secondDropped);
  EXPECT_EQ(queue.pending(), 0u);

  // A post after the stop starts the worker again.
  bool again = false;
  queue.post([&again] { again = true; });
  queue.waitIdle();
  EXPECT_TRUE(again);
}

}  // namespace
