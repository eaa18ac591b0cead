// Node, Scene and Layer (engine/Node.h): the tree of nodes, their geometry and looks, their
// actions and schedules, and the walk that turns the tree into a draw list.
//
// Index of this file:
// [SECTION] Making and freeing a node
// [SECTION] Children
// [SECTION] Geometry
// [SECTION] Appearance: opacity and colour
// [SECTION] Identity: the name
// [SECTION] Actions
// [SECTION] Scheduling
// [SECTION] Life cycle: entering and leaving the scene
// [SECTION] Drawing: the walk
// [SECTION] Scene and Layer

#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Action.h"
#include "engine/DrawList.h"
#include "engine/EngineContext.h"
#include "engine/Event.h"
#include "engine/Scheduler.h"

namespace ge {
namespace {
// Shared by all nodes, so among siblings a higher number means added later; sortChildren() breaks
// ties in z with it.
unsigned g_arrivalCounter = 0;
constexpr const char* kUpdateKey = "__node_update";
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

// [SECTION] Making and freeing a node

Node::Node() = default;

Node::~Node() {
  // A node freed without cleanup must not leave schedules or listeners pointing at it.
  if (EngineContext* c = EngineContext::peek()) {
    c->scheduler->unscheduleAllForTarget(this);
    c->eventDispatcher->removeEventListenersForTarget(this);
  }
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
}

Node* Node::create() {
  return createNode<Node>();
}

bool Node::init() {
  return true;
}

// [SECTION] Children

void Node::insertChild(Node* child, int z) {
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = z;
  child->arrival_ = ++g_arrivalCounter;
  // A child that sorts last (the usual case) keeps a sorted list sorted.
  if (!children_.empty() && children_.back()->localZOrder_ > z) childrenDirty_ = true;
  children_.push_back(child);
  // Always recomputed: a child moved here from a faded or tinted parent must not keep
  // that parent's look.
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
  // Comes last, so the child's callbacks already see its parent, z order and displayed look. Both
  // callbacks run here because the parent's own have no later pass that would reach this child.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::addChild(Node* child) {
  addChild(child, child ? child->localZOrder_ : 0);
}

// A null child, the node itself or a child that already has a parent is ignored without notice; to
// move a child, remove it from its old parent first.
void Node::addChild(Node* child, int z) {
  if (!child || child->parent_ || child == this) return;
  insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
  if (!child || child->parent_ || child == this) return;
  // Set after the check, so a refused child keeps its old tag.
  child->tag_ = tag;
  insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
  if (!child || child->parent_ || child == this) return;
  child->setName(name);
  insertChild(child, z);
}

// The child exits and is cleaned up while its parent pointer is still set, and the release comes
// last because it may destroy the child. Without cleanup its actions and schedules are only paused
// by onExit(), and adding it to a running parent resumes them.
void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  children_.erase(it);
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() {
  removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  NodeList old;
  // Empties the list before any callback runs: a child that removes itself in onExit() is no
  // longer found and so not released twice, and children added meanwhile stay.
  old.swap(children_);
  for (Node* child : old) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
  }
}

void Node::removeFromParent() {
  removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  // This may drop the last reference to the node, so a caller without its own must not touch the
  // node afterwards.
  if (parent_) parent_->removeChild(this, cleanup);
}

// With duplicate tags, the first match in the list's current order wins, and that order may not be
// sorted yet. The result is not retained for the caller.
Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (Node* c : children_)
    if (c->name_ && *c->name_ == name) return c;
  return nullptr;
}

