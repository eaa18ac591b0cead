// The interval actions and the two repeats (engine/Actions.h).
//
// Index of this file:
// [SECTION] MoveBy
// [SECTION] MoveTo
// [SECTION] JumpBy
// [SECTION] JumpTo
// [SECTION] ScaleTo
// [SECTION] RotateTo
// [SECTION] RotateBy
// [SECTION] FadeTo, FadeIn, FadeOut
// [SECTION] TintTo
// [SECTION] Blink
// [SECTION] Repeat
// [SECTION] RepeatForever

#include "engine/Actions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Node.h"

namespace ge {
namespace {

// The same allowance ActionInterval uses: accumulated float time may fall this much
// short of a duration and still count as there.
constexpr float kTimeEpsilon = 1e-5f;

// A huge frame against a tiny round would spin for a long time; past this many rounds
// in one frame the rest of the frame's time is dropped.
constexpr int kMaxRoundsPerStep = 1000;

template <typename T>
T* autoreleased(T* action) {
  action->autorelease();
  return action;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
  return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, v))));
}

}  // namespace

// [SECTION] MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(duration);
  a->delta_ = delta;
  return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever moved the node since the last update (another move, the game) shifts the
  // path, so concurrent moves add up instead of fighting.
  Vec2 current = target_->getPosition();
  start_ = start_ + (current - previous_);
  Vec2 next = t == 1.0f ? start_ + delta_ : start_ + delta_ * t;
  target_->setPosition(next);
  previous_ = next;
}

MoveBy* MoveBy::clone() const {
  return create(duration_, delta_);
}

// [SECTION] MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new MoveTo();
  a->initWithDuration(duration);
  a->end_ = position;
  return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (!target_) return;
  // Eases may overshoot (t above 1 mid-way); only the real end lands on the target.
  target_->setPosition(t == 1.0f ? end_ : start_ + (end_ - start_) * t);
}

MoveTo* MoveTo::clone() const {
  return create(duration_, end_);
}

// [SECTION] JumpBy

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  auto* a = new JumpBy();
  a->initWithDuration(duration);
  a->delta_ = delta;
  a->height_ = height;
  a->jumps_ = std::max(0, jumps);
  return autoreleased(a);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

Vec2 JumpBy::offsetAt(float t) const {
  if (t == 1.0f) return delta_;
  // Each hop is a parabola over its share of the time, 0 at both ends and `height` at
  // its middle, laid over the straight line.
  float hops = t * static_cast<float>(jumps_);
  float frac = hops - std::floor(hops);
  float lift = height_ * 4.0f * frac * (1.0f - frac);
  return {delta_.x * t, delta_.y * t + lift};
}

void JumpBy::update(float t) {
  if (!target_) return;
  Vec2 current = target_->getPosition();
  start_ = start_ + (current - previous_);
  Vec2 next = start_ + offsetAt(t);
  target_->setPosition(next);
  previous_ = next;
}

JumpBy* JumpBy::clone() const {
  return create(duration_, delta_, height_, jumps_);
}

// [SECTION] JumpTo

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
  auto* a = new JumpTo();
  a->initWithDuration(duration);
  a->end_ = position;
  a->height_ = height;
  a->jumps_ = std::max(0, jumps);
  return autoreleased(a);
}

void JumpTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void JumpTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setPosition(end_);
    return;
  }
  Vec2 delta = end_ - start_;
  float hops = t * static_cast<float>(jumps_);
  float frac = hops - std::floor(hops);
  float lift = height_ * 4.0f * frac * (1.0f - frac);
  target_->setPosition({start_.x + delta.x * t, start_.y + delta.y * t + lift});
}

JumpTo* JumpTo::clone() const {
  return create(duration_, end_, height_, jumps_);
}

// [SECTION] ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) {
  return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleTo();
  a->initWithDuration(duration);
  a->endX_ = scaleX;
  a->endY_ = scaleY;
  return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setScale(endX_, endY_);
    return;
  }
  target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const {
  return create(duration_, endX_, endY_);
}

// [SECTION] RotateTo

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(duration);
  a->end_ = degrees;
  return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = std::fmod(target->getRotation(), 360.0f);
  diff_ = std::fmod(end_ - start_, 360.0f);
  if (diff_ > 180.0f) diff_ -= 360.0f;
  if (diff_ < -180.0f) diff_ += 360.0f;
}

