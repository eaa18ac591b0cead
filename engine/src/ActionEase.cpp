/*
 * Reshapes the progress of a wrapped interval action: each update passes its time fraction through
 * a curve and hands the result to the inner action's update. The curves are plain functions from
 * 0..1 to progress, and a macro generates one class per curve, with create, clone and ease. The
 * wrapper holds a reference to the inner action and starts and stops it along with itself.
 */
#include "engine/ActionEase.h"

#include <cmath>

#include "engine/Log.h"

namespace ge {
namespace tweenfunc {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// The usual overshoot of the back curves: about 10 % past the end.
constexpr float kBackOvershoot = 1.70158f;

// Every curve is pinned to exactly 0 and 1 at its ends, so float rounding in a formula
// never keeps an action from landing on its end value.
template <typename F>
float pinned(float t, F curve) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return curve(t);
}

}  // namespace

float sineEaseIn(float t) {
  return pinned(t, [](float x) { return 1.0f - std::cos(x * kPi / 2.0f); });
}

float sineEaseOut(float t) {
  return pinned(t, [](float x) { return std::sin(x * kPi / 2.0f); });
}

float sineEaseInOut(float t) {
  return pinned(t, [](float x) { return -0.5f * (std::cos(kPi * x) - 1.0f); });
}

float backEaseIn(float t) {
  // Dips below 0 before rising: at x = 0.5 this gives 0.25 * (1.35079 - 1.70158), about -0.088.
  return pinned(t, [](float x) { return x * x * ((kBackOvershoot + 1.0f) * x - kBackOvershoot); });
}

float backEaseOut(float t) {
  return pinned(t, [](float x) {
    x -= 1.0f;
    return x * x * ((kBackOvershoot + 1.0f) * x + kBackOvershoot) + 1.0f;
  });
}

float bounceEaseOut(float t) {
  return pinned(t, [](float x) {
    // Four parabolic arcs, each lower than the last.
    if (x < 1.0f / 2.75f) return 7.5625f * x * x;
    if (x < 2.0f / 2.75f) {
      // Centres the arc on its lowest point, 0.75; half a width away, 0.5 / 2.75, the square term
      // adds 0.25, so neighbouring arcs meet at 1.
      x -= 1.5f / 2.75f;
      return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
      x -= 2.25f / 2.75f;
      return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
  });
}

float bounceEaseIn(float t) {
  return pinned(t, [](float x) { return 1.0f - bounceEaseOut(1.0f - x); });
}

}  // namespace tweenfunc

// ---- ActionEase ----

ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) {
    logError("ease: no action to ease");
    return false;
  }
  // Balanced by the release in the destructor, which also runs when create deletes a wrapper whose
  // init failed.
  action->retain();
  inner_ = action;
  return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  // The eased value can leave 0..1 mid-way, but t = 1 arrives as exactly 1, which the inner
  // actions compare against to set their exact end value.
  inner_->update(ease(t));
}

// Cloning wraps a clone of the inner action, so the two wrappers share no running state.
#define GE_DEFINE_EASE(Name, curve)            \
  Name* Name::create(ActionInterval* action) { \
    auto* a = new Name();                      \
    if (!a->initWithAction(action)) {          \
      delete a;                                \
      return nullptr;                          \
    }                                          \
    a->autorelease();                          \
    return a;                                  \
  }                                            \
  Name* Name::clone() const {                  \
    return create(inner_->clone());            \
  }                                            \
  float Name::ease(float t) const {            \
    return tweenfunc::curve(t);                \
  }

GE_DEFINE_EASE(EaseSineIn, sineEaseIn)
GE_DEFINE_EASE(EaseSineOut, sineEaseOut)
GE_DEFINE_EASE(EaseSineInOut, sineEaseInOut)
GE_DEFINE_EASE(EaseBackIn, backEaseIn)
GE_DEFINE_EASE(EaseBackOut, backEaseOut)
GE_DEFINE_EASE(EaseBounceIn, bounceEaseIn)
GE_DEFINE_EASE(EaseBounceOut, bounceEaseOut)

#undef GE_DEFINE_EASE

}  // namespace ge
