// Actions: timed changes run on nodes by the action manager, stepped by the frame's delta.
//
// An action is started on a target node, stepped every frame until it is done, then
// stopped and dropped. Durations are in seconds. Finite actions can be composed
// (sequence, spawn); instant actions finish in the frame they start.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/NodeMemory.h"
#include "engine/Ref.h"

namespace ge {

class Node;

class Action : public Ref {
 public:
  // Actions are read by the frame for every animated node: they are kept close together
  // (NodeMemory.h).
  static void* operator new(std::size_t size) { return nodememory::allocateSmall(size); }
  static void operator delete(void* p, std::size_t size) noexcept { nodememory::releaseSmall(p, size); }
  static constexpr int INVALID_TAG = -1;

  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual bool isDone() const;
  // Advances by dt seconds.
  virtual void step(float dt);
  // Sets the progress, 0 to 1.
  virtual void update(float t);
  // A fresh copy, not started.
  virtual Action* clone() const = 0;

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  // The time still to run, and the time run past the end: both 0 for an instant action.
  // A sequence asks them of its current step every frame, so they are virtual, not found
  // out by casting.
  virtual float timeLeft() const { return 0; }
  virtual float overrun() const { return 0; }
  FiniteTimeAction* clone() const override = 0;

 protected:
  float duration_ = 0;
};

// An action spread over a duration; subclasses implement update(t) for t in [0, 1].
class ActionInterval : public FiniteTimeAction {
 public:
  bool isDone() const override;
  void step(float dt) override;
  void startWithTarget(Node* target) override;
  float getElapsed() const { return elapsed_; }
  float timeLeft() const final { return duration_ > elapsed_ ? duration_ - elapsed_ : 0.0f; }
  float overrun() const final { return elapsed_ > duration_ ? elapsed_ - duration_ : 0.0f; }
  ActionInterval* clone() const override = 0;

 protected:
  bool initWithDuration(float d);
  float elapsed_ = 0;
  bool firstTick_ = true;
  bool done_ = false;
};

// An action that happens at once, in the frame it is started.
class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void step(float dt) override;
  void startWithTarget(Node* target) override;
  ActionInstant* clone() const override = 0;

 protected:
  bool done_ = false;
};

// Waits for a duration and does nothing else.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float d);
  void update(float t) override {}
  DelayTime* clone() const override;
};

// Calls a function (held by value).
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> func);
  void update(float t) override;
  CallFunc* clone() const override;

 private:
  std::function<void()> func_;
};

// Removes its target from the parent (with cleanup).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  void update(float t) override;
  RemoveSelf* clone() const override;
};

// The steps of a sequence or a spawn, fixed when it is made and retained by it: up to
// three in the action itself, which the frame reads anyway, more in a block of their own.
class ActionSteps {
 public:
  ActionSteps() = default;
  ActionSteps(const ActionSteps&) = delete;
  ActionSteps& operator=(const ActionSteps&) = delete;
  ~ActionSteps();
  // Takes the actions that are not null, in order, and retains them; once, as the
  // sequence or spawn is made.
  void assign(const std::vector<FiniteTimeAction*>& actions);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  FiniteTimeAction* operator[](size_t i) const { return data()[i]; }
  FiniteTimeAction* const* begin() const { return data(); }
  FiniteTimeAction* const* end() const { return data() + size_; }

 private:
  FiniteTimeAction* const* data() const { return more_ ? more_ : inline_; }
  static constexpr size_t kInline = 3;
  FiniteTimeAction* inline_[kInline] = {};
  FiniteTimeAction** more_ = nullptr;
  uint32_t size_ = 0;
};

// Runs actions one after another.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  template <typename... A>
  static Sequence* create(FiniteTimeAction* first, A*... rest) {
    return create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float t) override;
  Sequence* clone() const override;

 private:
  ActionSteps actions_;
  uint32_t current_ = 0;
  bool currentStarted_ = false;
};

// Runs actions side by side; done when the longest is done.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  template <typename... A>
  static Spawn* create(FiniteTimeAction* first, A*... rest) {
    return create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float t) override {}
  Spawn* clone() const override;

 private:
  bool finished(size_t i) const { return i < 64 ? (finished_ >> i & 1) != 0 : (*finishedMore_)[i - 64]; }
  void setFinished(size_t i);

  ActionSteps actions_;
  // Which actions are over: a bit each in the spawn itself, which the frame reads anyway,
  // and past the 64th in a list of their own.
  uint64_t finished_ = 0;
  std::unique_ptr<std::vector<bool>> finishedMore_;
};

// Runs the actions of every node. Actions added or removed while it steps take effect
// without disturbing the walk.
//
// Targets are indexed, so finding, pausing or clearing one node's actions costs the same
// however many nodes are animated: a frame that bursts a whole board of stars stays linear.
class ActionManager : public Ref {
 public:
  ActionManager();
  ~ActionManager() override;

  void addAction(Action* action, Node* target, bool paused);
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void removeAllActions();
  // True when some target that is not paused has an action: the next frame has work.
  bool hasActiveActions() const;

  void update(float dt);

 private:
  // A node's actions in the order they were run: the first in the element itself, as most
  // nodes run one at a time and the frame reads it for each, the others in a list.
  class ActionSlots {
   public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Action*& operator[](size_t i) { return i == 0 ? first_ : more_[i - 1]; }
    Action* operator[](size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
    void push_back(Action* a);
    // Closes the gaps the removed actions left, keeping the order.
    void removeNulls();

   private:
    Action* first_ = nullptr;
    std::vector<Action*, nodememory::ListAllocator<Action*>> more_;
    size_t count_ = 0;
  };
  struct Element {
    static void* operator new(std::size_t size) { return nodememory::allocateSmall(size); }
    static void operator delete(void* p, std::size_t size) noexcept { nodememory::releaseSmall(p, size); }
    Node* target = nullptr;
    ActionSlots actions;  // retained; null marks a removed one during a walk
    uint32_t live = 0;    // actions that are not null
    bool paused = false;
    bool dead = false;  // no actions left; forgotten at the next compact
  };
  Element* find(const Node* target) const;
  void drop(Element* e, size_t index);
  void compact();

  // Elements in the order their targets first got an action (the order they are stepped).
  std::vector<Element*> elements_;
  std::unordered_map<const Node*, Element*> byTarget_;
  size_t activeTargets_ = 0;  // elements with actions that are not paused
  bool needsCompact_ = false;
  bool updating_ = false;
};

}  // namespace ge
