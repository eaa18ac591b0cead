// Eases: wrappers that bend the progress of an interval action, so a move starts slowly,
// overshoots and settles, or bounces.
//
// An ease owns (retains) the action it wraps and drives it through update(t) with the
// bent progress; the wrapped action must therefore follow update(t) (every action of
// Actions.h does; a sequence or a spawn does not and is not eased). Every curve starts
// at exactly 0 and ends at exactly 1, so the wrapped action still lands on its end value.
// The curves are the usual published easing equations.
#pragma once

#include "engine/Action.h"

namespace ge {

// The easing curves, progress in 0..1 to bent progress.
namespace tweenfunc {
float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);
float backEaseIn(float t);
float backEaseOut(float t);
float bounceEaseIn(float t);
float bounceEaseOut(float t);
}  // namespace tweenfunc

class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  // False (and a report) for a null action.
  bool initWithAction(ActionInterval* action);
  virtual float ease(float t) const = 0;
  ActionInterval* inner_ = nullptr;  // retained
};

// Declares one ease class: create(action) answers an autoreleased ease, or null (and a
// report) for a null action.
#define GE_DECLARE_EASE(Name)                    \
  class Name : public ActionEase {               \
   public:                                       \
    static Name* create(ActionInterval* action); \
    Name* clone() const override;                \
                                                 \
   protected:                                    \
    float ease(float t) const override;          \
  };

// Starts slowly and speeds up along a quarter sine.
GE_DECLARE_EASE(EaseSineIn)
// Starts fast and slows down along a quarter sine.
GE_DECLARE_EASE(EaseSineOut)
// Slow, fast, slow along half a sine.
GE_DECLARE_EASE(EaseSineInOut)
// Pulls back a little before it goes.
GE_DECLARE_EASE(EaseBackIn)
// Overshoots the end a little and settles back onto it.
GE_DECLARE_EASE(EaseBackOut)
// Bounces off the start, growing, before it leaves.
GE_DECLARE_EASE(EaseBounceIn)
// Arrives and bounces on the end, shrinking.
GE_DECLARE_EASE(EaseBounceOut)

#undef GE_DECLARE_EASE

}  // namespace ge
