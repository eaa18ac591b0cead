// The base actions, their composition and the action manager (engine/Action.h).
//
// Index of this file:
// [SECTION] Action, ActionInterval and ActionInstant
// [SECTION] DelayTime
// [SECTION] CallFunc
// [SECTION] RemoveSelf
// [SECTION] ActionSteps: the steps of a sequence or a spawn
// [SECTION] Sequence
// [SECTION] Spawn
// [SECTION] ActionManager: entries by target, adding and removing
// [SECTION] ActionManager: pausing, the sweep and the frame's step

#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

namespace ge {
namespace {
// Accumulated float time may fall a hair short of a duration; this much counts as there.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

// [SECTION] Action, ActionInterval and ActionInstant

void Action::startWithTarget(Node* target) {
  originalTarget_ = target_ = target;
}

void Action::stop() {
  // originalTarget_ stays set, so removeAction can still find the element of a stopped action.
  target_ = nullptr;
}

bool Action::isDone() const {
  return true;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
  duration_ = d < 0 ? 0 : d;
  elapsed_ = 0;
  firstTick_ = true;
  done_ = false;
  return true;
}

bool ActionInterval::isDone() const {
  return done_;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
  done_ = false;
}

void ActionInterval::step(float dt) {
  firstTick_ = false;
  elapsed_ += dt;
  // A zero duration counts as complete at once, which also avoids dividing by zero.
  float t = duration_ <= 0 ? 1.0f : std::min(1.0f, std::max(0.0f, elapsed_ / duration_));
  // With a duration of 1, an elapsed 0.999995 is within the epsilon, so update gets exactly 1 on
  // the step that sets done_.
  if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0f;
  update(t);
  done_ = elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  if (done_) return;
  // Marked before update runs, so a nested step made by the callback returns without firing again.
  done_ = true;
  update(1.0f);
}

// [SECTION] DelayTime

DelayTime* DelayTime::create(float d) {
  auto* a = new DelayTime();
  a->initWithDuration(d);
  a->autorelease();
  return a;
}

DelayTime* DelayTime::clone() const {
  return create(duration_);
}

// [SECTION] CallFunc

CallFunc* CallFunc::create(std::function<void()> func) {
  auto* a = new CallFunc();
  a->func_ = std::move(func);
  a->autorelease();
  return a;
}

void CallFunc::update(float) {
  if (func_) func_();
}

CallFunc* CallFunc::clone() const {
  return create(func_);
}

// [SECTION] RemoveSelf

RemoveSelf* RemoveSelf::create() {
  auto* a = new RemoveSelf();
  a->autorelease();
  return a;
}

void RemoveSelf::update(float) {
  // Cleaning up the node can stop the very action that is running; the step loops of Sequence,
  // Spawn and the manager are built to survive that.
  if (target_) target_->removeFromParentAndCleanup(true);
}

RemoveSelf* RemoveSelf::clone() const {
  return create();
}

// [SECTION] ActionSteps: the steps of a sequence or a spawn

ActionSteps::~ActionSteps() {
  for (FiniteTimeAction* a : *this) a->release();
  // size_ equals the count the block was allocated for, because assign counts and stores the same
  // non-null entries.
  if (more_) nodememory::releaseSmall(more_, size_ * sizeof(FiniteTimeAction*));
}

// Expects an empty list, since size_ is not reset here. Null entries are dropped, up to kInline
// pointers sit in the object itself, and each stored action is retained until the destructor.
void ActionSteps::assign(const std::vector<FiniteTimeAction*>& actions) {
  size_t count = 0;
  for (FiniteTimeAction* a : actions)
    if (a) ++count;
  FiniteTimeAction** to = inline_;
  if (count > kInline)
    to = more_ =
        static_cast<FiniteTimeAction**>(nodememory::allocateSmall(count * sizeof(FiniteTimeAction*)));
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    to[size_++] = a;
  }
}

// [SECTION] Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  s->actions_.assign(actions);
  float total = 0;
  for (FiniteTimeAction* a : s->actions_) total += a->getDuration();
  s->initWithDuration(total);
  s->autorelease();
  return s;
}

Sequence::~Sequence() = default;

// Children are not started here: step starts each one when its turn comes, so it sees the node as
// its predecessor left it. An empty sequence is done immediately.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
  if (actions_.empty()) done_ = true;
}

void Sequence::stop() {
  // Earlier children were stopped by step as they finished and later ones have not started, so the
  // current child is the one that may need stopping.
  if (current_ < actions_.size() && currentStarted_ && !actions_[current_]->isDone())
    actions_[current_]->stop();
  ActionInterval::stop();
}

