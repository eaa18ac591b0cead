// The engine core: view fit policies, scheduler, actions, dispatcher, files, ref counting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TestSupport.h"
#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EngineContext.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Node.h"
#include "engine/NodeMemory.h"
#include "engine/Scheduler.h"

namespace {

// One frame at 60 frames a second. The frame counts below follow from it: 0.5 s is 30 frames and
// 0.1 s is 6.
constexpr float kFrame = 1.0f / 60.0f;

// Starts each test with a scene already running, so a node added to that scene is active and its
// actions advance with the frames.
class EngineTest : public glimmer_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RunScene();
  }
};

TEST(GLViewTest, FitPolicyGivesTheVisibleArea) {
  struct Case {
    float w, h;
    ge::ResolutionPolicy policy;
    float visW, visH;
  };
  // FIXED_WIDTH scales by 720 / 640 = 1.125, so the visible height is 1280 / 1.125 = 1137.78.
  // FIXED_HEIGHT scales by 1024 / 1136, so the visible width is 768 * 1136 / 1024 = 852. SHOW_ALL
  // keeps the whole design size whatever the frame.
  const Case kCases[] = {
      {720, 1280, ge::ResolutionPolicy::FIXED_WIDTH, 640, 1137.78f},
      {768, 1024, ge::ResolutionPolicy::FIXED_HEIGHT, 852, 1136},
      {640, 1136, ge::ResolutionPolicy::SHOW_ALL, 640, 1136},
      {1280, 1136 * 2, ge::ResolutionPolicy::SHOW_ALL, 640, 1136},
  };
  for (const Case& c : kCases) {
    ge::RefPtr<ge::GLView> view(ge::GLView::createWithRect("client", ge::Rect(0, 0, c.w, c.h)));
    view->setDesignResolutionSize(640, 1136, c.policy);
    EXPECT_NEAR(view->getVisibleSize().width, c.visW, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(view->getVisibleSize().height, c.visH, 0.01) << c.w << "x" << c.h;
  }
  // No frame runs in this plain test, so the pool is emptied by hand to give up its references to
  // the views.
  ge::AutoreleasePool::current().clear();
}

TEST(GLViewTest, FramePointsMapToDesignPointsWithYUp) {
  // The frame is exactly twice the design size, so the scale is 2 and there are no bars to allow
  // for.
  ge::RefPtr<ge::GLView> view(ge::GLView::createWithRect("client", ge::Rect(0, 0, 1280, 2272)));
  view->setDesignResolutionSize(640, 1136, ge::ResolutionPolicy::SHOW_ALL);
  ge::Vec2 p = view->frameToDesign({0, 0});
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 1136);
  // Half of 640 is 320 across. The bottom edge of the frame, 2272, is y 0 in design points,
  // because frame y grows downwards and design y upwards.
  p = view->frameToDesign({640, 2272});
  EXPECT_FLOAT_EQ(p.x, 320);
  EXPECT_FLOAT_EQ(p.y, 0);
  ge::Vec2 back = view->designToFrame({320, 0});
  EXPECT_FLOAT_EQ(back.x, 640);
  EXPECT_FLOAT_EQ(back.y, 2272);
  ge::AutoreleasePool::current().clear();
}

TEST_F(EngineTest, AutoreleasedNodesLiveUntilTheFrameEndsUnlessOwned) {
  ge::Node* kept = ge::Node::create();
  ge::Node* loose = ge::Node::create();
  scene->addChild(kept);
  // Our own references keep both nodes alive past the frame's end, so that their counts can still
  // be read.
  kept->retain();
  loose->retain();
  // One reference is the pool's and one is ours; no parent holds this node.
  EXPECT_EQ(loose->getReferenceCount(), 2u);
  Frames(1);
  EXPECT_EQ(loose->getReferenceCount(), 1u);  // the pool's reference is gone
  EXPECT_EQ(kept->getReferenceCount(), 2u);   // the parent's and ours
  // This gives up the last reference and frees the node, while kept lives on through its parent.
  loose->release();
  kept->release();
}

TEST_F(EngineTest, ChildrenAreOrderedByZThenArrival) {
  ge::Node* a = ge::Node::create();
  ge::Node* b = ge::Node::create();
  ge::Node* c = ge::Node::create();
  scene->addChild(a, 1);
  scene->addChild(b, 0);
  scene->addChild(c, 1);
  const auto& kids = scene->getChildren();
  ASSERT_EQ(kids.size(), 3u);
  // b comes first with z 0; a and c share z 1, so a, which arrived earlier, stays ahead of c.
  EXPECT_EQ(kids[0], b);
  EXPECT_EQ(kids[1], a);
  EXPECT_EQ(kids[2], c);
  a->setLocalZOrder(-1);
  // The list is asked for again with no frame in between: a changed z must show in the very next
  // read.
  EXPECT_EQ(scene->getChildren()[0], a);
}

