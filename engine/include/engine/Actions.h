// The interval actions that change a node over time (move, jump, scale, rotate, fade,
// tint, blink) and the two repeats.
//
// Each action remembers where its node stood when it started and sets the node's
// property from the progress t (0 to 1) alone, so an ease may bend t, even past 1 and
// back, and the end value is exact: a move to (300, 400) leaves the node at exactly
// (300, 400), whatever the frame length. Every `create` answers an autoreleased action
// and `clone` a fresh, unstarted copy.
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

namespace ge {

// Moves the node by an offset. Several moves by an offset running at once add up, and
// a move made by someone else meanwhile is kept.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;

 protected:
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

// Moves the node in a straight line to a point and leaves it exactly there.
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* clone() const override;

 private:
  Vec2 end_;
  Vec2 start_;
};

// Moves the node by an offset in `jumps` hops, each rising `height` above the straight
// line at its middle. Like MoveBy, jumps running at once add up.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpBy* clone() const override;

 protected:
  // The offset from the start at progress t.
  Vec2 offsetAt(float t) const;
  Vec2 delta_;
  float height_ = 0;
  int jumps_ = 1;
  Vec2 start_;
  Vec2 previous_;
};

// Hops to a point and leaves the node exactly there.
class JumpTo : public ActionInterval {
 public:
  static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpTo* clone() const override;

 private:
  Vec2 end_;
  float height_ = 0;
  int jumps_ = 1;
  Vec2 start_;
};

// Scales the node to a uniform scale or to separate x and y scales.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;

 private:
  float endX_ = 1, endY_ = 1;
  float startX_ = 1, startY_ = 1;
};

// Turns the node to an angle (degrees, clockwise) the short way round; at the end the
// node's rotation reads exactly the angle asked for.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;

 private:
  float end_ = 0;
  float start_ = 0;
  float diff_ = 0;
};

// Turns the node by an angle (degrees, clockwise; several turns are allowed).
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;

 private:
  float delta_ = 0;
  float start_ = 0;
};

// Changes the node's opacity to a value.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;

 protected:
  void initFade(float duration, uint8_t opacity);
  uint8_t end_ = 255;
  uint8_t start_ = 255;
};

// Fades the node in to full opacity from wherever its opacity stands.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
};

// Fades the node out to opacity 0.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
};

// Changes the node's tint colour to a colour.
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, const Color3B& color);
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;

 private:
  Color3B end_;
  Color3B start_;
};

// Blinks the node `times` times over the duration: each blink hides the node for the
// first half of its slice and shows it for the second. When the blink ends or is stopped
// the node gets back the visibility it had when the blink started.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, int times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Blink* clone() const override;

 private:
  int times_ = 1;
  bool originalVisible_ = true;
};

// Runs an action `times` times in a row. The time left over when one round ends goes to
// the next round, so the whole lasts exactly times × the action's duration. A null
// action is misuse: `create` reports it and answers null.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float t) override {}
  Repeat* clone() const override;
  FiniteTimeAction* getInnerAction() const { return inner_; }

 private:
  FiniteTimeAction* inner_ = nullptr;  // retained
  unsigned times_ = 0;
  unsigned rounds_ = 0;
  bool innerRunning_ = false;
};

// Runs an interval action again and again until stopped. The time left over when a round
// ends goes to the next round, so rounds keep exact time whatever the frame length. Its
// duration is infinite: placed last in a sequence, it gets all the time that remains.
// A null action is misuse: `create` reports it and answers null.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float t) override {}
  bool isDone() const override { return false; }
  RepeatForever* clone() const override;
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  ActionInterval* inner_ = nullptr;  // retained
};

}  // namespace ge
