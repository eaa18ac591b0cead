// Events, their listeners and the dispatcher (engine/Event.h).
//
// Index of this file:
// [SECTION] The drawing order of the scene, and whether a node takes events
// [SECTION] Touches and the listeners' kinds
// [SECTION] EventDispatcher: adding and removing listeners
// [SECTION] EventDispatcher: the order of the listeners, and dispatch
// [SECTION] EventDispatcher: touches, one finger at a time

#include "engine/Event.h"

#include <algorithm>
#include <unordered_map>

#include "engine/EngineContext.h"
#include "engine/Node.h"

namespace ge {

// [SECTION] The drawing order of the scene, and whether a node takes events

namespace {

// Numbers every node of the running scene in drawing order (children below z 0 first,
// then the node, then the rest), so the front-most node has the highest number.
void numberNodes(const Node* node, unsigned& counter, std::unordered_map<const Node*, unsigned>& out) {
  const auto& children = node->getChildren();
  size_t i = 0;
  // The split relies on the children being sorted by local z. For childless children at z -1, 0
  // and 2, the first gets 1, the node 2 and the others 3 and 4.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    numberNodes(children[i], counter, out);
  out[node] = ++counter;
  for (; i < children.size(); ++i) numberNodes(children[i], counter, out);
}

bool isNodeActive(const Node* node) {
  // A scene-graph listener hears events only while its node is in the running scene and
  // it and its ancestors are not paused by being off-stage.
  return node && node->isRunning();
}

}  // namespace

// [SECTION] Touches and the listeners' kinds

Touch* Touch::create(int id, const Vec2& location) {
  auto* t = new Touch();
  t->id_ = id;
  t->location_ = t->previous_ = t->start_ = location;
  t->autorelease();
  return t;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 std::function<void(EventCustom*)> cb) {
  auto* l = new EventListenerCustom();
  l->eventName_ = name;
  l->callback_ = std::move(cb);
  l->autorelease();
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* l = new EventListenerKeyboard();
  l->autorelease();
  return l;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> cb) {
  auto* l = new EventListenerAcceleration();
  l->callback_ = std::move(cb);
  l->autorelease();
  return l;
}

EventDispatcher::EventDispatcher() = default;

// [SECTION] EventDispatcher: adding and removing listeners

EventDispatcher::~EventDispatcher() {
  for (EventListener* l : listeners_) {
    // Others may still hold the listener. With the flag cleared, another dispatcher will accept
    // it.
    l->registered_ = false;
    l->release();
  }
  for (auto& kv : touches_) kv.second->release();
}

void EventDispatcher::addListener(EventListener* listener) {
  listener->retain();
  listener->registered_ = true;
  listener->removed_ = false;
  // Rises with each registration and settles ties between equal priorities in sortedListeners.
  listener->order_ = ++nextOrder_;
  listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  // Priority 0 is refused because sortedListeners reads it as the mark of a scene-graph listener.
  if (!listener || listener->registered_ || fixedPriority == 0 || !listener->checkAvailable()) return;
  listener->fixedPriority_ = fixedPriority;
  listener->node_ = nullptr;
  addListener(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node || listener->registered_ || !listener->checkAvailable()) return;
  listener->fixedPriority_ = 0;
  listener->node_ = node;
  // Must stay in step with removeEventListener, which counts down again;
  // removeEventListenersForTarget skips a node that has no entry here.
  ++perNode_[node];
  addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
  EventListenerCustom* l = EventListenerCustom::create(name, std::move(callback));
  // Priority 1 places these after negative priorities and before larger positive ones, in order of
  // registration among equals.
  addEventListenerWithFixedPriority(l, 1);
  return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener) return;
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  // A listener removed earlier in a running dispatch is still in the list. Testing removed_ keeps
  // a second removal from counting its node down twice.
  if (listener->node_ && !listener->removed_) {
    auto count = perNode_.find(listener->node_);
    if (count != perNode_.end() && --count->second == 0) perNode_.erase(count);
  }
  listener->registered_ = false;
  listener->removed_ = true;
  if (dispatching_ > 0) return;  // purged after the dispatch
  listeners_.erase(it);
  listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  // Most nodes have no listener of their own: they cost no walk of the list.
  if (perNode_.count(node) != 0) {
    // Collected first, because removeEventListener may erase from listeners_ and would invalidate
    // the iterator of a loop over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
      if (l->node_ == node && !l->removed_) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
  }
  if (recursive)
    for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
  std::vector<EventListener*> doomed;
  for (EventListener* l : listeners_)
    if (l->type_ == EventListener::Type::CUSTOM &&
        static_cast<EventListenerCustom*>(l)->getEventName() == name)
      doomed.push_back(l);
  for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
  // Works on a copy for the same reason: outside a dispatch each removal shrinks listeners_.
  std::vector<EventListener*> doomed = listeners_;
  for (EventListener* l : doomed) removeEventListener(l);
}

