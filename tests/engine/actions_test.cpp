// The engine's interval actions, eases and repeats, stepped on frames of 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ActionsTest : public glimmer_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The first frame only starts the action manager's schedule.
    RunScene(/*enter=*/true);
  }
  ge::Node* AddNode() {
    ge::Node* node = ge::Node::create();
    scene->addChild(node);
    return node;
  }
};

TEST_F(ActionsTest, MoveToLandsExactlyOnItsTargetOnTheFrameItIsDue) {
  ge::Node* node = AddNode();
  node->setPosition(13.7f, -2.9f);
  node->runAction(ge::MoveTo::create(0.625f, {300.3f, 400.1f}));
  // 0.625 s is 37.5 frames: after 37 the node is nearly there, the 38th lands it.
  Frames(37);
  EXPECT_LT(node->getPositionX(), 300.3f);
  EXPECT_NEAR(node->getPositionX(), 13.7f + (300.3f - 13.7f) * (37.0f / 37.5f), 1e-2);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  Frames(1);
  EXPECT_EQ(node->getPosition(), ge::Vec2(300.3f, 400.1f));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Every action, and a clone of it on a second node, ends on its exact end value.
TEST_F(ActionsTest, EveryActionEndsOnItsExactEndValue) {
  struct Case {
    const char* name;
    std::function<void(ge::Node*)> prepare;
    std::function<ge::FiniteTimeAction*()> make;
    std::function<void(const ge::Node*)> check;
  };
  auto at = [](float x, float y) { return [x, y](ge::Node* n) { n->setPosition(x, y); }; };
  auto nothing = [](ge::Node*) {};
  const Case kCases[] = {
      {"MoveBy", at(0.1f, 0.7f),
       [] {
         return ge::MoveBy::create(0.3f, {0.2f, -0.4f});
       },
       [](const ge::Node* n) { EXPECT_EQ(n->getPosition(), ge::Vec2(0.1f + 0.2f, 0.7f - 0.4f)); }},
      {"JumpTo", at(5, 5),
       [] {
         return ge::JumpTo::create(0.45f, {-640.3f, 5}, 50, 5);
       },
       [](const ge::Node* n) { EXPECT_EQ(n->getPosition(), ge::Vec2(-640.3f, 5)); }},
      {"JumpBy", at(1.5f, 2.5f),
       [] {
         return ge::JumpBy::create(1.0f, {0, 0}, 10, 3);
       },
       [](const ge::Node* n) { EXPECT_EQ(n->getPosition(), ge::Vec2(1.5f, 2.5f)); }},
      {"ScaleTo uniform", [](ge::Node* n) { n->setScale(0.8f); },
       [] { return ge::ScaleTo::create(0.3f, 1.0f); },
       [](const ge::Node* n) {
         EXPECT_EQ(n->getScaleX(), 1.0f);
         EXPECT_EQ(n->getScaleY(), 1.0f);
       }},
      {"ScaleTo x and y", nothing, [] { return ge::ScaleTo::create(1.0f, 0.5f, 1.3f); },
       [](const ge::Node* n) {
         EXPECT_EQ(n->getScaleX(), 0.5f);
         EXPECT_EQ(n->getScaleY(), 1.3f);
       }},
      {"RotateTo the short way", [](ge::Node* n) { n->setRotation(10); },
       [] { return ge::RotateTo::create(0.5f, 330); },
       [](const ge::Node* n) { EXPECT_EQ(n->getRotation(), 330.0f); }},
      {"RotateBy", [](ge::Node* n) { n->setRotation(-30); },
       [] { return ge::RotateBy::create(0.5f, 720.5f); },
       [](const ge::Node* n) { EXPECT_EQ(n->getRotation(), -30.0f + 720.5f); }},
      {"FadeIn", [](ge::Node* n) { n->setOpacity(0); }, [] { return ge::FadeIn::create(0.3f); },
       [](const ge::Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
      {"FadeOut", nothing, [] { return ge::FadeOut::create(0.2f); },
       [](const ge::Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"FadeTo", nothing, [] { return ge::FadeTo::create(0.2f, 77); },
       [](const ge::Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
      {"TintTo", nothing, [] { return ge::TintTo::create(0.15f, 180, 180, 180); },
       [](const ge::Node* n) { EXPECT_EQ(n->getColor(), ge::Color3B(180, 180, 180)); }},
      {"EaseBackOut move", at(0, 0),
       [] {
         return ge::EaseBackOut::create(ge::MoveTo::create(0.3f, {97.3f, 51.1f}));
       },
       [](const ge::Node* n) { EXPECT_EQ(n->getPosition(), ge::Vec2(97.3f, 51.1f)); }},
      {"EaseBounceIn move by", at(10, 20),
       [] {
         return ge::EaseBounceIn::create(ge::MoveBy::create(0.2f, {0, 15}));
       },
       [](const ge::Node* n) { EXPECT_EQ(n->getPosition(), ge::Vec2(10, 35)); }},
      {"EaseSineInOut scale", nothing,
       [] { return ge::EaseSineInOut::create(ge::ScaleTo::create(0.3f, 0.3f)); },
       [](const ge::Node* n) { EXPECT_EQ(n->getScale(), 0.3f); }},
      {"EaseSineOut and EaseSineIn", at(0, 0),
       [] {
         return ge::Sequence::create(ge::EaseSineOut::create(ge::MoveTo::create(0.3f, {0, 568.3f})),
                                     ge::EaseSineIn::create(ge::MoveTo::create(0.3f, {0, 1136.7f})));
       },
       [](const ge::Node* n) { EXPECT_EQ(n->getPosition(), ge::Vec2(0, 1136.7f)); }},
      {"EaseBackIn and EaseBounceOut", nothing,
       [] {
         return ge::Sequence::create(ge::EaseBackIn::create(ge::FadeTo::create(0.2f, 10)),
                                     ge::EaseBounceOut::create(ge::RotateBy::create(0.2f, 45)));
       },
       [](const ge::Node* n) {
         EXPECT_EQ(n->getOpacity(), 10);
         EXPECT_EQ(n->getRotation(), 45.0f);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ge::Node* a = AddNode();
    ge::Node* b = AddNode();
    c.prepare(a);
    c.prepare(b);
    ge::FiniteTimeAction* action = c.make();
    a->runAction(action);
    b->runAction(action->clone());
    Frames(90);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    c.check(a);
    c.check(b);
  }
}

TEST_F(ActionsTest, JumpsRiseToTheirHeightAtTheMiddleOfEachHop) {
  ge::Node* one = AddNode();
  one->runAction(ge::JumpBy::create(1.0f, {60, 0}, 10, 1));
  ge::Node* two = AddNode();
  two->setPosition(100, 200);
  two->runAction(ge::JumpTo::create(1.0f, {220, 200}, 50, 2));
  Frames(15);  // a quarter of the way: the top of the first of two hops
  EXPECT_NEAR(two->getPositionY(), 250, 1e-2);
  EXPECT_NEAR(two->getPositionX(), 130, 1e-2);
  Frames(15);  // half way: the top of the only hop, the ground between two hops
  EXPECT_NEAR(one->getPositionY(), 10, 1e-3);
  EXPECT_NEAR(one->getPositionX(), 30, 1e-3);
  EXPECT_NEAR(two->getPositionY(), 200, 1e-2);
}

TEST_F(ActionsTest, JumpsAndMovesByAnOffsetAddUp) {
  // A bounce in place while the node also drifts sideways keeps both motions.
  ge::Node* node = AddNode();
  node->runAction(ge::JumpBy::create(0.5f, {0, 0}, 10, 1));
  node->runAction(ge::MoveBy::create(0.5f, {30, 0}));
  Frames(15);
  EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
  Frames(15);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
}

TEST(EaseCurveTest, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
  struct Case {
    const char* name;
    float (*curve)(float);
    float minSeen, maxSeen;  // the range the curve must reach inside (0, 1)
    float middle;
  };
  const Case kCases[] = {
      {"sineIn", ge::tweenfunc::sineEaseIn, 0, 1, 0.29289f},
      {"sineOut", ge::tweenfunc::sineEaseOut, 0, 1, 0.70711f},
      {"sineInOut", ge::tweenfunc::sineEaseInOut, 0, 1, 0.5f},
      {"backIn", ge::tweenfunc::backEaseIn, -0.09f, 1, -0.0877f},
      {"backOut", ge::tweenfunc::backEaseOut, 0, 1.09f, 1.0877f},
      {"bounceIn", ge::tweenfunc::bounceEaseIn, 0, 1, 0.234375f},
      {"bounceOut", ge::tweenfunc::bounceEaseOut, 0, 1, 0.765625f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.curve(0.0f), 0.0f);
    EXPECT_EQ(c.curve(1.0f), 1.0f);
    EXPECT_NEAR(c.curve(0.5f), c.middle, 1e-4);
    float lo = 1, hi = 0;
    for (int i = 1; i < 1000; ++i) {
      float v = c.curve(static_cast<float>(i) / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // The back curves overshoot by about a tenth; the others stay inside 0..1.
    EXPECT_LE(lo, c.minSeen + 0.01f);
    EXPECT_GE(lo, c.minSeen - 0.02f);
    EXPECT_GE(hi, c.maxSeen - 0.01f);
    EXPECT_LE(hi, c.maxSeen + 0.02f);
  }
}

TEST_F(ActionsTest, EaseBackOutOvershootsTheTargetThenSettlesOnIt) {
  ge::Node* node = AddNode();
  node->runAction(ge::EaseBackOut::create(ge::MoveTo::create(0.5f, {0, -100})));
  float lowest = 0;
  for (int i = 0; i < 29; ++i) {
    Frames(1);
    lowest = std::min(lowest, node->getPositionY());
  }
  EXPECT_LT(lowest, -105);  // went past the target on the way
  Frames(1);
  EXPECT_EQ(node->getPositionY(), -100);
}

TEST_F(ActionsTest, BlinkHidesForTheFirstHalfOfEachSliceAndRestoresVisibility) {
  // The end-of-level blink: 0.5 s still, then 3 blinks in 1.0 s.
  ge::Node* node = AddNode();
  node->runAction(ge::Sequence::create(ge::DelayTime::create(0.5f), ge::Blink::create(1.0f, 3)));
  std::string seen;
  for (int i = 1; i <= 96; ++i) {
    Frames(1);
    if (i % 5 == 3) seen += node->isVisible() ? 'v' : '-';
  }
  // Sampled every 5 frames, off the slice edges: six visible samples of the delay, then
  // three blinks of a third of a second each, hidden for 10 frames and shown for 10.
  EXPECT_EQ(seen, "vvvvvv--vv--vv--vvv");
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // A blink stopped while the node is hidden gives the node back its visibility, and a
  // node that was hidden to begin with ends hidden.
  node->runAction(ge::Blink::create(1.0f, 3));
  Frames(5);
  ASSERT_FALSE(node->isVisible());
  node->stopAllActions();
  EXPECT_TRUE(node->isVisible());
  ge::Node* hidden = AddNode();
  hidden->setVisible(false);
  hidden->runAction(ge::Blink::create(0.5f, 2));
  Frames(5);
  EXPECT_TRUE(hidden->isVisible());
  Frames(30);
  EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
  // A round of 0.04 s on frames of 1/60 s: carrying the leftover makes 25 rounds a
  // second; restarting each round on a fresh frame would make only 20.
  ge::Node* node = AddNode();
  int rounds = 0;
  node->runAction(ge::RepeatForever::create(
      ge::Sequence::create(ge::DelayTime::create(0.04f), ge::CallFunc::create([&] { ++rounds; }))));
  Frames(61);
  EXPECT_EQ(rounds, 25);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  Frames(600);
  EXPECT_EQ(rounds, 275);
}

TEST_F(ActionsTest, RepeatForeverOfASwingKeepsItsShape) {
  // The magic button's swing: wait 2 s, to 30°, to −30°, back to 0°, forever.
  ge::Node* node = AddNode();
  node->runAction(ge::RepeatForever::create(
      ge::Sequence::create(ge::DelayTime::create(2.0f), ge::RotateTo::create(0.5f, 30),
                           ge::RotateTo::create(1.0f, -30), ge::RotateTo::create(0.5f, 0))));
  // Each swing hands the float crumbs left of its frame to the next, which has just
  // begun when the one before lands: hence near, not equal.
  Frames(150);  // 2.5 s
  EXPECT_NEAR(node->getRotation(), 30.0f, 1e-3);
  Frames(60);  // 3.5 s
  EXPECT_NEAR(node->getRotation(), -30.0f, 1e-3);
  Frames(30 + 120 + 30);  // 6.5 s: the second round's first swing is done
  EXPECT_NEAR(node->getRotation(), 30.0f, 1e-3);
}

TEST_F(ActionsTest, RepeatRunsItsRoundsBackToBackThenEnds) {
  ge::Node* node = AddNode();
  int rounds = 0;
  int endedAtFrame = -1;
  int frame = 0;
  node->runAction(ge::Sequence::create(
      ge::Repeat::create(
          ge::Sequence::create(ge::DelayTime::create(0.04f), ge::CallFunc::create([&] { ++rounds; })), 4),
      ge::CallFunc::create([&] { endedAtFrame = frame; })));
  // Four rounds of 0.04 s last 0.16 s, 9.6 frames: done on the 10th.
  for (frame = 1; frame <= 20; ++frame) Frames(1);
  EXPECT_EQ(rounds, 4);
  EXPECT_EQ(endedAtFrame, 10);

  // Instant rounds all happen in one frame.
  int calls = 0;
  node->runAction(ge::Repeat::create(ge::CallFunc::create([&] { ++calls; }), 3));
  Frames(1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StopByTagStopsOnlyThatActionAndStopAllStopsTheRest) {
  ge::Node* node = AddNode();
  // The hint pulse, tagged 100, next to a move.
  ge::Action* pulse = ge::RepeatForever::create(
      ge::Sequence::create(ge::ScaleTo::create(0.3f, 0.8f), ge::ScaleTo::create(0.3f, 1.0f)));
  pulse->setTag(100);
  node->runAction(pulse);
  ge::Action* move = ge::MoveTo::create(1.0f, {100, 0});
  move->setTag(7);
  node->runAction(move);
  Frames(9);
  EXPECT_LT(node->getScale(), 1.0f);
  ASSERT_EQ(node->getActionByTag(100), pulse);
  node->stopActionByTag(100);
  EXPECT_EQ(node->getActionByTag(100), nullptr);
  float scaleWhenStopped = node->getScale();
  Frames(9);
  EXPECT_EQ(node->getScale(), scaleWhenStopped);
  EXPECT_GT(node->getPositionX(), 0);
  EXPECT_EQ(node->getActionByTag(7), move);

  // Several actions under one tag go together; stop all takes whatever is left.
  node->runAction(ge::Blink::create(1, 2))->setTag(5);
  node->runAction(ge::FadeOut::create(1))->setTag(5);
  EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
  node->stopAllActionsByTag(5);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  float x = node->getPositionX();
  Frames(10);
  EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(ActionsTest, RepeatForeverAtTheEndOfASequenceGetsTheRemainingTime) {
  ge::Node* node = AddNode();
  int rounds = 0;
  node->runAction(
      ge::Sequence::create(ge::DelayTime::create(0.5f),
                           ge::RepeatForever::create(ge::Sequence::create(
                               ge::DelayTime::create(0.25f), ge::CallFunc::create([&] { ++rounds; })))));
  Frames(30 + 14);
  EXPECT_EQ(rounds, 0);
  Frames(1);
  EXPECT_EQ(rounds, 1);
  Frames(46);
  EXPECT_EQ(rounds, 4);
}

TEST_F(ActionsTest, ASequenceStopsWhenItsOwnStepRemovesTheNode) {
  // A step that removes the node stops its actions: the calls queued after it in the
  // same sequence do not run on a node that has left the scene.
  ge::Node* node = AddNode();
  bool after = false;
  node->runAction(ge::Sequence::create(ge::DelayTime::create(0.1f), ge::RemoveSelf::create(),
                                       ge::CallFunc::create([&] { after = true; })));
  Frames(10);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FALSE(after);
}

// A node that asks for its per-frame update (or a keyed schedule) before it joins the
// scene is held until it enters, then runs like any other.
TEST_F(ActionsTest, SchedulesMadeBeforeANodeEntersRunOnceItEnters) {
  struct Counter : ge::Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  ge::RefPtr<Counter> node(new Counter());
  node->release();  // the RefPtr holds the only reference
  int keyed = 0;
  node->scheduleUpdate();
  node->schedule([&](float) { ++keyed; }, 0, "key");
  Frames(3);
  EXPECT_EQ(node->updates, 0);
  scene->addChild(node.get());
  Frames(4);  // the first frame starts the count
  EXPECT_EQ(node->updates, 3);
  EXPECT_EQ(keyed, 3);
  node->removeFromParentAndCleanup(true);
}

TEST_F(ActionsTest, NullInnerActionsAreRefusedAndReported) {
  ge::setLogSilenced(true);
  ge::resetErrorCount();
  EXPECT_EQ(ge::RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(ge::Repeat::create(nullptr, 3), nullptr);
  EXPECT_EQ(ge::EaseBackOut::create(nullptr), nullptr);
  EXPECT_EQ(ge::EaseBounceIn::create(nullptr), nullptr);
  EXPECT_EQ(ge::errorCount(), 4);
  ge::setLogSilenced(false);
}

}  // namespace