TEST_F(EngineTest, ChildrenStayInZThenArrivalOrderHoweverTheyArrive) {
  // Each case adds children with these z-orders, then optionally moves one; the drawing
  // order must be the stable sort by z.
  struct Case {
    const char* name;
    std::vector<int> z;
    int moved;  // index of the child whose z changes afterwards, or -1
    int movedTo;
  };
  const Case cases[] = {
      {"rising", {0, 1, 2, 3}, -1, 0},
      {"equal", {5, 5, 5}, -1, 0},
      {"falling", {3, 2, 1, 0}, -1, 0},
      {"a lower one last", {0, 2, 2, 1}, -1, 0},
      {"the last moved first", {0, 1, 2}, 2, -1},
      {"the first moved last", {0, 1, 2}, 0, 9},
      {"added after a move", {4, 4}, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ge::Node* parent = ge::Node::create();
    std::vector<std::pair<int, ge::Node*>> expected;
    for (int z : c.z) {
      ge::Node* child = ge::Node::create();
      parent->addChild(child, z);
      // Pairs are stored in order of arrival, which is what the stable sort below falls back on
      // for equal z.
      expected.emplace_back(z, child);
    }
    if (c.moved >= 0) {
      expected[static_cast<size_t>(c.moved)].second->setLocalZOrder(c.movedTo);
      expected[static_cast<size_t>(c.moved)].first = c.movedTo;
      // Another child arrives after the move, to prove that insertion still works on a changed
      // list. With {4, 4} and the first moved to 7, the late child gets z 4, and the order is
      // second, late, first.
      ge::Node* late = ge::Node::create();
      parent->addChild(late, c.z.back());
      expected.emplace_back(c.z.back(), late);
    }
    // The sort must be stable: std::sort could swap children of equal z and make the expected
    // order arbitrary.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto& kids = parent->getChildren();
    ASSERT_EQ(kids.size(), expected.size());
    for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i], expected[i].second) << "child " << i;
  }
}

