/*
 * Gives a scene node touch handling, a pressed look, deep copying and lookup in its subtree. While
 * touch is enabled, a listener feeds the four onTouch methods, which test the point against the
 * widget, its visibility and the clipping ancestors, update the highlight and hand a
 * TouchEventType to fireTouchEvent. That tells the ancestors first, then the widget's own
 * callbacks. The flag tapCancelled_ links the steps of one touch: cleared when it begins, it can
 * be set by cancelPendingTap, and then the touch ends as CANCELED without a click.
 */
#include "engine/ui/Widget.h"

#include "engine/EngineContext.h"
#include "engine/ui/Layout.h"  // clipping ancestors limit where a touch may land

namespace ge {
namespace ui {

Widget::Widget() = default;

Widget::~Widget() {
  // Node's destructor drops the listeners registered for this node; the listener's
  // callbacks point at this widget, so make sure it can never call in again.
  if (touchListener_) {
    touchListener_->onTouchBegan = nullptr;
    touchListener_->onTouchMoved = nullptr;
    touchListener_->onTouchEnded = nullptr;
    touchListener_->onTouchCancelled = nullptr;
  }
}

Widget* Widget::create() {
  return createNode<Widget>();
}

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

// ---- touch ----

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  if (enabled)
    registerTouchListener();
  else
    unregisterTouchListener();
}

void Widget::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void Widget::registerTouchListener() {
  // A listener that is held but no longer registered does not count; it is replaced by a fresh one
  // below.
  if (touchListener_ && touchListener_->isRegistered()) return;
  EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
  l->setSwallowTouches(swallowTouches_);
  // The callbacks hold a bare pointer, so the widget does not keep itself alive through its own
  // listener; the destructor empties them for that reason.
  l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  touchListener_ = l;
  EngineContext::current().eventDispatcher->addEventListenerWithSceneGraphPriority(l, this);
}

void Widget::unregisterTouchListener() {
  if (!touchListener_) return;
  if (EngineContext* engine = EngineContext::peek())
    engine->eventDispatcher->removeEventListener(touchListener_.get());
  touchListener_.reset();
  // No further touch event will arrive to end a press in progress, so the highlight has to be
  // dropped here.
  setHighlighted(false);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  // Testing in the widget's own space makes the rectangle start at 0,0 whatever the anchor: with a
  // content size of 100 by 40, local (30, 20) hits and (-1, 20) misses.
  Vec2 local = convertToNodeSpace(worldPoint);
  return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
  // The walk starts at the parent, so a layout's own clipping does not limit touches on itself.
  for (const Node* p = getParent(); p; p = p->getParent()) {
    auto* layout = dynamic_cast<const Layout*>(p);
    if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
  }
  return true;
}

bool Widget::isAncestorsVisible() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

void Widget::setHighlighted(bool on) {
  if (on == highlighted_) return;
  highlighted_ = on;
  onPressStateChanged();
}

void Widget::fireTouchEvent(TouchEventType type, Touch* touch) {
  // A callback may remove this widget (a window closing itself); hold it until done.
  RefPtr<Widget> keep(this);
  if (propagateTouchEvents_) {
    // Each ancestor passes it on in turn (the default of interceptTouchEvent).
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
  }
  if (touchCallback_) {
    TouchCallback cb = touchCallback_;  // the handler may replace itself
    cb(this, type);
  }
  // The type was fixed by the caller, so a cancelPendingTap made during this ENDED comes too late
  // to stop the click. clickCallback_ is read after the touch callback has run, so a change made
  // there already counts.
  if (type == TouchEventType::ENDED && clickCallback_) {
    ClickCallback cb = clickCallback_;
    cb(this);
  }
}

// Plain nodes in between are skipped, unlike in clone and seek, which do not look below them.
Widget* Widget::getWidgetParent() const {
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* w = dynamic_cast<Widget*>(p)) return w;
  return nullptr;
}