void Node::sortChildren() const {
  if (!childrenDirty_) return;
  // For example, children added as A (z 1), B (z 0), C (z 1) end up as B, A, C.
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

// Returns the live list, not a copy: adding or removing children while iterating over it
// invalidates the iteration.
const NodeList& Node::getChildren() const {
  sortChildren();
  return children_;
}

void Node::setLocalZOrder(int z) {
  if (z == localZOrder_) return;
  localZOrder_ = z;
  // Only marks the parent's list; the sort happens at the next read or walk. The arrival number
  // stays, so among equal z the node keeps its place by time of adding.
  if (parent_) parent_->childrenDirty_ = true;
}

// [SECTION] Geometry

void Node::setPosition(const Vec2& p) {
  position_ = p;
}

void Node::setAnchorPoint(const Vec2& a) {
  anchorPoint_ = a;
}

Vec2 Node::getAnchorPointInPoints() const {
  // The anchor is a fraction of the content size: (0.5, 0.5) on a 100 by 50 node gives (50, 25).
  return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& s) {
  contentSize_ = s;
}

AffineTransform Node::getNodeToParentTransform() const {
  // Scale and rotate about the anchor point, then place the anchor at the position.
  float cs = 1, sn = 0;  // most nodes are not turned: no trigonometry for them
  if (rotation_ != 0) {
    float rad = -rotation_ * kPi / 180.0f;  // clockwise on screen
    cs = std::cos(rad);
    sn = std::sin(rad);
  }
  Vec2 ap = getAnchorPointInPoints();
  AffineTransform t;
  t.a = cs * scaleX_;
  t.b = sn * scaleX_;
  t.c = -sn * scaleY_;
  t.d = cs * scaleY_;
  // Chosen so that the anchor lands exactly on the position. With size 100 by 50, anchor (0.5,
  // 0.5), scale 2, no rotation and position (200, 100), tx is 200 - 2 * 50 = 100 and ty is 100 - 2
  // * 25 = 50.
  t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
  t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor goes on the left, so the node's own transform applies first and the root's last.
  // Nothing is cached here, so each call costs one step per ancestor.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
  return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
  return getWorldToNodeTransform().apply(world);
}

// The box is in the parent's coordinates and covers only this node's content size, not its
// children. All four corners are needed because rotation or negative scale can make any of them
// the extreme: 100 by 50 turned by 90 degrees gives about 50 by 100.
Rect Node::getBoundingBox() const {
  AffineTransform t = getNodeToParentTransform();
  Vec2 p[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
               t.apply({contentSize_.width, contentSize_.height})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (auto& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// [SECTION] Appearance: opacity and colour

void Node::setOpacity(uint8_t o) {
  uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
  // The same opacity again changes nothing: the children already show this node's (an
  // animation sets every bone's opacity every frame, and this spares their pictures).
  if (o == opacity_ && displayedOpacity_ == static_cast<uint8_t>(o * parentOpacity / 255)) return;
  opacity_ = o;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is worked out as int, so it does not overflow, and the division rounds down: 128
  // under a parent showing 128 gives 16384 / 255 = 64.
  displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
  if (cascadeOpacity_)
    for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
  cascadeOpacity_ = on;
  // With cascading off, children are given 255, which leaves them showing just their own opacity.
  for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& c) {
  Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::WHITE;
  // Skips the walk down the subtree only if both the own colour and the displayed one, worked out
  // as in updateDisplayedColor(), would stay the same.
  if (c == color_ && displayedColor_ == Color3B(static_cast<uint8_t>(c.r * parentColor.r / 255),
                                                static_cast<uint8_t>(c.g * parentColor.g / 255),
                                                static_cast<uint8_t>(c.b * parentColor.b / 255)))
    return;
  color_ = c;
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& p) {
  displayedColor_ =
      Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
              static_cast<uint8_t>(color_.b * p.b / 255));
  if (cascadeColor_)
    for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
  cascadeColor_ = on;
  // White is the neutral factor: each channel is multiplied by 255 / 255, so the children show
  // their own colour.
  for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

// [SECTION] Identity: the name

void Node::setName(const std::string& name) {
  // Once made the string stays, so a reference from getName() never dangles.
  if (name_)
    *name_ = name;
  else if (!name.empty())
    name_ = std::make_unique<std::string>(name);
}

const std::string& Node::getName() const {
  // Shared by the unnamed nodes, so returning a reference is valid without making a string for
  // each.
  static const std::string kNone;
  return name_ ? *name_ : kNone;
}

// [SECTION] Actions

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  EngineContext::current().actionManager->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  EngineContext::current().actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  EngineContext::current().actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
  EngineContext::current().actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  EngineContext::current().actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return EngineContext::current().actionManager->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
  return EngineContext::current().actionManager->getNumberOfRunningActionsInTarget(this);
}

// [SECTION] Scheduling

void Node::scheduleUpdate() {
  if (updateScheduled_) return;
  updateScheduled_ = true;
  Scheduler* scheduler = EngineContext::current().scheduler;
  scheduler->schedule([this](float dt) { update(dt); }, this, 0, !running_, kUpdateKey);
  scheduler->setDueQuery(kUpdateKey, this,
                         [this] { return hasUpdateWork() ? 0.0f : std::numeric_limits<float>::infinity(); });
}

void Node::unscheduleUpdate() {
  if (!updateScheduled_) return;
  updateScheduled_ = false;
  EngineContext::current().scheduler->unschedule(kUpdateKey, this);
}

void Node::schedule(std::function<void(float)> func, float interval, const std::string& key) {
  EngineContext::current().scheduler->schedule(std::move(func), this, interval, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> func, float delay, const std::string& key) {
  EngineContext::current().scheduler->schedule(std::move(func), this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) {
  EngineContext::current().scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
  updateScheduled_ = false;
  EngineContext::current().scheduler->unscheduleAllForTarget(this);
}

void Node::pause() {
  EngineContext::current().scheduler->pauseTarget(this);
  EngineContext::current().actionManager->pauseTarget(this);
}

void Node::resume() {
  EngineContext::current().scheduler->resumeTarget(this);
  EngineContext::current().actionManager->resumeTarget(this);
}

// [SECTION] Life cycle: entering and leaving the scene

void Node::onEnter() {
  // Set before the children enter, so that a child added by one of their callbacks enters through
  // insertChild(), as the snapshot does not contain it.
  running_ = true;
  resume();
  sortChildren();
  NodeList snapshot = children_;
  // Holds every child through the loop, since a callback may remove siblings. The checks below
  // then skip those that have left or are already running.
  for (Node* c : snapshot) c->retain();
  for (Node* c : snapshot) {
    if (c->parent_ == this && !c->running_) c->onEnter();
    c->release();
  }
}

void Node::onEnterTransitionDidFinish() {
  NodeList snapshot = children_;
  for (Node* c : snapshot) c->retain();
  for (Node* c : snapshot) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
    c->release();
  }
}

void Node::onExit() {
  EngineContext::current().scheduler->pauseSchedulesOf(this);
  EngineContext::current().actionManager->pauseTarget(this);
  running_ = false;
  NodeList snapshot = children_;
  for (Node* c : snapshot) c->retain();
  for (Node* c : snapshot) {
    if (c->parent_ == this && c->running_) c->onExit();
    c->release();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  EngineContext::current().eventDispatcher->removeEventListenersForTarget(this);
  NodeList snapshot = children_;
  for (Node* c : snapshot) c->cleanup();
}

// [SECTION] Drawing: the walk

// The world transform of a node during the walk, worked out the first time a drawing
// needs it: a subtree that draws nothing (a faded-out picture and its bone) never reads
// its transform.
struct Node::WalkTransform {
  // Points into the caller's stack frame, which outlives this entry because the parent's walk is
  // still going on.
  const WalkTransform* parent;
  const Node* node;  // null for the walk's starting transform
  mutable AffineTransform transform;
  mutable bool known;

  // Recurses up to the nearest ancestor already worked out and caches each result on the way back,
  // so siblings share their parent's work. The starting transform is marked known, which ends the
  // recursion before its null parent or node is read.
  const AffineTransform& get() const {
    if (!known) {
      transform = parent->get().concat(node->getNodeToParentTransform());
      known = true;
    }
    return transform;
  }
};

bool Node::drawsNothing() const {
  return drawGate_ == DrawGate::NEVER || (drawGate_ == DrawGate::WHEN_SEEN && displayedOpacity_ == 0);
}

void Node::visit(DrawList& list, const AffineTransform& parentTransform, bool) {
  const WalkTransform start{nullptr, nullptr, parentTransform, true};
  walk(list, start);
}

void Node::walk(DrawList& list, const WalkTransform& parentWorld) {
  // Skips the whole subtree, and visitOrder_ keeps its value from an earlier walk.
  if (!visible_) return;
  const WalkTransform world{&parentWorld, this, AffineTransform(), false};
  if (children_.empty()) {
    visitOrder_ = list.nextVisitOrder();
    if (!drawsNothing()) draw(list, world.get());
    return;
  }
  // Comes before the sort and the copy, so children it adds or reorders count in this same walk.
  willWalkChildren();
  sortChildren();
  // The walk holds every child it will visit, so a child removed during the walk is
  // neither freed under it nor visited again. The held children of every level share one
  // stack, so a frame allocates nothing for the walk once it has run.
  static thread_local std::vector<Node*> held;
  // Nested walks push onto the same vector and may move its storage, so entries are reached by
  // index from base, never by a kept pointer. With 3 children at base 0, a child's walk starts at
  // base 3 and shrinks the vector back to 3 when done.
  const size_t base = held.size();
  const size_t count = children_.size();
  held.insert(held.end(), children_.begin(), children_.end());
  for (size_t k = 0; k < count; ++k) held[base + k]->retain();
  // While one child is walked, what the next one will read is fetched: a frame with
  // thousands of nodes otherwise waits on memory for each in turn.
  auto fetchNext = [&](size_t k) {
    // The child after next: its list of children.
    if (k + 2 < count) {
      const Node* later = held[base + k + 2];
      if (later->visible_ && !later->children_.empty()) __builtin_prefetch(later->children_.data());
    }
    if (k + 1 >= count) return;
    // The next child: its first child (whose address the list fetched before gives), or,
    // for a picture that draws, its transform and its drawing.
    const Node* next = held[base + k + 1];
    if (!next->visible_) return;
    if (!next->children_.empty()) {
      // Reading front() touches the child's list, which the branch above asked for one step
      // earlier. Prefetches are only hints and change no result.
      __builtin_prefetch(next->children_.front());
    } else if (!next->drawsNothing()) {
      __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(next) + 128);
    }
  };
  size_t i = 0;
  // Relies on the sort: the loop stops at the first child with z of 0 or more, and the second loop
  // carries on from there. With z values -1, 0 and 2, the node draws after the first child.
  for (; i < count && held[base + i]->localZOrder_ < 0; ++i) {
    fetchNext(i);
    if (held[base + i]->parent_ == this) held[base + i]->walk(list, world);
  }
  // Taken even if the node draws nothing, so its number still falls between those of its children
  // behind and in front.
  visitOrder_ = list.nextVisitOrder();
  if (!drawsNothing()) draw(list, world.get());
  for (; i < count; ++i) {
    fetchNext(i);
    if (held[base + i]->parent_ == this) held[base + i]->walk(list, world);
  }
  for (size_t k = 0; k < count; ++k) held[base + k]->release();
  // Back to the size found on entry, leaving the entries of the outer walks in place; the capacity
  // is kept for the next frame.
  held.resize(base);
}

// [SECTION] Scene and Layer

Scene* Scene::create() {
  return createNode<Scene>();
}

bool Scene::init() {
  setContentSize(EngineContext::current().winSize());
  setAnchorPoint({0, 0});
  return Node::init();
}

Layer* Layer::create() {
  return createNode<Layer>();
}

bool Layer::init() {
  setContentSize(EngineContext::current().winSize());
  return Node::init();
}

}  // namespace ge