void Sequence::step(float dt) {
  firstTick_ = false;
  elapsed_ += dt;
  float remaining = dt;
  // The time left over when one step finishes is handed to the next, so a chain of
  // steps keeps exact time whatever the frame length.
  while (current_ < actions_.size()) {
    FiniteTimeAction* a = actions_[current_];
    Node* target = target_;
    if (!currentStarted_) {
      a->startWithTarget(target);
      currentStarted_ = true;
    }
    // For delays of 0.1 and 0.3 and a frame of 0.25, the first takes 0.1 and finishes, and the
    // second starts in the same frame with the remaining 0.15.
    float give = std::min(a->timeLeft(), remaining);
    // The child may remove the node and with it the last other reference to this sequence. The
    // extra reference keeps the members readable until both flags are in locals; after a stop
    // nothing of the object is touched past release.
    retain();
    a->step(give);
    bool stopped = target_ == nullptr;  // the step stopped this sequence (its node was cleaned up)
    bool finished = a->isDone();
    if (finished && !stopped) a->stop();
    release();
    if (stopped) return;
    if (!finished) return;
    remaining -= give;
    ++current_;
    currentStarted_ = false;
  }
  done_ = true;
}

void Sequence::update(float) {}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return create(copies);
}

// [SECTION] Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  s->actions_.assign(actions);
  float longest = 0;
  for (FiniteTimeAction* a : s->actions_) longest = std::max(longest, a->getDuration());
  s->initWithDuration(longest);
  s->autorelease();
  return s;
}

Spawn::~Spawn() = default;

// All children start together. The first 64 finished flags are bits of finished_, cleared here;
// the vector is allocated just for larger spawns.
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_ = 0;
  if (actions_.size() > 64) finishedMore_ = std::make_unique<std::vector<bool>>(actions_.size() - 64, false);
  for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished(i)) actions_[i]->stop();
  ActionInterval::stop();
}

// Each unfinished child gets the whole dt, and the spawn is done when none is left running. With
// no children, the first step completes it.
void Spawn::step(float dt) {
  firstTick_ = false;
  elapsed_ += dt;
  bool all = true;
  retain();
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished(i)) continue;
    actions_[i]->step(dt);
    // A child's step stopped this spawn, and stop has already dealt with the unfinished children,
    // so the rest must not be stepped.
    if (target_ == nullptr) break;
    if (actions_[i]->isDone()) {
      actions_[i]->stop();
      setFinished(i);
    } else {
      all = false;
    }
  }
  bool stopped = target_ == nullptr;
  release();
  if (!stopped) done_ = all;
}

// Index 70 lands in slot 6 of the vector; shifting a 64-bit value by 64 or more would be
// undefined.
void Spawn::setFinished(size_t i) {
  if (i < 64)
    finished_ |= uint64_t{1} << i;
  else
    (*finishedMore_)[i - 64] = true;
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return create(copies);
}

// [SECTION] ActionManager: entries by target, adding and removing

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  removeAllActions();
  compact();
}

// The first action is stored inline and the rest go to more_, so a node with a single action needs
// no vector storage.
void ActionManager::ActionSlots::push_back(Action* a) {
  if (count_ > 0)
    more_.push_back(a);
  else
    first_ = a;
  ++count_;
}

// Closes the gaps in order: A, null, B becomes A, B with count_ 2 and one entry in more_. This
// shifts indices, so it must not run while update is walking the slots.
void ActionManager::ActionSlots::removeNulls() {
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i)
    if (Action* a = (*this)[i]) (*this)[kept++] = a;
  count_ = kept;
  if (kept == 0) first_ = nullptr;
  more_.resize(kept > 0 ? kept - 1 : 0);
}