// The sender stays the widget that was touched all the way up, and an ancestor's own
// propagateTouchEvents_ is not consulted.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::cancelPendingTap() {
  // The touch itself goes on: MOVED is still fired, but the highlight stays off until the next
  // touch begins.
  tapCancelled_ = true;
  setHighlighted(false);
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
  Vec2 p = touch->getLocation();
  if (!touchEnabled_ || !isRunning() || !isAncestorsVisible() || !hitTest(p) ||
      !isClippingParentContainsPoint(p))
    return false;
  // Must come before BEGAN is fired, or a cancel made by an ancestor during that event would be
  // lost.
  tapCancelled_ = false;
  touchBeganPosition_ = touchMovePosition_ = p;
  setHighlighted(true);
  fireTouchEvent(TouchEventType::BEGAN, touch);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
  Vec2 p = touch->getLocation();
  touchMovePosition_ = p;
  // Sliding off the widget removes the highlight and sliding back restores it, unless the tap was
  // cancelled.
  setHighlighted(!tapCancelled_ && isAncestorsVisible() && hitTest(p) && isClippingParentContainsPoint(p));
  fireTouchEvent(TouchEventType::MOVED, touch);
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
  Vec2 p = touch->getLocation();
  touchEndPosition_ = p;
  // Settled before the highlight changes and handlers run, so nothing they do can alter the
  // outcome.
  bool inside = !tapCancelled_ && touchEnabled_ && isAncestorsVisible() && hitTest(p) &&
                isClippingParentContainsPoint(p);
  setHighlighted(false);
  fireTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED, touch);
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
  touchEndPosition_ = touch->getLocation();
  setHighlighted(false);
  fireTouchEvent(TouchEventType::CANCELED, touch);
}

// ---- look ----

void Widget::setBright(bool bright) {
  if (bright == bright_) return;
  bright_ = bright;
  onPressStateChanged();
}

// ---- life cycle ----

void Widget::onEnter() {
  // A cleanup (removal from a parent) drops the node's listeners; a widget added again
  // with touch still enabled gets a new one.
  if (touchEnabled_) registerTouchListener();
  Node::onEnter();
}

void Widget::onExit() {
  setHighlighted(false);
  Node::onExit();
}

// ---- copies ----

Widget* Widget::createCloneInstance() const {
  auto* w = new Widget();
  w->init();
  return w;
}

void Widget::copyProperties(const Widget* model) {
  setName(model->getName());
  setTag(model->getTag());
  setUserData(model->getUserData());
  setLocalZOrder(model->getLocalZOrder());
  setAnchorPoint(model->getAnchorPoint());
  setContentSize(model->getContentSize());
  setPosition(model->getPosition());
  setScale(model->getScaleX(), model->getScaleY());
  setRotation(model->getRotation());
  setVisible(model->isVisible());
  setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
  setCascadeColorEnabled(model->isCascadeColorEnabled());
  setOpacity(model->getOpacity());
  setColor(model->getColor());
  setSwallowTouches(model->swallowTouches_);
  setPropagateTouchEvents(model->propagateTouchEvents_);
  setBright(model->bright_);
  setActionTag(model->actionTag_);
  touchCallback_ = model->touchCallback_;
  clickCallback_ = model->clickCallback_;
  copySpecialProperties(model);
  // Comes last, so the listener is first created with the swallow flag already copied.
  setTouchEnabled(model->touchEnabled_);
}

Widget* Widget::clone() const {
  Widget* copy = createCloneInstance();
  copy->copyProperties(this);
  for (Node* child : getChildren()) {
    auto* w = dynamic_cast<const Widget*>(child);
    // Children that are not widgets are left out of the copy, along with everything below them.
    if (!w) continue;
    Widget* c = w->clone();  // autoreleased; the parent keeps it
    copy->addChild(c, c->getLocalZOrder());
  }
  copy->autorelease();
  return copy;
}

// ---- searches ----

namespace {

// Depth first, the starting widget included: if root holds A and then X, and A holds another X,
// the one inside A is found.
template <typename Match>
Widget* seek(Widget* node, const Match& match) {
  if (!node) return nullptr;
  if (match(node)) return node;
  for (Node* child : node->getChildren()) {
    auto* w = dynamic_cast<Widget*>(child);
    if (!w) continue;
    if (Widget* found = seek(w, match)) return found;
  }
  return nullptr;
}

}  // namespace

Widget* seekWidgetByName(Widget* root, const std::string& name) {
  return seek(root, [&](Widget* w) { return w->getName() == name; });
}

Widget* seekWidgetByTag(Widget* root, int tag) {
  return seek(root, [&](Widget* w) { return w->getTag() == tag; });
}

Widget* seekActionWidgetByActionTag(Widget* root, int actionTag) {
  return seek(root, [&](Widget* w) { return w->getActionTag() == actionTag; });
}

}  // namespace ui
}  // namespace ge
