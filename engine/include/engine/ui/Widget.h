// The base of every UI widget, and the searches over widget trees.
//
// A widget is a node that can take part in touch handling: while touch is enabled it
// owns a one-by-one touch listener registered at its scene-graph priority (the
// front-most widget hears a touch first), claims touches that begin inside it and
// reports began, moved, ended and canceled to its callback. "Ended" is reported only
// when the touch is lifted inside the widget; a touch lifted outside is "canceled", so
// a player who slides off a button can still change their mind.
//
// Widgets fade and tint their children with them (cascading opacity and colour are on),
// so a window's root carries its whole tree through a fade.
#pragma once

#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace ge {
namespace ui {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Widget : public Node {
 public:
  using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
  using ClickCallback = std::function<void(Ref* sender)>;

  static Widget* create();
  bool init() override;

  // ---- touch ----
  // Registers (drops) the widget's touch listener. Off by default.
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // A claimed touch is not offered to what lies behind the widget. On by default.
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }
  // Ancestor widgets hear this widget's touches through interceptTouchEvent (a list
  // scrolls when a finger drags across one of its buttons). On by default.
  void setPropagateTouchEvents(bool on) { propagateTouchEvents_ = on; }
  bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
  // Replaces the touch callback (an empty function removes it). Held by value.
  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
  // Called after the "ended" callback, for handlers that only care about a click.
  void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

  // True when a world (design space) point lies inside the content rectangle.
  virtual bool hitTest(const Vec2& worldPoint) const;
  // True when every ancestor layout that clips contains the world point.
  bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
  // True while a claimed touch is held down inside the widget.
  bool isHighlighted() const { return highlighted_; }
  // Makes the touch this widget holds end as "canceled" wherever it is lifted, and drops
  // the pressed look. A list that starts scrolling under a finger does this to the row
  // the finger came down on, so a drag never taps a button.
  void cancelPendingTap();
  bool isTapCancelled() const { return tapCancelled_; }
  const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
  const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
  const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

  // ---- look and identity ----
  // Bright is the normal look; dimmed marks a widget that cannot be used now. Kinds with
  // a dimmed look (buttons) draw it; the flag does not block touches.
  void setBright(bool bright);
  bool isBright() const { return bright_; }
  // A number the game attaches to a widget (a list row's level, for example).
  void setActionTag(int tag) { actionTag_ = tag; }
  int getActionTag() const { return actionTag_; }
  // The kind's name as layout files write it ("Panel", "Image", ...).
  virtual std::string getDescription() const { return "Widget"; }

  // ---- copies ----
  // A fresh, independent copy of this widget and its widget children (plain nodes
  // under it are not copied), with the same callbacks. Lists fill their rows this way.
  Widget* clone() const;

  // ---- life cycle ----
  void onEnter() override;
  void onExit() override;

  // Called on the nearest ancestor widget for every touch event of a descendant (see
  // above). The default passes it on to the next ancestor widget, so a list hears the
  // touches of buttons nested anywhere in its rows; kinds that react call it on too.
  virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
  // The nearest ancestor that is a widget (plain nodes in between are skipped), or null.
  Widget* getWidgetParent() const;

  Widget();
  ~Widget() override;

 protected:
  // The listener's entry points; kinds with their own touch logic override them.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  // Called whenever bright or highlighted changes; kinds swap their look here.
  virtual void onPressStateChanged() {}

  // Cloning: a new, empty widget of the same kind (not autoreleased, one reference)...
  virtual Widget* createCloneInstance() const;
  // ...then the kind's own state copied over from `model`.
  virtual void copySpecialProperties(const Widget* model) {}

  // True when this widget and every ancestor are visible.
  bool isAncestorsVisible() const;
  void fireTouchEvent(TouchEventType type, Touch* touch);

 private:
  void registerTouchListener();
  void unregisterTouchListener();
  void setHighlighted(bool on);
  void copyProperties(const Widget* model);

  bool touchEnabled_ = false;
  bool swallowTouches_ = true;
  bool propagateTouchEvents_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  bool tapCancelled_ = false;
  int actionTag_ = 0;
  Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  RefPtr<EventListenerTouchOneByOne> touchListener_;
};

// Searches of a widget tree, depth first and pre-order: the starting widget is tested
// first, then its children in drawing order. Only widgets are matched and descended
// into: a plain node (a sprite, an armature) placed in the tree hides nothing of the
// search, nor is it found. The first match wins. Null roots give null.
Widget* seekWidgetByName(Widget* root, const std::string& name);
Widget* seekWidgetByTag(Widget* root, int tag);
Widget* seekActionWidgetByActionTag(Widget* root, int actionTag);

}  // namespace ui
}  // namespace ge