TEST_F(EngineTest, SettingTheSameOpacityOrColourAgainStillShowsTheRightCascade) {
  // Every case ends by setting the child's own opacity and colour to what they already
  // are; what the child and its child display must be what a fresh computation gives.
  struct Case {
    const char* name;
    std::function<void(ge::Node* parent, ge::Node* child)> before;
    uint8_t opacity;
    ge::Color3B color;
  };
  const ge::Color3B grey(128, 128, 128), pink(255, 100, 200);
  // Each channel is multiplied and divided by 255 in whole numbers. Opacity 200 under 100 gives
  // 20000 / 255 = 78. Grey 128 under pink (255, 100, 200) gives 128, 12800 / 255 = 50 and 25600 /
  // 255 = 100.
  const Case cases[] = {
      {"under a cascading parent", [](ge::Node*, ge::Node*) {}, 200 * 100 / 255, ge::Color3B(128, 50, 100)},
      {"taken out of the faded parent",
       [](ge::Node*, ge::Node* child) { child->removeFromParentAndCleanup(false); }, 200,
       ge::Color3B(128, 128, 128)},
      {"the parent stops cascading",
       [](ge::Node* parent, ge::Node*) {
         // With both cascades off, the child shows its own values, 200 and grey, as if it had no
         // parent.
         parent->setCascadeOpacityEnabled(false);
         parent->setCascadeColorEnabled(false);
       },
       200, ge::Color3B(128, 128, 128)},
      {"the parent fades further",
       [](ge::Node* parent, ge::Node*) {
         // 200 * 51 / 255 is exactly 40, and the zero red channel of the parent takes all red out
         // of the child.
         parent->setOpacity(51);
         parent->setColor(ge::Color3B(0, 255, 255));
       },
       200 * 51 / 255, ge::Color3B(0, 128, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ge::Node* parent = ge::Node::create();
    ge::Node* child = ge::Node::create();
    ge::Node* grandchild = ge::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // The child must cascade as well, otherwise its values would stop there and not reach the
    // grandchild.
    child->setCascadeOpacityEnabled(true);
    child->setCascadeColorEnabled(true);
    // One case takes the child out of its parent, which ends the parent's reference; ours holds
    // the child until the checks are done.
    child->retain();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(100);
    parent->setColor(pink);
    child->setOpacity(200);
    child->setColor(grey);
    c.before(parent, child);
    // The values are the same as before, so a setter may take a shortcut here. It must not leave
    // displayed values behind that belong to the earlier parent state.
    child->setOpacity(200);
    child->setColor(grey);
    EXPECT_EQ(child->getDisplayedOpacity(), c.opacity);
    // The grandchild keeps its default full opacity and white, so what it displays must equal what
    // the child displays.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), c.opacity);
    EXPECT_EQ(child->getDisplayedColor(), c.color);
    EXPECT_EQ(grandchild->getDisplayedColor(), c.color);
    child->release();
  }
}

TEST_F(EngineTest, NamesAreFoundAndClearedLikeAnyOtherField) {
  ge::Node* parent = ge::Node::create();
  ge::Node* unnamed = ge::Node::create();
  ge::Node* named = ge::Node::create();
  EXPECT_EQ(unnamed->getName(), "");
  parent->addChild(unnamed);
  parent->addChild(named, 0, "star");
  EXPECT_EQ(named->getName(), "star");
  EXPECT_EQ(parent->getChildByName("star"), named);
  // An empty name matches no child, although the unnamed child's name reads as empty.
  EXPECT_EQ(parent->getChildByName(""), nullptr);
  const std::string& held = named->getName();
  named->setName("");
  EXPECT_EQ(held, "");  // a reference taken before stays valid
  // Clearing the name also takes the child out of the lookup, and the new name below puts it back.
  EXPECT_EQ(parent->getChildByName("star"), nullptr);
  named->setName("moon");
  EXPECT_EQ(parent->getChildByName("moon"), named);
}

TEST_F(EngineTest, SchedulerRunsKeyedSchedulesAtTheirInterval) {
  int calls = 0;
  float lastDt = 0;
  // Only the address of this variable matters: together with the key it identifies the schedule.
  int target = 0;
  director->getScheduler()->schedule(
      [&](float dt) {
        ++calls;
        lastDt = dt;
      },
      &target, 0.016f, false, "UpDataKey");
  Frames(1);  // the first frame only starts the count
  EXPECT_EQ(calls, 0);
  Frames(10);
  EXPECT_EQ(calls, 10);  // a frame of 1/60 s is longer than 0.016 s
  // The callback is given the time that really passed, 1/60 s, not the interval of 0.016 s it
  // asked for.
  EXPECT_NEAR(lastDt, kFrame, 1e-6);
  // Key and target must both match those given to schedule.
  director->getScheduler()->unschedule("UpDataKey", &target);
  Frames(3);
  EXPECT_EQ(calls, 10);
}

TEST_F(EngineTest, QueuedFunctionsRunOnTheNextFrameInOrder) {
  std::vector<int> order;
  director->getScheduler()->runOnEngineThread([&] { order.push_back(1); });
  director->getScheduler()->runOnEngineThread([&] {
    order.push_back(2);
    // Queued while draining: waits for the next frame.
    director->getScheduler()->runOnEngineThread([&] { order.push_back(3); });
  });
  // Queueing alone runs nothing, even though this code is already on the engine's thread.
  EXPECT_TRUE(order.empty());
  Frames(1);
  // A drain that went on until the queue was empty would run the third function in this frame too,
  // and a function that queues itself would never let the frame end.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineTest, SequenceOfDelayAndCallKeepsExactTime) {
  ge::Node* node = ge::Node::create();
  scene->addChild(node);
  int calledAtFrame = -1;
  // Declared outside the loop because the callback reads it by reference to note the frame it was
  // called in.
  int frame = 0;
  node->runAction(ge::Sequence::create(ge::DelayTime::create(0.5f),
                                       ge::CallFunc::create([&] { calledAtFrame = frame; })));
  // Frame 1 starts the action manager's schedule; from frame 2 on each frame adds 1/60 s.
  for (frame = 1; frame <= 40 && calledAtFrame < 0; ++frame) director->mainLoop(kFrame);
  // One starting frame plus 30 frames of 1/60 s for the 0.5 s delay makes 31. The call runs in the
  // same frame in which the delay runs out, with no frame lost between steps.
  EXPECT_EQ(calledAtFrame, 31);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
  // The node has no parent during the first frames, and the pool gives up its reference at the end
  // of a frame, so the test must hold one.
  ge::RefPtr<ge::Node> node(ge::Node::create());
  bool called = false;
  node->runAction(ge::CallFunc::create([&] { called = true; }));
  Frames(5);
  EXPECT_FALSE(called);
  scene->addChild(node.get());
  Frames(1);
  // The waiting action was kept, not dropped. It takes no time, so the first frame after entering
  // runs it.
  EXPECT_TRUE(called);
}

TEST_F(EngineTest, StopByTagAndRemoveSelf) {
  ge::Node* node = ge::Node::create();
  scene->addChild(node);
  bool called = false;
  ge::Action* a =
      ge::Sequence::create(ge::DelayTime::create(0.1f), ge::CallFunc::create([&] { called = true; }));
  a->setTag(100);
  node->runAction(a);
  node->runAction(ge::Sequence::create(ge::DelayTime::create(0.2f), ge::RemoveSelf::create()));
  EXPECT_NE(node->getActionByTag(100), nullptr);
  // Stopping the sequence drops all its steps, so the call after the delay never comes.
  node->stopActionByTag(100);
  EXPECT_EQ(node->getActionByTag(100), nullptr);
  // Twenty frames are 0.33 s, past both the 0.1 s of the stopped sequence and the 0.2 s before the
  // removal.
  Frames(20);
  EXPECT_FALSE(called);
  // The scene held the last reference, so the node pointer must not be used from here on.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EngineTest, SpawnEndsWithItsLongestAction) {
  ge::Node* node = ge::Node::create();
  scene->addChild(node);
  std::vector<int> order;
  node->runAction(ge::Sequence::create(
      ge::Spawn::create(ge::DelayTime::create(0.1f),
                        ge::Sequence::create(ge::DelayTime::create(0.3f),
                                             ge::CallFunc::create([&] { order.push_back(1); }))),
      ge::CallFunc::create([&] { order.push_back(2); })));
  Frames(30);
  // Had the spawn ended with its 0.1 s delay, 2 would have come before the 1 that is due at 0.3 s.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(EngineTest, ALongSequenceRunsItsStepsInOrderAndSkipsNullOnes) {
  // Past three steps a sequence keeps them in a block of their own.
  ge::Node* node = ge::Node::create();
  scene->addChild(node);
  std::vector<int> order;
  std::vector<ge::FiniteTimeAction*> steps;
  for (int i = 0; i < 6; ++i) {
    steps.push_back(ge::DelayTime::create(0.05f));
    // Only the call is null; the delay before it still counts, so the six delays of 0.05 s add up
    // to 0.3 s.
    steps.push_back(i == 2 ? nullptr : ge::CallFunc::create([&order, i] { order.push_back(i); }));
  }
  ge::Sequence* sequence = ge::Sequence::create(steps);
  EXPECT_FLOAT_EQ(sequence->getDuration(), 0.3f);
  node->runAction(sequence);
  Frames(10);
  // Ten frames are at most 0.167 s. Calls 0 and 1 were due at 0.05 and 0.10 s, the null step at
  // 0.15 s, and call 3 is not due before 0.20 s.
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  Frames(20);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4, 5}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ASpawnOfManyActionsRunsEachOnceAndEndsWithTheLast) {
  // Past 64 actions a spawn keeps track of the finished ones differently.
  ge::Node* node = ge::Node::create();
  scene->addChild(node);
  std::vector<int> runs(70, 0);
  std::vector<ge::FiniteTimeAction*> steps;
  // The delays go round 0.05, 0.10 and 0.15 s, except for index 66, which takes 0.4 s. It lies
  // past the first 64, so the last action to finish is one tracked the other way.
  for (size_t i = 0; i < runs.size(); ++i)
    steps.push_back(
        ge::Sequence::create(ge::DelayTime::create(i == 66 ? 0.4f : 0.05f * static_cast<float>(1 + i % 3)),
                             ge::CallFunc::create([&runs, i] { ++runs[i]; })));
  bool ended = false;
  node->runAction(
      ge::Sequence::create(ge::Spawn::create(steps), ge::CallFunc::create([&] { ended = true; })));
  Frames(12);  // 0.2 s: all but the 67th have run
  // Counting the entries equal to 1 also catches an action that ran twice, since its entry would
  // be 2.
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 69);
  EXPECT_EQ(runs[66], 0);
  EXPECT_FALSE(ended);
  Frames(20);
  // After 32 frames, about 0.53 s, every entry is still exactly 1: finished actions were not run
  // again while the spawn waited for the slow one.
  EXPECT_EQ(runs, std::vector<int>(70, 1));
  EXPECT_TRUE(ended);
}

