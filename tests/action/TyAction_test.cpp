// The action framework on the manual clock: chains and side-by-side runs, delays, sounds,
// moves at a speed, the flying score label, and releasing trees part-way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ActionTestSupport.h"
#include "Guards.h"
#include "action/AudioEffectAction.h"
#include "action/MoveToAction.h"
#include "action/TyAction.h"
#include "action/TyDelayTime.h"
#include "action/TyParallel.h"
#include "action/TySerial.h"
#include "board/MoveToActionTime.h"
#include "core/Services.h"
#include "engine/Label.h"
#include "engine/Node.h"

namespace {

using board_test::Stage;

// The end of a tree as its owner hears it.
class EndRecorder final : public IActionCall {
 public:
  // One notice as received. The raw pointers are kept to compare identity, and `at` is stage time
  // in seconds, or 0.0 when the recorder has no stage.
  struct End {
    IActionCall* sender;
    void* data;
    double at;
  };
  // A stage passed in is held as a bare pointer and read at each notice, so it must outlive the
  // last one.
  explicit EndRecorder(const Stage* stage = nullptr) : stage_(stage) {}
  std::vector<End> ends;
  void Notice(IActionCall* pSender, void* pData) override {
    ends.push_back(End{pSender, pData, stage_ != nullptr ? stage_->Now() : 0.0});
  }
  // The recorder sits at the receiving end of a tree, so being started or given handlers of its
  // own does nothing.
  void OnExecute(void*) override {}
  void SetNoticeHandler(IActionCall*) override {}
  void SetExecuteHandler(IActionCall*) override {}

 private:
  const Stage* stage_;
};

// An action that ends when the test says so and counts its releases.
class ManualAction : public CTyAction {
 public:
  explicit ManualAction(int* releases) : releases_(releases) {}
  void OnExecute(void* pData) override {
    started = true;
    data = pData;
  }
  // Ends the action with the data its start stored. Called before OnExecute it would pass null.
  void End() { OnExecuteEnd(data); }
  // The count is raised before the delete because the pointer to it is a member. The counter
  // belongs to the test and must outlive the action.
  void Release() override {
    ++*releases_;
    delete this;
  }
  bool started = false;
  void* data = nullptr;

 private:
  int* releases_;
};

// Its address serves as a recognisable non-null pointer; the tests compare the pointer and do not
// read the value.
int g_token = 0;
void* const kData = &g_token;

TEST(TyActionTest, SerialOfThreeDelaysEndsAfterTheirSumWithItsData) {
  Stage stage;
  EndRecorder owner(&stage);
  CTySerial* serial = new CTySerial();
  for (int i = 0; i < 3; ++i) serial->PushBack(CTyDelayTime::create(0.5f));
  serial->SetNoticeHandler(&owner);
  const double start = stage.Now();
  serial->OnExecute(kData);
  // 1.4 s is 84 frames, short of the 1.5 s sum. The next 0.3 s adds 18 frames and reaches 1.7 s,
  // which leaves room for the delays' rounding up to frames.
  stage.Run(1.4);
  EXPECT_TRUE(owner.ends.empty());
  stage.Run(0.3);
  ASSERT_EQ(owner.ends.size(), 1u);
  EXPECT_EQ(owner.ends[0].data, kData);
  EXPECT_EQ(owner.ends[0].sender, serial);
  // Each delay waits for the first timer check at or after its due time.
  EXPECT_NEAR(owner.ends[0].at - start, 1.5, 0.06);
  serial->Release();
  // Nothing of the finished chain may stay on the timer axis.
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 0u);
}

TEST(TyActionTest, ParallelEndsWithItsLastChildAfterOneNoticeEach) {
  Stage stage;
  EndRecorder owner(&stage);
  CTyParallel* parallel = CTyParallel::create();
  parallel->PushBack(CTyDelayTime::create(0.5f));
  parallel->PushBack(CAudioEffectAction::create("broken", nullptr, 0.0f));
  // A null child is dropped, so the count stays at 2. Were it counted, the parallel would wait for
  // a notice that cannot come.
  parallel->PushBack(nullptr);
  EXPECT_EQ(parallel->GetCount(), 2u);
  parallel->SetNoticeHandler(&owner);
  parallel->OnExecute(kData);
  // The sound has started and noticed at once; the parallel waits for the delay.
  EXPECT_EQ(parallel->GetFinished(), 1);
  EXPECT_EQ(stage.CountEffect("broken"), 1u);
  // 27 frames bring the stage to 0.45 s, before the delay is due; 9 more bring it to 0.6 s, after
  // it.
  stage.Run(0.45);
  EXPECT_TRUE(owner.ends.empty());
  stage.Run(0.15);
  ASSERT_EQ(owner.ends.size(), 1u);
  EXPECT_EQ(parallel->GetFinished(), 2);
  // The parallel hands on the data of its own start, not that of a child: the sound among its
  // children ends with null.
  EXPECT_EQ(owner.ends[0].data, kData);
  parallel->Release();
}