void RotateTo::update(float t) {
  if (!target_) return;
  // start_ + diff_ shows the same angle as end_; the end sets end_ itself so that the
  // rotation reads what was asked for.
  target_->setRotation(t == 1.0f ? end_ : start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const {
  return create(duration_, end_);
}

// [SECTION] RotateBy

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new RotateBy();
  a->initWithDuration(duration);
  a->delta_ = degrees;
  return autoreleased(a);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  target_->setRotation(t == 1.0f ? start_ + delta_ : start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const {
  return create(duration_, delta_);
}

// [SECTION] FadeTo, FadeIn, FadeOut

void FadeTo::initFade(float duration, uint8_t opacity) {
  initWithDuration(duration);
  end_ = opacity;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initFade(duration, opacity);
  return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  target_->setOpacity(t == 1.0f ? end_ : lerpByte(start_, end_, t));
}

FadeTo* FadeTo::clone() const {
  return create(duration_, end_);
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->initFade(duration, 255);
  return autoreleased(a);
}

FadeIn* FadeIn::clone() const {
  return create(duration_);
}

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->initFade(duration, 0);
  return autoreleased(a);
}

FadeOut* FadeOut::clone() const {
  return create(duration_);
}

// [SECTION] TintTo

TintTo* TintTo::create(float duration, const Color3B& color) {
  auto* a = new TintTo();
  a->initWithDuration(duration);
  a->end_ = color;
  return autoreleased(a);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return create(duration, Color3B(r, g, b));
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setColor(end_);
    return;
  }
  target_->setColor(
      Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)));
}

TintTo* TintTo::clone() const {
  return create(duration_, end_);
}

// [SECTION] Blink

Blink* Blink::create(float duration, int times) {
  auto* a = new Blink();
  a->initWithDuration(duration);
  a->times_ = std::max(0, times);
  return autoreleased(a);
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_) return;
  if (t >= 1.0f || times_ == 0) {
    target_->setVisible(originalVisible_);
    return;
  }
  float blinks = t * static_cast<float>(times_);
  float frac = blinks - std::floor(blinks);
  target_->setVisible(frac >= 0.5f ? originalVisible_ : !originalVisible_);
}

void Blink::stop() {
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

Blink* Blink::clone() const {
  return create(duration_, times_);
}

// [SECTION] Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    logError("Repeat::create: no action to repeat");
    return nullptr;
  }
  auto* a = new Repeat();
  action->retain();
  a->inner_ = action;
  a->times_ = times;
  a->initWithDuration(action->getDuration() * static_cast<float>(times));
  return autoreleased(a);
}

Repeat::~Repeat() {
  inner_->release();
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  rounds_ = 0;
  innerRunning_ = false;
  if (times_ == 0) {
    done_ = true;
    return;
  }
  inner_->startWithTarget(target);
  innerRunning_ = true;
}

void Repeat::stop() {
  if (innerRunning_) {
    innerRunning_ = false;
    inner_->stop();
  }
  ActionInterval::stop();
}

void Repeat::step(float dt) {
  firstTick_ = false;
  elapsed_ += dt;
  if (done_ || !innerRunning_) return;
  float remaining = dt;
  for (;;) {
    inner_->step(remaining);
    if (!target_) return;  // the round stopped this repeat (its node was cleaned up)
    if (!inner_->isDone()) {
      // Float time may leave the last round a hair short when the whole is due.
      if (rounds_ + 1 == times_ && elapsed_ + kTimeEpsilon >= duration_ && duration_ > 0) {
        inner_->step(inner_->timeLeft());
        if (!target_) return;
        if (!inner_->isDone()) return;
      } else {
        return;
      }
    }
    remaining = inner_->overrun();
    innerRunning_ = false;
    inner_->stop();
    ++rounds_;
    if (rounds_ >= times_) {
      done_ = true;
      return;
    }
    if (!target_) return;
    inner_->startWithTarget(target_);
    innerRunning_ = true;
    // Instant rounds take no time, so all of them happen now; a timed round that ended
    // exactly on the frame waits for the next frame.
    if (inner_->getDuration() > 0 && remaining <= 0) return;
  }
}

Repeat* Repeat::clone() const {
  return create(inner_->clone(), times_);
}

// [SECTION] RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) {
    logError("RepeatForever::create: no action to repeat");
    return nullptr;
  }
  auto* a = new RepeatForever();
  action->retain();
  a->inner_ = action;
  a->initWithDuration(std::numeric_limits<float>::infinity());
  return autoreleased(a);
}

RepeatForever::~RepeatForever() {
  inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void RepeatForever::step(float dt) {
  firstTick_ = false;
  elapsed_ += dt;
  if (!target_) return;
  inner_->step(dt);
  for (int rounds = 0; target_ && inner_->isDone();) {
    float over = inner_->overrun();
    inner_->stop();
    inner_->startWithTarget(target_);
    // A round without duration runs once a frame; otherwise the time past the end of
    // this round starts the next.
    if (inner_->getDuration() <= 0 || over <= 0) return;
    if (++rounds >= kMaxRoundsPerStep) return;
    inner_->step(over);
  }
}

RepeatForever* RepeatForever::clone() const {
  return create(inner_->clone());
}

}  // namespace ge
