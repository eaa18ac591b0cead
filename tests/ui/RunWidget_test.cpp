// Running numbers: the steps of a count, its arrival, the pop of the label, the thousands
// separator, and what happens without a label.
#include "ui/RunWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "engine/Label.h"
#include "engine/ui/Text.h"

namespace {

class RunWidgetTest : public ui_test::UITest {
 protected:
  void SetUp() override {
    ui_test::UITest::SetUp();
    label = ge::ui::TextBMFont::create("", "font.fnt");
    scene->addChild(label);
    number.SetChangeCallback([this](int32_t v) { changes.push_back(v); });
    number.SetFinishCallback([this] { finishes.push_back(frames); });
  }
  // Frames until the count has arrived and let go of the frame listener (at most 200).
  void RunOut() {
    for (int i = 0; i < 200 && number.IsRunning(); ++i) Frame();
  }
  // How many of the recorded changes moved by `step` from the one before.
  static int StepsOf(const std::vector<int32_t>& v, int32_t from, int32_t step) {
    int n = 0;
    for (size_t i = 0; i < v.size(); ++i) n += (v[i] - (i ? v[i - 1] : from)) == step;
    return n;
  }

  ge::ui::TextBMFont* label = nullptr;
  CRunTextBMFont number;
  std::vector<int32_t> changes;
  std::vector<int> finishes;  // the frame of each on-finish call
};

TEST_F(RunWidgetTest, ACountStepsAFiftiethOfTheWayAndLandsExactly) {
  struct Case {
    int32_t from, to;
    int32_t step;
    int stepsOfStep;  // changes that moved by a whole step
    size_t changes;   // all changes until the value arrived
    const char* shown;
  };
  const Case kCases[] = {
      {0, 30, 1, 30, 30, "30"},        // 30 / 50 truncates to 0: one a frame
      {0, 1000, 20, 50, 50, "1,000"},  // a fiftieth of the way
      {0, 1010, 20, 50, 51, "1,010"},  // 50 steps reach 1000; the last 10 land at once
      {120, 100, -1, 20, 20, "100"},   // down by one
      {0, -7, -1, 7, 7, "-7"},         // the sign is kept in front
      {5, 5, 0, 0, 0, "5"},            // nothing to count
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    number.BindLabel(label);
    number.RunToValue(c.from);
    RunOut();
    changes.clear();
    finishes.clear();

    number.RunToValue(c.to);
    if (c.from != c.to) {
      EXPECT_EQ(number.GetStep(), c.step);
    }
    const int start = frames;
    RunOut();
    EXPECT_EQ(changes.size(), c.changes);
    EXPECT_EQ(StepsOf(changes, c.from, c.step), c.stepsOfStep);
    if (!changes.empty()) {
      EXPECT_EQ(changes.back(), c.to);
    }
    EXPECT_EQ(number.GetCurValue(), c.to);
    EXPECT_EQ(label->getString(), c.shown);
    if (c.from != c.to) {
      // One change a frame; the arrival is seen the frame after the last change.
      ASSERT_EQ(finishes.size(), 1u);
      EXPECT_EQ(finishes[0], start + static_cast<int>(c.changes) + 1);
    } else {
      EXPECT_TRUE(finishes.empty());
    }
    EXPECT_FALSE(number.IsRunning());
  }
}

TEST_F(RunWidgetTest, BindingShowsZeroAndTheLabelPopsWhileCounting) {
  label->setScale(2);
  label->setString("junk");
  number.BindLabel(label);
  EXPECT_EQ(label->getString(), "0");
  EXPECT_EQ(changes, (std::vector<int32_t>{0}));
  EXPECT_FLOAT_EQ(number.GetRestScale(), 2);

  number.RunToValue(100);
  EXPECT_TRUE(number.IsRunning());
  Frames(10);  // the pop takes 0.1 s
  EXPECT_NEAR(label->getScale(), 2.15f, 1e-4);
  RunOut();
  Frames(10);
  EXPECT_NEAR(label->getScale(), 2, 1e-4);

  // A new value during a count goes on from where the count is, with a new step.
  changes.clear();
  number.RunToValue(1100);
  Frames(10);
  ASSERT_EQ(number.GetCurValue(), 300);  // 20 a frame
  number.RunToValue(0);
  EXPECT_EQ(number.GetStep(), -6);
  RunOut();
  EXPECT_EQ(number.GetCurValue(), 0);
  EXPECT_EQ(label->getString(), "0");
}

TEST_F(RunWidgetTest, TheSameValueAgainStartsNothing) {
  number.BindLabel(label);
  number.RunToValue(0);
  EXPECT_FALSE(number.IsRunning());
  EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
  Frames(3);
  EXPECT_TRUE(finishes.empty());
  EXPECT_EQ(changes, (std::vector<int32_t>{0}));
}

TEST_F(RunWidgetTest, WithoutALabelNothingHappens) {
  number.RunToValue(50);
  EXPECT_FALSE(number.IsRunning());
  EXPECT_EQ(number.GetTargetValue(), 0);
  number.OnEngineCallBack(ui_test::kFrame);
  number.UpdateView();
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(finishes.empty());

  // Unbinding freezes a count where it is.
  number.BindLabel(label);
  number.RunToValue(1000);
  Frames(5);
  number.UnBindLabel();
  EXPECT_FALSE(number.IsRunning());
  const std::string shown = label->getString();
  Frames(5);
  EXPECT_EQ(label->getString(), shown);
  EXPECT_EQ(number.GetLabel(), nullptr);
}

TEST_F(RunWidgetTest, ACountEndsWithItsWidget) {
  const size_t before = hub->FrameListener()->GetHandlerCount();
  {
    CRunTextBMFont counting;
    counting.BindLabel(label);
    counting.RunToValue(500);
    Frame();
    EXPECT_EQ(hub->FrameListener()->GetHandlerCount(), before + 1);
  }
  Frames(3);  // the listener never calls the widget that went
  EXPECT_EQ(hub->FrameListener()->GetHandlerCount(), before);

  // A plain bitmap-font label works as well as a text widget.
  ge::Label* plain = ge::Label::createWithBMFont("font.fnt", "");
  scene->addChild(plain);
  number.BindLabel(plain);
  number.RunToValue(2500);
  RunOut();
  EXPECT_EQ(plain->getString(), "2,500");
}

TEST(RunWidgetFormat, ThousandsAreSeparatedByCommas) {
  struct Case {
    int64_t value;
    const char* text;
  };
  const Case kCases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1050, "1,050"},
      {12345, "12,345"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {std::numeric_limits<int32_t>::max(), "2,147,483,647"},
      {-1234, "-1,234"},
      {-123, "-123"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : kCases) EXPECT_EQ(CRunWidget::FormatThousands(c.value), c.text) << c.value;
}

TEST(RunWidgetFormat, AWindowsTextGetsItsNumberGrouped) {
  struct Case {
    const char* format;
    int64_t value;
    const char* text;
  };
  const Case kCases[] = {
      {"Target Score : %d", 2200, "Target Score : 2,200"},
      {"Best Score:%d", 2605, "Best Score:2,605"},
      {"Current Score : %d", 999, "Current Score : 999"},
      {"%d", 1000000, "1,000,000"},
      {"%d", -1050, "-1,050"},
      {"%d%%", 1000, "1,000%"},           // a percent sign written as the format writes it
      {"%d of %d", 1000, "1,000 of %d"},  // one number: a second "%d" stays as it is
      {"no number", 1000, "no number"},
      {"trailing %", 5, "trailing %"},
      {"", 5, ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(CRunWidget::FormatThousands(c.format, c.value), c.text) << c.format;
  EXPECT_EQ(CRunWidget::FormatThousands(static_cast<const char*>(nullptr), 5), "");
}

}  // namespace