TEST(TyActionTest, EmptyCompositesEndInsideTheirStart) {
  // No stage is needed, because an empty composite has no child to wait for and notices its owner
  // before OnExecute returns.
  EndRecorder owner;
  CTySerial* serial = new CTySerial();
  serial->SetNoticeHandler(&owner);
  serial->OnExecute(kData);
  ASSERT_EQ(owner.ends.size(), 1u);
  EXPECT_EQ(owner.ends[0].data, kData);
  serial->Release();

  CTyParallel* parallel = CTyParallel::create();
  parallel->SetNoticeHandler(&owner);
  parallel->OnExecute(kData);
  // The same recorder serves both composites, so the parallel's notice is the second entry.
  ASSERT_EQ(owner.ends.size(), 2u);
  EXPECT_EQ(owner.ends[1].sender, parallel);
  parallel->Release();
}

TEST(TyActionTest, DelaysAskForWholeMilliseconds) {
  struct Case {
    float seconds;
    uint32_t ms;
  };
  // Fractions of a millisecond are cut off, not rounded: 0.0015 s is 1.5 ms and becomes 1, while
  // 0.0009 s becomes 0. A negative time gives 0 instead of wrapping round in the unsigned result.
  const Case kCases[] = {{0.0015f, 1}, {0.0009f, 0}, {0.5f, 500}, {2.0f, 2000}, {-1.0f, 0}};
  for (const Case& c : kCases) EXPECT_EQ(CTyDelayTime::ToMilliseconds(c.seconds), c.ms) << c.seconds;

  // A delay of 0 ms takes the axis's minimum and still ends, at the next check.
  Stage stage;
  EndRecorder owner(&stage);
  CTyDelayTime* shortest = CTyDelayTime::create(0.0009f);
  shortest->SetNoticeHandler(&owner);
  shortest->OnExecute(kData);
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 1u);
  // Two frames, about 33 ms, are enough for the shortest delay to come due and leave the axis.
  stage.Run(2.0 / 60);
  EXPECT_EQ(owner.ends.size(), 1u);
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 0u);
  shortest->Release();
}

TEST(TyActionTest, DelayWithoutTimerAxisNeverEnds) {
  Stage stage;
  EndRecorder owner;
  CTyDelayTime* delay = CTyDelayTime::create(0.1f);
  delay->SetNoticeHandler(&owner);
  {
    // The hub is away just while the delay starts. The stage drives its own timer axis directly,
    // so the later frames run as usual, and the silence shows that the delay does not try again.
    glimmer_test::HubGuard noHub(nullptr);
    delay->OnExecute(kData);
  }
  stage.Run(1.0);
  EXPECT_TRUE(owner.ends.empty());
  delay->Release();
}

TEST(TyActionTest, SoundPlaysAtOnceUnlessItHasADelayAndANode) {
  struct Case {
    float delay;
    bool withNode;
    bool playsAtOnce;
  };
  // A delay of half a millisecond either way counts as none. A real delay of 0.5 s holds the sound
  // back when there is a node, and without one the sound plays at once.
  const Case kCases[] = {
      {0.0005f, true, true}, {-0.0005f, true, true}, {0.5f, true, false}, {0.5f, false, true}};
  for (const Case& c : kCases) {
    // A new stage for each case restarts the audio engine, so effects of the previous case are not
    // counted, and sets stage time back to 0. That is why the end time below can be compared with
    // 0.5 directly.
    Stage stage;
    EndRecorder owner(&stage);
    CAudioEffectAction* sound =
        CAudioEffectAction::create("boom", c.withNode ? stage.Layer() : nullptr, c.delay);
    sound->SetNoticeHandler(&owner);
    sound->OnExecute(kData);
    EXPECT_EQ(stage.CountEffect("boom"), c.playsAtOnce ? 1u : 0u) << c.delay << " " << c.withNode;
    stage.Run(0.55);
    EXPECT_EQ(stage.CountEffect("boom"), 1u);
    ASSERT_EQ(owner.ends.size(), 1u);
    // A sound ends without data: nothing of the start travels through it.
    EXPECT_EQ(owner.ends[0].data, nullptr);
    if (!c.playsAtOnce) {
      EXPECT_NEAR(owner.ends[0].at, 0.5, 0.04);
    }
    sound->Release();
  }
}