// A listener that is marked removed but still waits for purge counts as gone.
bool EventDispatcher::hasEventListener(const EventListener* listener) const {
  for (EventListener* l : listeners_)
    if (l == listener && !l->removed_) return true;
  return false;
}

size_t EventDispatcher::listenerCount() const {
  return static_cast<size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](EventListener* l) { return !l->removed_; }));
}

// Nested dispatches call this too, but while an outer one is running the count is above 0 and
// nothing is erased.
void EventDispatcher::purge() {
  if (dispatching_ > 0) return;
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    if ((*it)->removed_) {
      EventListener* l = *it;
      // Erased before the release, so the list holds no pointer to a listener that the release may
      // free.
      it = listeners_.erase(it);
      l->release();
    } else {
      ++it;
    }
  }
}

// [SECTION] EventDispatcher: the order of the listeners, and dispatch

std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) const {
  std::vector<EventListener*> out;
  bool anySceneGraph = false;
  for (EventListener* l : listeners_) {
    if (l->type_ != type || l->removed_ || !l->enabled_) continue;
    if (l->node_) {
      if (!isNodeActive(l->node_)) continue;
      anySceneGraph = true;
    }
    out.push_back(l);
  }
  std::unordered_map<const Node*, unsigned> order;
  if (anySceneGraph) {
    unsigned counter = 0;
    if (Scene* scene = EngineContext::current().runningScene) numberNodes(scene, counter, order);
  }
  auto rank = [](const EventListener* l) {
    return l->fixedPriority_ < 0 ? 0 : (l->fixedPriority_ == 0 ? 1 : 2);
  };
  std::stable_sort(out.begin(), out.end(), [&](const EventListener* a, const EventListener* b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (ra == 1) {
      unsigned oa = order.count(a->node_) ? order.at(a->node_) : 0;
      unsigned ob = order.count(b->node_) ? order.at(b->node_) : 0;
      if (oa != ob) return oa > ob;  // front-most first
      return a->order_ > b->order_;  // on one node, the newest first
    }
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->order_ < b->order_;
  });
  return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
  if (!event || !enabled_) return;
  if (event->getType() == Event::Type::TOUCH) {
    // Only the id and location are taken from the given touch. Listeners receive the dispatcher's
    // own Touch for that id and a new EventTouch, not the caller's event.
    auto* te = static_cast<EventTouch*>(event);
    Touch* t = te->getTouch();
    if (t) dispatchTouch(te->getEventCode(), t->getId(), t->getLocation());
    return;
  }
  EventListener::Type type = EventListener::Type::CUSTOM;
  switch (event->getType()) {
    case Event::Type::CUSTOM:
      type = EventListener::Type::CUSTOM;
      break;
    case Event::Type::KEYBOARD:
      type = EventListener::Type::KEYBOARD;
      break;
    case Event::Type::ACCELERATION:
      type = EventListener::Type::ACCELERATION;
      break;
    case Event::Type::TOUCH:
      break;
  }
  ++dispatching_;
  std::vector<EventListener*> list = sortedListeners(type);
  // A handler may drop the last other reference to a listener further down the list, so each is
  // held until the loop is over.
  for (EventListener* l : list) l->retain();
  // Lets an event object that a handler stopped earlier be sent again.
  event->resetStopped();
  for (EventListener* l : list) {
    if (event->isStopped()) break;
    // The snapshot dates from the start of the dispatch; an earlier handler may since have removed
    // or disabled this listener.
    if (l->removed_ || !l->enabled_) continue;
    event->setCurrentTarget(l->node_);
    switch (event->getType()) {
      case Event::Type::CUSTOM: {
        auto* ce = static_cast<EventCustom*>(event);
        auto* cl = static_cast<EventListenerCustom*>(l);
        // The snapshot holds custom listeners of all names, so the name is matched here.
        if (cl->getEventName() == ce->getEventName()) cl->invoke(ce);
        break;
      }
      case Event::Type::KEYBOARD: {
        auto* ke = static_cast<EventKeyboard*>(event);
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        auto& cb = ke->isPressed() ? kl->onKeyPressed : kl->onKeyReleased;
        if (cb) {
          auto copy = cb;  // the handler may replace its own callback
          copy(ke->getKeyCode(), event);
        }
        break;
      }
      case Event::Type::ACCELERATION: {
        auto* ae = static_cast<EventAcceleration*>(event);
        // A fresh copy for each listener, so a change made through the pointer does not reach the
        // next one.
        Acceleration acc = ae->getAcceleration();
        static_cast<EventListenerAcceleration*>(l)->invoke(&acc, event);
        break;
      }
      case Event::Type::TOUCH:
        break;
    }
  }
  for (EventListener* l : list) l->release();
  // Must fall before purge runs, since purge does nothing while the count is above 0.
  --dispatching_;
  purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
  EventCustom e(name);
  e.setUserData(userData);
  dispatchEvent(&e);
}