ActionManager::Element* ActionManager::find(const Node* target) const {
  // The node's own counter spares the hash lookup for nodes that no manager holds.
  if (!target || target->actionManagers_ == 0) return nullptr;
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = find(target);
  if (!e) {
    e = new Element;
    e->target = target;
    // The flag applies to a new element alone; a target already known keeps its current paused
    // state.
    e->paused = paused;
    // The element holds its node alive until compact releases it.
    target->retain();
    ++target->actionManagers_;
    elements_.push_back(e);
    byTarget_.emplace(target, e);
  } else if (e->dead) {
    // Emptied earlier in this walk but not yet forgotten: it lives on with the new action.
    e->dead = false;
  }
  action->retain();
  // activeTargets_ counts unpaused elements with at least one live action; drop, pauseTarget and
  // resumeTarget keep the same balance.
  if (e->live == 0 && !e->paused) ++activeTargets_;
  ++e->live;
  e->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::drop(Element* e, size_t index) {
  Action* a = e->actions[index];
  if (!a) return;
  // The slot is emptied before stop and release run, so code they trigger cannot drop the action
  // twice. The slots keep their positions, which leaves indices held by a running walk valid.
  e->actions[index] = nullptr;
  needsCompact_ = true;
  if (--e->live == 0) {
    e->dead = true;
    if (!e->paused) --activeTargets_;
  }
  // A running action that is removed is stopped first, so it can leave its node in a
  // sound state (a blink shows the node again) and a sequence sees that it was stopped.
  if (a->getTarget()) a->stop();
  // Comes last, as it may destroy the action.
  a->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i) drop(e, i);
  if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  // An action belongs to the node it was started on; a stopped one is looked for everywhere.
  auto removeFrom = [&](Element* e) {
    for (size_t i = 0; i < e->actions.size(); ++i)
      if (e->actions[i] == action) {
        drop(e, i);
        // This may delete the element and shrink elements_, so the search has to end here without
        // touching either again.
        if (!updating_) compact();
        return true;
      }
    return false;
  };
  if (Element* e = find(action->getOriginalTarget()))
    if (removeFrom(e)) return;
  for (Element* e : elements_)
    if (removeFrom(e)) return;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Element* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i] && e->actions[i]->getTag() == tag) {
      drop(e, i);
      break;
    }
  if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Element* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i] && e->actions[i]->getTag() == tag) drop(e, i);
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Element* e = find(target);
  if (!e) return nullptr;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (Action* a = e->actions[i]; a && a->getTag() == tag) return a;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Element* e = find(target);
  return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (Element* e : elements_) n += e->live;
  return n;
}

// [SECTION] ActionManager: pausing, the sweep and the frame's step

void ActionManager::pauseTarget(Node* target) {
  Element* e = find(target);
  if (!e || e->paused) return;
  e->paused = true;
  if (e->live > 0) --activeTargets_;
}

void ActionManager::resumeTarget(Node* target) {
  Element* e = find(target);
  if (!e || !e->paused) return;
  e->paused = false;
  if (e->live > 0) ++activeTargets_;
}

bool ActionManager::hasActiveActions() const {
  return activeTargets_ > 0;
}

void ActionManager::removeAllActions() {
  for (Element* e : elements_)
    for (size_t i = 0; i < e->actions.size(); ++i) drop(e, i);
  if (!updating_) compact();
}

void ActionManager::compact() {
  if (!needsCompact_) return;
  // Cleared first, so removals triggered by the releases at the end can request a sweep of their
  // own.
  needsCompact_ = false;
  // One pass over the elements whatever was removed: removals mark, this sweeps.
  std::vector<Node*> released;
  auto keep = elements_.begin();
  for (auto it = elements_.begin(); it != elements_.end(); ++it) {
    Element* e = *it;
    if (e->live != e->actions.size()) e->actions.removeNulls();
    if (e->actions.empty()) {
      byTarget_.erase(e->target);
      // The node is still alive here thanks to the reference taken in addAction.
      --e->target->actionManagers_;
      released.push_back(e->target);
      delete e;
    } else {
      *keep++ = e;
    }
  }
  elements_.erase(keep, elements_.end());
  // Targets are released last: a node freed here may stop actions of its own children.
  for (Node* target : released) target->release();
}

void ActionManager::update(float dt) {
  updating_ = true;
  // Actions added during this walk are first stepped in the next frame.
  const size_t elementCount = elements_.size();
  for (size_t ei = 0; ei < elementCount; ++ei) {
    // Thousands of animated nodes do not fit in the cache: the element after next and the
    // next one's first action are fetched while this one steps.
    if (ei + 2 < elementCount) __builtin_prefetch(elements_[ei + 2]);
    if (ei + 1 < elementCount && !elements_[ei + 1]->actions.empty())
      __builtin_prefetch(elements_[ei + 1]->actions[0]);
    Element* e = elements_[ei];
    if (e->paused) continue;
    // Fixed before the loop, so an action that this target's own actions append to it waits for
    // the next frame.
    const size_t actionCount = e->actions.size();
    for (size_t i = 0; i < actionCount; ++i) {
      Action* a = e->actions[i];
      if (!a) continue;
      // The step may remove this action and drop the manager's reference; this one keeps it valid
      // for the checks below.
      a->retain();
      a->step(dt);
      // An emptied slot means the action was removed during its step, and drop has already handled
      // it.
      if (e->actions[i] == a && a->isDone()) {
        a->stop();
        drop(e, i);
      }
      a->release();
    }
  }
  // Has to be cleared before compact, so that removals made while nodes are released sweep at
  // once.
  updating_ = false;
  compact();
}

}  // namespace ge