TEST(TyActionTest, MoveAtASpeedTakesDistanceOverSpeed) {
  Stage stage;
  ge::Node* node = ge::Node::create();
  stage.Layer()->addChild(node);
  EndRecorder owner(&stage);
  CMoveToAction* move = CMoveToAction::create(node, ge::Vec2(300, 400));
  // From the origin to (300, 400) is 500 units, so 0.625 s means a speed of 800 units per second.
  EXPECT_FLOAT_EQ(move->DurationFrom(node->getPosition()), 0.625f);
  move->SetNoticeHandler(&owner);
  move->OnExecute(kData);
  // 36 frames make 0.6 s, just short of the 0.625 s move; 3 more make 0.65 s.
  stage.Run(0.6);
  EXPECT_TRUE(owner.ends.empty());
  EXPECT_LT(node->getPositionX(), 300.0f);
  stage.Run(0.05);
  ASSERT_EQ(owner.ends.size(), 1u);
  EXPECT_EQ(owner.ends[0].data, kData);
  EXPECT_EQ(node->getPosition(), ge::Vec2(300, 400));
  move->Release();
  // Releasing this action leaves the node in its parent, unlike the flying label's action in the
  // next test.
  EXPECT_EQ(node->getParent(), stage.Layer());
}

TEST(TyActionTest, FlyingLabelScoresOnlyWhenItHasArrivedAndFaded) {
  Stage stage;
  board_test::TestPlayer player;
  glimmer_test::MainPlayerGuard installed(&player);
  // This reference keeps the label alive after its action has taken it out of the layer, so that
  // its parent can still be read at the end.
  ge::RefPtr<ge::Label> held(ge::Label::createWithBMFont("num.fnt", "25"));
  ge::Label* label = held.get();
  ASSERT_NE(label, nullptr);
  stage.Layer()->addChild(label);
  EndRecorder owner(&stage);
  const float duration = 0.7f;
  CMoveToActionTime* fly = CMoveToActionTime::create(label, ge::Vec2(500, 1000), duration, 25);
  fly->SetNoticeHandler(&owner);
  fly->OnExecute(kData);
  // 1.05 s is 63 frames: the label is at its target but the score is not yet given. Six more
  // frames pass the end at 0.2 + 0.7 + 0.2 = 1.1 s.
  stage.Run(0.2 + duration + 0.15);
  EXPECT_EQ(player.Fight()->GetCurGrade(), 0);
  EXPECT_EQ(label->getPosition(), ge::Vec2(500, 1000));
  stage.Run(0.1);
  EXPECT_EQ(player.Fight()->GetCurGrade(), 25);
  ASSERT_EQ(owner.ends.size(), 1u);
  EXPECT_NEAR(owner.ends[0].at, 0.2 + duration + 0.2, 0.04);
  EXPECT_EQ(owner.ends[0].data, kData);
  // Removed with its action.
  fly->Release();
  EXPECT_EQ(label->getParent(), nullptr);
}

TEST(TyActionTest, ReleasingAHalfRunSerialReleasesEveryChild) {
  int releases = 0;
  EndRecorder owner;
  CTySerial* serial = new CTySerial();
  ManualAction* first = new ManualAction(&releases);
  ManualAction* second = new ManualAction(&releases);
  ManualAction* third = new ManualAction(&releases);
  serial->PushBack(first);
  serial->PushBack(second);
  serial->PushBack(third);
  serial->SetNoticeHandler(&owner);
  serial->OnExecute(kData);
  EXPECT_TRUE(first->started);
  // The second child starts inside this call and receives the same data, with no frame in between.
  first->End();
  EXPECT_TRUE(second->started);
  EXPECT_EQ(second->data, kData);
  EXPECT_FALSE(third->started);
  // At this point one child has ended, one is running and one was never started. The serial owns
  // them all the same and releases each once, without telling its owner of an end.
  serial->Release();
  EXPECT_EQ(releases, 3);
  EXPECT_TRUE(owner.ends.empty());
}

TEST(TyActionTest, ReleasedDelaysAndSoundsNeverCallBack) {
  Stage stage;
  EndRecorder owner(&stage);
  CTySerial* serial = new CTySerial();
  serial->PushBack(CTyDelayTime::create(0.5f));
  serial->PushBack(CTyDelayTime::create(0.5f));
  serial->SetNoticeHandler(&owner);
  serial->OnExecute(kData);
  CAudioEffectAction* sound = CAudioEffectAction::create("boom", stage.Layer(), 0.3f);
  sound->SetNoticeHandler(&owner);
  sound->OnExecute(kData);
  // After 0.2 s the first delay and the sound, due at 0.5 s and 0.3 s, are both still pending.
  stage.Run(0.2);
  serial->Release();
  sound->Release();
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 0u);
  // Runs well past the times at which the sound and both delays would have ended, so a callback
  // left behind would show.
  stage.Run(1.5);
  EXPECT_TRUE(owner.ends.empty());
  EXPECT_EQ(stage.CountEffect("boom"), 0u);
}

}  // namespace