TEST_F(EngineTest, KeyboardListenersRunByFixedPriorityAndCanBeRemovedMidDispatch) {
  ge::EventDispatcher* d = director->getEventDispatcher();
  std::vector<std::string> heard;
  auto* first = ge::EventListenerKeyboard::create();
  auto* second = ge::EventListenerKeyboard::create();
  auto* third = ge::EventListenerKeyboard::create();
  first->onKeyReleased = [&](ge::KeyCode code, ge::Event*) {
    heard.push_back("first " + std::to_string(static_cast<int>(code)));
    d->removeEventListener(second);  // removed during the dispatch: not called again
  };
  second->onKeyReleased = [&](ge::KeyCode, ge::Event*) { heard.push_back("second"); };
  third->onKeyReleased = [&](ge::KeyCode, ge::Event*) { heard.push_back("third"); };
  // The listeners are added in the reverse of their priorities, so the result shows that the lower
  // number goes first, not the earlier arrival.
  d->addEventListenerWithFixedPriority(third, 5);
  d->addEventListenerWithFixedPriority(second, 2);
  d->addEventListenerWithFixedPriority(first, 1);
  ge::EventKeyboard e(ge::KeyCode::KEY_BACK, false);
  d->dispatchEvent(&e);
  // The 6 is the numeric value of KEY_BACK. Second is absent because first removed it before its
  // turn came, and third behind it is still reached.
  EXPECT_EQ(heard, (std::vector<std::string>{"first 6", "third"}));
  d->removeAllEventListeners();
  heard.clear();
  d->dispatchEvent(&e);
  EXPECT_TRUE(heard.empty());
}

TEST_F(EngineTest, CustomEventsCarryUserData) {
  ge::EventDispatcher* d = director->getEventDispatcher();
  int got = 0;
  int calls = 0;
  d->addCustomEventListener("loginCall", [&](ge::EventCustom* e) {
    ++calls;
    // User data is an untyped pointer, so sender and listener must agree on its type. The dispatch
    // finishes before it returns, which makes the address of a local variable fine to pass.
    if (e->getUserData()) got = *static_cast<int*>(e->getUserData());
  });
  int value = 42;
  d->dispatchCustomEvent("other", &value);
  EXPECT_EQ(calls, 0);
  d->dispatchCustomEvent("loginCall", &value);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, 42);
}

