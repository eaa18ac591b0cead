// Events and their listeners, and the dispatcher that delivers them.
//
// Listeners are ordered by priority: negative fixed priorities first (lowest first),
// then scene-graph listeners (the front-most node first), then positive fixed
// priorities (lowest first). Listeners added or removed during a dispatch take effect
// after it, so a dispatch walks a stable list.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace ge {

class Node;

// Key codes the engine reports. The device's Back key is 6.
enum class KeyCode : int {
  KEY_NONE = 0,
  KEY_BACK = 6,
  KEY_ENTER = 35,
  KEY_SPACE = 59,
  KEY_LEFT_ARROW = 26,
  KEY_RIGHT_ARROW = 27,
  KEY_UP_ARROW = 28,
  KEY_DOWN_ARROW = 29,
  KEY_F11 = 57,
  KEY_Q = 140,
  KEY_OTHER = 255,
};

class Event : public Ref {
 public:
  enum class Type { CUSTOM, KEYBOARD, TOUCH, ACCELERATION };
  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the scene-graph listener being called, if any.
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* n) { currentTarget_ = n; }
  void resetStopped() { stopped_ = false; }

 protected:
  explicit Event(Type t) : type_(t) {}
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

class EventCustom : public Event {
 public:
  explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
  const std::string& getEventName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

 private:
  std::string name_;
  void* userData_ = nullptr;
};

class EventKeyboard : public Event {
 public:
  EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
  KeyCode getKeyCode() const { return code_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode code_;
  bool pressed_;
};

// One finger on the screen, in design coordinates.
class Touch : public Ref {
 public:
  static Touch* create(int id, const Vec2& location);
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  void moveTo(const Vec2& p) {
    previous_ = location_;
    location_ = p;
  }

 private:
  Touch() = default;
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
  EventTouch(EventCode code, Touch* touch) : Event(Type::TOUCH), code_(code), touch_(touch) {}
  EventCode getEventCode() const { return code_; }
  Touch* getTouch() const { return touch_; }

 private:
  EventCode code_;
  Touch* touch_;
};

struct Acceleration {
  double x = 0, y = 0, z = 0, timestamp = 0;
};

class EventAcceleration : public Event {
 public:
  explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), acc_(acc) {}
  const Acceleration& getAcceleration() const { return acc_; }

 private:
  Acceleration acc_;
};

class EventListener : public Ref {
 public:
  enum class Type { CUSTOM, KEYBOARD, TOUCH_ONE_BY_ONE, ACCELERATION };
  Type getType() const { return type_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  int getFixedPriority() const { return fixedPriority_; }
  Node* getSceneGraphNode() const { return node_; }
  bool isRegistered() const { return registered_; }
  virtual bool checkAvailable() const = 0;

 protected:
  explicit EventListener(Type t) : type_(t) {}
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  bool removed_ = false;
  int fixedPriority_ = 0;
  Node* node_ = nullptr;
  unsigned order_ = 0;
};

class EventListenerCustom : public EventListener {
 public:
  static EventListenerCustom* create(const std::string& eventName,
                                     std::function<void(EventCustom*)> callback);
  const std::string& getEventName() const { return eventName_; }
  bool checkAvailable() const override { return static_cast<bool>(callback_); }
  void invoke(EventCustom* e) {
    if (callback_) callback_(e);
  }

 private:
  EventListenerCustom() : EventListener(Type::CUSTOM) {}
  std::string eventName_;
  std::function<void(EventCustom*)> callback_;
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
  bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

 private:
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

// A touch listener that handles one touch at a time: onTouchBegan claims the touch by
// answering true, and only the claimer hears its moves and its end.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;
  // A claimed touch is not offered to listeners behind this one.
  void setSwallowTouches(bool on) { swallow_ = on; }
  bool isSwallowTouches() const { return swallow_; }
  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
  bool swallow_ = false;
  std::vector<Touch*> claimed_;
};

class EventListenerAcceleration : public EventListener {
 public:
  static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);
  bool checkAvailable() const override { return static_cast<bool>(callback_); }
  void invoke(Acceleration* a, Event* e) {
    if (callback_) callback_(a, e);
  }

 private:
  EventListenerAcceleration() : EventListener(Type::ACCELERATION) {}
  std::function<void(Acceleration*, Event*)> callback_;
};

class EventDispatcher : public Ref {
 public:
  EventDispatcher();
  ~EventDispatcher() override;

  // Fixed priority must not be 0 (0 is the scene graph's).
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  // The listener lives as long as the node is in a running scene; it is removed with the node.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  EventListenerCustom* addCustomEventListener(const std::string& name,
                                              std::function<void(EventCustom*)> callback);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& name);
  void removeAllEventListeners();
  bool hasEventListener(const EventListener* listener) const;
  size_t listenerCount() const;

  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

  // Touch entry points (design coordinates); the dispatcher keeps the touches.
  void dispatchTouchBegan(int id, const Vec2& location);
  void dispatchTouchMoved(int id, const Vec2& location);
  void dispatchTouchEnded(int id, const Vec2& location);
  void dispatchTouchCancelled(int id);

  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

 private:
  void addListener(EventListener* listener);
  std::vector<EventListener*> sortedListeners(EventListener::Type type) const;
  void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location);
  // The steps of a touch's dispatch. The touch of that id, made for a began (cancelling a
  // live touch of the same id first) or moved to the location; null for a touch that never
  // began.
  Touch* trackTouch(EventTouch::EventCode code, int id, const Vec2& location);
  // Hands the touch to one listener; answers whether the listener swallows it.
  static bool offerTouch(EventListenerTouchOneByOne* listener, EventTouch::EventCode code, Touch* touch,
                         EventTouch& event);
  // After an end or a cancel: no listener holds the touch any more and the id is free.
  void forgetTouch(int id, Touch* touch);
  void purge();

  std::vector<EventListener*> listeners_;            // retained
  std::unordered_map<const Node*, size_t> perNode_;  // live scene-graph listeners by node
  int dispatching_ = 0;
  bool enabled_ = true;
  unsigned nextOrder_ = 0;
  std::map<int, Touch*> touches_;  // retained
};

}  // namespace ge