// [SECTION] EventDispatcher: touches, one finger at a time

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& p) {
  dispatchTouch(EventTouch::EventCode::BEGAN, id, p);
}
void EventDispatcher::dispatchTouchMoved(int id, const Vec2& p) {
  dispatchTouch(EventTouch::EventCode::MOVED, id, p);
}
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& p) {
  dispatchTouch(EventTouch::EventCode::ENDED, id, p);
}
void EventDispatcher::dispatchTouchCancelled(int id) {
  auto it = touches_.find(id);
  // A cancel brings no position, so the last known one is used. For an unknown id the zero point
  // is harmless, as trackTouch then ends the dispatch.
  Vec2 p = it != touches_.end() ? it->second->getLocation() : Vec2();
  dispatchTouch(EventTouch::EventCode::CANCELLED, id, p);
}

// Carries out one step of a touch: trackTouch finds or creates it, offerTouch shows it to the
// listeners in order until one swallows it or stops the event, and forgetTouch drops it after its
// last step.
void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location) {
  if (!enabled_) return;
  Touch* touch = trackTouch(code, id, location);
  if (touch == nullptr) return;
  // A handler may start a nested dispatch that ends this same id and gives up the tracked
  // reference, so this call holds its own.
  touch->retain();

  ++dispatching_;
  std::vector<EventListener*> list = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
  for (EventListener* l : list) l->retain();
  EventTouch event(code, touch);
  for (EventListener* base : list) {
    auto* l = static_cast<EventListenerTouchOneByOne*>(base);
    if (l->removed_ || !l->enabled_) continue;
    event.setCurrentTarget(l->node_);
    // True means the touch was swallowed. A listener that claims without swallowing lets the ones
    // behind it see the touch as well.
    if (offerTouch(l, code, touch, event) || event.isStopped()) break;
  }
  for (EventListener* l : list) l->release();
  --dispatching_;

  if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)
    forgetTouch(id, touch);
  touch->release();
  purge();
}

Touch* EventDispatcher::trackTouch(EventTouch::EventCode code, int id, const Vec2& location) {
  auto it = touches_.find(id);
  if (code != EventTouch::EventCode::BEGAN) {
    if (it == touches_.end()) return nullptr;  // a move or end of a touch that never began
    it->second->moveTo(location);
    return it->second;
  }
  if (it != touches_.end()) {
    // A new touch with a live id: the old one was lost (for example a missed release).
    dispatchTouch(EventTouch::EventCode::CANCELLED, id, it->second->getLocation());
  }
  Touch* touch = Touch::create(id, location);
  // This reference belongs to touches_ and is given back by forgetTouch; the one from create is
  // autoreleased. An older touch with this id has already left the map through the cancel above.
  touch->retain();
  touches_[id] = touch;
  return touch;
}

bool EventDispatcher::offerTouch(EventListenerTouchOneByOne* l, EventTouch::EventCode code, Touch* touch,
                                 EventTouch& event) {
  if (code == EventTouch::EventCode::BEGAN) {
    // A listener claims the touch by answering true to its beginning.
    if (!l->onTouchBegan) return false;
    auto began = l->onTouchBegan;
    // A listener that removes itself while answering gets no claim, even if it answers true.
    if (!began(touch, &event) || l->removed_) return false;
    l->claimed_.push_back(touch);
    return l->swallow_;
  }
  // The rest of a touch goes only to the listeners that claimed it.
  auto claimed = std::find(l->claimed_.begin(), l->claimed_.end(), touch);
  if (claimed == l->claimed_.end()) return false;
  const bool swallows = l->swallow_;  // as it was when the touch arrived
  if (code == EventTouch::EventCode::MOVED) {
    if (l->onTouchMoved) {
      auto cb = l->onTouchMoved;
      cb(touch, &event);
    }
  } else {
    // The claim goes before the callback runs, because a handler may cause other changes to
    // claimed_ that would invalidate the iterator.
    l->claimed_.erase(claimed);
    auto cb = code == EventTouch::EventCode::ENDED ? l->onTouchEnded : l->onTouchCancelled;
    if (cb) cb(touch, &event);
  }
  return swallows;
}

void EventDispatcher::forgetTouch(int id, Touch* touch) {
  // Listeners that were removed while holding the touch forget it too.
  for (EventListener* base : listeners_)
    if (base->type_ == EventListener::Type::TOUCH_ONE_BY_ONE) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      // Claims are matched by pointer, so one left behind could match a later Touch created at the
      // same address.
      l->claimed_.erase(std::remove(l->claimed_.begin(), l->claimed_.end(), touch), l->claimed_.end());
    }
  auto found = touches_.find(id);
  // A handler may have begun a new touch with this id in the meantime; that one stays tracked.
  if (found != touches_.end() && found->second == touch) {
    touches_.erase(found);
    touch->release();
  }
}

}  // namespace ge