TEST_F(EngineTest, TouchGoesToTheFrontMostClaimerOnly) {
  ge::EventDispatcher* d = director->getEventDispatcher();
  ge::Node* back = ge::Node::create();
  ge::Node* front = ge::Node::create();
  scene->addChild(back, 0);
  scene->addChild(front, 1);
  std::vector<std::string> log;
  // The callbacks copy name and claim, because both are parameters that end with this call; the
  // log is shared by reference.
  auto make = [&](const std::string& name, bool claim) {
    auto* l = ge::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&log, name, claim](ge::Touch*, ge::Event*) {
      log.push_back(name + " began");
      return claim;
    };
    l->onTouchMoved = [&log, name](ge::Touch*, ge::Event*) { log.push_back(name + " moved"); };
    l->onTouchEnded = [&log, name](ge::Touch*, ge::Event*) { log.push_back(name + " ended"); };
    return l;
  };
  // The back node registers first but hears the touch second: the order follows the scene, where
  // the front node has the higher z.
  d->addEventListenerWithSceneGraphPriority(make("back", true), back);
  d->addEventListenerWithSceneGraphPriority(make("front", false), front);
  d->dispatchTouchBegan(0, {10, 10});
  d->dispatchTouchMoved(0, {12, 10});
  d->dispatchTouchEnded(0, {12, 10});
  // The front node declines; the one behind claims and alone hears the rest.
  EXPECT_EQ(log, (std::vector<std::string>{"front began", "back began", "back moved", "back ended"}));
  // A move of a touch that never began reaches no one.
  log.clear();
  // No touch with id 3 has begun, so no listener has claimed it.
  d->dispatchTouchMoved(3, {1, 1});
  EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, StoppedAnimationRunsNoSchedules) {
  int calls = 0;
  int target = 0;
  director->getScheduler()->schedule([&](float) { ++calls; }, &target, 0, false, "k");
  Frames(2);
  // An interval of 0 means every frame, but the first of the two frames only starts the count, so
  // one call is expected.
  EXPECT_EQ(calls, 1);
  director->stopAnimation();
  Frames(5);
  EXPECT_EQ(calls, 1);
  director->startAnimation();
  Frames(1);
  // The schedule goes on where it stood: a single frame calls it at once, without a second
  // starting frame.
  EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, ManyTargetsKeepTheirOwnActionsAndSchedules) {
  // Targets are indexed: clearing, pausing and removing one among many touches it alone,
  // also in the middle of a frame.
  ge::ActionManager* am = director->getActionManager();
  ge::Scheduler* sch = director->getScheduler();
  std::vector<ge::Node*> nodes;
  int ticks = 0;
  for (int i = 0; i < 50; ++i) {
    ge::Node* n = ge::Node::create();
    scene->addChild(n);
    // Ten seconds is far more than the few frames run here, so no action ends by itself and the
    // counts change only by what the test removes.
    n->runAction(ge::DelayTime::create(10));
    n->runAction(ge::DelayTime::create(10))->setTag(7);
    sch->schedule([&](float) { ++ticks; }, n, 0, false, "tick");
    nodes.push_back(n);
  }
  Frames(1);
  EXPECT_EQ(am->getNumberOfRunningActions(), 100u);
  nodes[3]->stopAllActions();
  nodes[4]->stopActionByTag(7);
  ge::Action* kept = nodes[5]->getActionByTag(7);
  ASSERT_NE(kept, nullptr);
  // Both actions of this node are alike, so the pointer decides which goes, and the lookup by tag
  // below shows it was the right one.
  nodes[5]->stopAction(kept);
  sch->unscheduleAllForTarget(nodes[6]);
  sch->pauseTarget(nodes[7]);
  // Node 3 lost two actions, nodes 4 and 5 one each: 100 - 4 = 96. Pausing node 7 in the scheduler
  // takes nothing away from this count.
  EXPECT_EQ(am->getNumberOfRunningActions(), 96u);
  EXPECT_EQ(nodes[3]->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(nodes[4]->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(nodes[5]->getActionByTag(7), nullptr);
  EXPECT_FALSE(sch->isScheduled("tick", nodes[6]));
  EXPECT_TRUE(sch->isScheduled("tick", nodes[7]));
  ticks = 0;
  Frames(1);
  // Of the 50 schedules one was removed and one is paused, which leaves 48.
  EXPECT_EQ(ticks, 48);
  // Removed from inside a frame's walk: the rest still run that frame, the removed do not.
  sch->schedule(
      [&](float) {
        nodes[8]->stopAllActions();
        sch->unscheduleAllForTarget(nodes[9]);
      },
      this, 0, false, "clear");
  Frames(1);  // starts the new schedule's count
  ticks = 0;
  Frames(1);
  EXPECT_EQ(nodes[8]->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(sch->isScheduled("tick", nodes[9]));
  // The two actions of node 8 went during the frame: 96 - 2 = 94.
  EXPECT_EQ(am->getNumberOfRunningActions(), 94u);
  sch->unschedule("clear", this);
}

TEST_F(EngineTest, TheDirectorTellsWhenTheNextFrameHasWork) {
  ge::Scheduler* sch = director->getScheduler();
  // Infinity stands for "no frame needed", so a caller can take the minimum of several waits
  // without a special case.
  constexpr double kNever = std::numeric_limits<double>::infinity();
  Frames(1);
  EXPECT_EQ(director->nextFrameDueIn(), kNever);  // nothing moves, nothing is scheduled

  int target = 0;
  sch->schedule([](float) {}, &target, 0.5f, false, "slow");
  EXPECT_EQ(director->nextFrameDueIn(), 0);  // a new schedule starts its count next frame
  Frames(1);
  // The starting frame itself adds nothing to the count, so the whole interval is still ahead.
  EXPECT_NEAR(director->nextFrameDueIn(), 0.5, 1e-6);
  Frames(6);
  // Six frames take 0.1 s off the 0.5 s interval.
  EXPECT_NEAR(director->nextFrameDueIn(), 0.4, 1e-5);
  sch->setTimeScale(2);
  // The answer is in real seconds: at double speed the remaining 0.4 s of scheduled time pass in
  // 0.2 s.
  EXPECT_NEAR(director->nextFrameDueIn(), 0.2, 1e-5);
  sch->setTimeScale(1);
  sch->pauseTarget(&target);
  EXPECT_EQ(director->nextFrameDueIn(), kNever);
  sch->resumeTarget(&target);

  // A schedule may answer for itself.
  float answer = 0.25f;
  // The query takes the place of the interval and is called at each question, so changing the
  // captured variable below is enough to change the result.
  sch->setDueQuery("slow", &target, [&] { return answer; });
  EXPECT_FLOAT_EQ(director->nextFrameDueIn(), 0.25f);
  answer = std::numeric_limits<float>::infinity();
  EXPECT_EQ(director->nextFrameDueIn(), kNever);

  // A running action needs every frame; a paused one none.
  ge::Node* n = ge::Node::create();
  scene->addChild(n);
  n->runAction(ge::DelayTime::create(1));
  // The slow schedule still answers infinity, so this 0 comes from the running action alone.
  EXPECT_EQ(director->nextFrameDueIn(), 0);
  n->pause();
  EXPECT_EQ(director->nextFrameDueIn(), kNever);
  n->resume();
  // The delay takes 60 frames; one more makes sure it has ended despite rounding in the summed
  // frame times.
  Frames(61);  // the delay ends
  EXPECT_EQ(director->nextFrameDueIn(), kNever);

  // Work another thread queued, and a scene change, are due at once; a stopped director never.
  sch->runOnEngineThread([] {});
  EXPECT_EQ(director->nextFrameDueIn(), 0);
  Frames(1);
  director->replaceScene(ge::Scene::create());
  EXPECT_EQ(director->nextFrameDueIn(), 0);
  director->stopAnimation();
  // Being stopped outranks the scene change that is still waiting.
  EXPECT_EQ(director->nextFrameDueIn(), kNever);
  director->startAnimation();
  sch->unschedule("slow", &target);
}

// The engine's files below the director reach its services through the engine context:
// the very objects the director answers, kept up to date as the view and the scene
// change; no context for cleanup once the director is gone, and a new director made by
// the first service used after that, as the director's own getter makes one.
TEST_F(EngineTest, TheEngineContextHoldsWhatTheDirectorHolds) {
  ge::EngineContext& context = ge::EngineContext::current();
  EXPECT_EQ(ge::EngineContext::peek(), &context);
  EXPECT_EQ(context.scheduler, director->getScheduler());
  EXPECT_EQ(context.actionManager, director->getActionManager());
  EXPECT_EQ(context.eventDispatcher, director->getEventDispatcher());
  EXPECT_EQ(context.runningScene, scene);
  EXPECT_EQ(context.view, nullptr);
  EXPECT_EQ(context.winSize(), ge::Size(640, 1136));

  ge::GLView* view = ge::GLView::createWithRect("client", ge::Rect(0, 0, 720, 1280));
  view->setDesignResolutionSize(720, 1280, ge::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  EXPECT_EQ(context.view, view);
  EXPECT_EQ(context.winSize(), ge::Size(720, 1280));
  EXPECT_EQ(director->getWinSize(), ge::Size(720, 1280));
  EXPECT_EQ(ge::Scene::create()->getContentSize(), ge::Size(720, 1280));

  ge::Scene* next = ge::Scene::create();
  director->replaceScene(next);
  EXPECT_EQ(context.runningScene, scene);  // the new scene takes over at the next frame
  Frames(1);
  EXPECT_EQ(context.runningScene, next);

  ge::RefPtr<ge::Node> node(ge::Node::create());
  ge::Director::reset();
  EXPECT_EQ(ge::EngineContext::peek(), nullptr);
  EXPECT_EQ(ge::Director::peekInstance(), nullptr);
  node->runAction(ge::DelayTime::create(1));
  director = ge::Director::peekInstance();
  ASSERT_NE(director, nullptr);
  EXPECT_EQ(&ge::EngineContext::current(), ge::EngineContext::peek());
  EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(node.get()), 1u);
  node->stopAllActions();
}

TEST_F(EngineTest, AFrameAfterAnIdleWaitCountsTheWaitOnlyForIntervalSchedules) {
  // A window slept 2 s because nothing was due; the input that woke it starts an action.
  auto clock = std::make_shared<ge::ManualClock>(1700000000LL * 1000000);
  // From here mainLoop without an argument takes the length of a frame from this clock, so the
  // test decides how much time passes.
  ge::setClock(clock);
  int fired = 0;
  int target = 0;
  director->getScheduler()->schedule([&](float) { ++fired; }, &target, 1.5f, false, "slow");
  director->mainLoop();
  clock->advanceSeconds(1.0 / 60);
  director->mainLoop();  // the schedule starts its count
  // The wait must be noted before the next frame runs, because that frame is the one that contains
  // it.
  director->noteIdleWait();
  clock->advanceSeconds(2.0);
  ge::Node* n = ge::Node::create();
  scene->addChild(n);
  // The speed is 60 points in 1 s, which is one point per frame, so the position tells directly
  // how much time the action received.
  n->runAction(ge::MoveBy::create(1.0f, ge::Vec2(60, 0)));
  director->mainLoop();
  EXPECT_EQ(fired, 1);                          // its 1.5 s passed during the wait
  EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-3f);  // one frame of 1/60 s, not the 2 s slept
  // Without an idle wait the frame's whole time goes to everything, as before.
  clock->advanceSeconds(0.5);
  director->mainLoop();
  // The action now gets the full half second: 1 + 0.5 * 60 = 31. The note of the idle wait counted
  // for one frame only.
  EXPECT_NEAR(n->getPositionX(), 31.0f, 1e-2f);
  director->getScheduler()->unschedule("slow", &target);
  // The clock is shared by the whole process, so null puts the real one back for the tests that
  // follow.
  ge::setClock(nullptr);
}

TEST(ManualClockTest, MovesOnlyWhenAdvanced) {
  // The clock counts microseconds, so this is 1,700,000,000 s. The LL suffix matters, since the
  // product does not fit in 32 bits.
  auto clock = std::make_shared<ge::ManualClock>(1700000000LL * 1000000);
  ge::setClock(clock);
  EXPECT_DOUBLE_EQ(ge::nowSeconds(), 1700000000.0);
  clock->advanceSeconds(2.5);
  EXPECT_DOUBLE_EQ(ge::nowSeconds(), 1700000002.5);
  clock->setBroken(true);
  // A broken clock reads 0, which callers can tell apart from any real time.
  EXPECT_EQ(ge::nowSeconds(), 0);
  ge::setClock(nullptr);
  // The real clock is in use again; the check relies on the machine's time being later than the
  // manual clock's start.
  EXPECT_GT(ge::nowSeconds(), 1700000000.0);
}

// Every test works in its own temporary folder, but FileUtils is shared, so its roots, search
// paths and remembered lookups are reset after each one.
class FileUtilsTest : public ::testing::Test {
 protected:
  void TearDown() override { ge::FileUtils::getInstance().reset(); }
  static void Write(const std::string& path, const std::string& text) {
    // Binary mode writes the bytes unchanged. The unnamed stream closes at the end of the
    // statement, so the file is complete before the next line reads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  glimmer_test::TempDir dir;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
  ge::FileUtils& f = ge::FileUtils::getInstance();
  mkdir((dir.Path() + "/scp").c_str(), 0755);
  mkdir((dir.Path() + "/UI").c_str(), 0755);
  Write(dir.File("UI/a.txt"), "ui");
  Write(dir.File("scp/a.txt"), "scp");
  Write(dir.File("UI/b.txt"), "only ui");
  f.setDefaultResourceRootPath(dir.Path());
  // The order of these two calls decides: a.txt exists in both folders, and scp is tried first.
  f.addSearchPath("scp");
  f.addSearchPath("UI");
  EXPECT_EQ(f.getStringFromFile("a.txt"), "scp");
  EXPECT_EQ(f.getStringFromFile("b.txt"), "only ui");
  // The search path was given without a slash, and the lookup puts one in.
  EXPECT_EQ(f.fullPathForFilename("b.txt"), dir.File("UI/b.txt"));
  EXPECT_FALSE(f.isFileExist("missing.txt"));
  std::string out = "untouched";
  EXPECT_FALSE(f.getContents("missing.txt", out));
  // A failed read leaves the caller's string alone, so a default put there beforehand survives.
  EXPECT_EQ(out, "untouched");

  // Lookups are remembered, but a file that goes is looked for again, a file that comes
  // is found, and a change of the search paths starts afresh.
  std::filesystem::remove(dir.File("scp/a.txt"));
  // The remembered path no longer exists, so the search runs again and reaches UI.
  EXPECT_EQ(f.getStringFromFile("a.txt"), "ui");
  Write(dir.File("UI/missing.txt"), "now here");
  // The earlier miss must not be held against the name once the file has appeared.
  EXPECT_TRUE(f.isFileExist("missing.txt"));
  Write(dir.File("scp/a.txt"), "scp again");
  EXPECT_EQ(f.getStringFromFile("a.txt"), "ui");  // still the remembered one
  // The same folders in the same order still count as a change and drop the remembered paths.
  f.setSearchPaths({"scp", "UI"});
  EXPECT_EQ(f.getStringFromFile("a.txt"), "scp again");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
  ge::FileUtils& f = ge::FileUtils::getInstance();
  std::string target = dir.File("save.db");
  // The length is given because the text starts with a zero byte; without it the string would be
  // empty.
  ASSERT_TRUE(f.writeStringToFile(std::string("\0old", 4), target));
  ASSERT_TRUE(f.writeStringToFile("new contents", target));
  EXPECT_EQ(f.getStringFromFile(target), "new contents");
  // A temporary file left by a writer that was killed is swept away by the next write.
  Write(dir.File(".save.db.tmp-999999999-1"), "torn");
  ASSERT_TRUE(f.writeStringToFile("newer", target));
  EXPECT_FALSE(std::filesystem::exists(dir.File(".save.db.tmp-999999999-1")));
  // A directory that does not exist: the write fails and reports it.
  EXPECT_FALSE(f.writeStringToFile("x", dir.File("nope/save.db")));
  // No temporary files are left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  // The one entry is save.db itself.
  EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndChecked) {
  ge::FileUtils& f = ge::FileUtils::getInstance();
  f.setWritablePath(dir.File("deep/data"));
  EXPECT_TRUE(f.checkWritablePath());
  EXPECT_EQ(f.getWritablePath(), dir.File("deep/data/"));
  EXPECT_TRUE(f.isDirectoryExist(dir.File("deep/data")));
  // Removed once made, it is not made again behind the caller's back; the check makes it.
  std::filesystem::remove_all(dir.File("deep/data"));
  EXPECT_EQ(f.getWritablePath(), dir.File("deep/data/"));
  EXPECT_FALSE(f.isDirectoryExist(dir.File("deep/data")));
  EXPECT_TRUE(f.checkWritablePath());
  EXPECT_TRUE(f.isDirectoryExist(dir.File("deep/data")));
  Write(dir.File("blocker"), "a file, not a folder");
  f.setWritablePath(dir.File("blocker/data"));
  std::string why;
  EXPECT_FALSE(f.checkWritablePath(&why));
  EXPECT_FALSE(why.empty());
}

TEST_F(EngineTest, ANodeKeepsItsActionsInEveryManagerAndAfterOneForgetsIt) {
  // Managers skip a node no manager holds actions for: the count behind that must follow
  // each manager, and a node emptied and filled again must be found again.
  ge::ActionManager* own = director->getActionManager();
  ge::RefPtr<ge::ActionManager> other(new ge::ActionManager());
  // new gives one reference and the pointer adds a second; dropping the first leaves the pointer
  // as the sole owner.
  other->release();  // the pointer holds the one reference
  ge::Node* n = ge::Node::create();
  scene->addChild(n);
  own->addAction(ge::DelayTime::create(10), n, false);
  other->addAction(ge::DelayTime::create(10), n, false);
  // Emptying one manager must not make the node look empty to the other, which still holds an
  // action for it.
  own->removeAllActionsFromTarget(n);
  EXPECT_EQ(own->getNumberOfRunningActionsInTarget(n), 0u);
  EXPECT_EQ(other->getNumberOfRunningActionsInTarget(n), 1u);
  other->pauseTarget(n);
  // Twenty seconds would end the 10 s delay at once if the pause were not respected.
  other->update(20);
  EXPECT_EQ(other->getNumberOfRunningActionsInTarget(n), 1u) << "paused, so not run out";
  other->resumeTarget(n);
  other->update(20);
  EXPECT_EQ(other->getNumberOfRunningActionsInTarget(n), 0u);
  // Both managers have let go of the node by now, so this shows that it is found again after being
  // emptied.
  n->runAction(ge::DelayTime::create(10))->setTag(3);
  EXPECT_NE(n->getActionByTag(3), nullptr);
  Frames(1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(EngineTest, NodesAndTheirListsOfChildrenAreKeptOnCacheLines) {
  // Every node starts a cache line, and the places of freed nodes and lists are used
  // again rather than taken anew.
  ge::AutoreleasePool::current().clear();
  const size_t nodesBefore = ge::nodememory::liveNodes();
  const size_t listsBefore = ge::nodememory::liveSmall();
  // These addresses are only compared later, never followed, since the nodes behind them will be
  // gone.
  std::vector<const void*> places;
  {
    ge::RefPtr<ge::Node> parent(ge::Node::create());
    places.push_back(parent.get());
    for (int i = 0; i < 20; ++i) {
      // Plain nodes and scenes take turns, so the alignment and the reuse of places are checked
      // for a derived type too.
      ge::Node* child = i % 2 ? ge::Node::create() : ge::Scene::create();
      EXPECT_EQ(reinterpret_cast<uintptr_t>(child) % 64, 0u);
      parent->addChild(child);
      places.push_back(child);
    }
    // Once the pool lets go, the parent holds the only reference to each child, so leaving the
    // block frees all 21 nodes.
    ge::AutoreleasePool::current().clear();
    EXPECT_EQ(parent->getChildrenCount(), 20u);
  }
  EXPECT_EQ(ge::nodememory::liveNodes(), nodesBefore);
  EXPECT_EQ(ge::nodememory::liveSmall(), listsBefore);
  ge::RefPtr<ge::Node> again(ge::Node::create());
  // Reuse is promised only while pooling is on; otherwise a new node may land at any address.
  if (ge::nodememory::pooled()) {
    EXPECT_NE(std::find(places.begin(), places.end(), again.get()), places.end());
  }
}

}  // namespace
