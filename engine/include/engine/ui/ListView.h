// A vertical list: a panel whose widget children are its items, stacked from the top
// down with a margin between them, that the player scrolls by dragging.
//
// Every widget added to the list (by code, by a copy of the item model, or as a child in
// a layout file) becomes its last item; plain nodes added to it are kept but not laid
// out. Items are placed at once whenever the list changes, aligned left, centred or
// right by the gravity. A drag inside the list scrolls it, held within its content: the
// first item can go no lower than the top edge and the last no higher than the bottom
// edge (a list whose items fit does not move). A drag that starts on a button in a row
// scrolls the list too, once the finger has moved past a small threshold; that button's
// touch then ends as canceled, so scrolling never taps a row.
//
// Like every panel, the list limits touches to its rectangle (clipping is on by default).
// The drawing is not cut at its edges, so a list is laid out where its rows may show.
// The scroll bar is a thin bar at the right edge, shown while the items do not fit.
#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace ge {
namespace ui {

class ListView : public Layout {
 public:
  enum class Gravity { LEFT, CENTER_HORIZONTAL, RIGHT };
  // How far a finger that came down on a row must move before the list takes the drag.
  static constexpr float kDragThreshold = 12;
  static constexpr float kScrollBarWidth = 6;
  static constexpr float kScrollBarInset = 4;

  static ListView* create();
  bool init() override;
  std::string getDescription() const override { return "ListView"; }

  // ---- items ----
  // The row template; pushBackDefaultItem adds a deep copy of it. The list holds the
  // model, which may also be (or have been) one of its items.
  void setItemModel(Widget* model);
  Widget* getItemModel() const { return itemModel_.get(); }
  // Adds a copy of the item model at the end and answers it; null without a model.
  Widget* pushBackDefaultItem();
  // Adds a copy of the item model at `index` (clamped to the item count); null without a model.
  Widget* insertDefaultItem(size_t index);
  void pushBackCustomItem(Widget* item);
  void insertCustomItem(Widget* item, size_t index);
  // Removes (and cleans up) one item; nothing for an index past the end.
  void removeItem(size_t index);
  void removeLastItem();
  // Removes every item; the item model stays, so rows can be added again.
  void removeAllItems();
  // The items in order (a copy of the list, so it may be walked while items change).
  std::vector<Widget*> getItems() const;
  size_t getItemCount() const;
  // The item at `index`, or null past the end.
  Widget* getItem(size_t index) const;
  // The index of an item, or -1 when it is not one.
  long getIndex(const Widget* item) const;

  // ---- layout ----
  void setItemsMargin(float margin);
  float getItemsMargin() const { return margin_; }
  void setGravity(Gravity gravity);
  Gravity getGravity() const { return gravity_; }
  // Places the items again (done by itself whenever the list changes; call it after
  // resizing an item).
  void doLayout();
  // The height of all items and margins.
  float getInnerContainerHeight() const { return contentHeight_; }

  // ---- scrolling ----
  // How far the items are scrolled up: 0 shows the first item at the top edge.
  float getScrollOffset() const { return offset_; }
  // Scrolls to an offset, held between 0 and getMaxScrollOffset.
  void setScrollOffset(float offset);
  float getMaxScrollOffset() const;
  void jumpToTop() { setScrollOffset(0); }
  void jumpToBottom() { setScrollOffset(getMaxScrollOffset()); }
  bool isDragging() const { return dragging_; }

  void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
  bool isScrollBarEnabled() const { return scrollBarEnabled_; }
  // True when the bar is drawn: enabled, and the items do not fit.
  bool isScrollBarShown() const;
  // The bar's rectangle in the list's space (empty while it is not shown).
  Rect getScrollBarRect() const;

  // ---- children ----
  // Widgets become items; see above.
  using Layout::addChild;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void setContentSize(const Size& size) override;
  void draw(DrawList& list, const AffineTransform& transform) override;

  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

  ListView();
  ~ListView() override;

 protected:
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

 private:
  // Makes a widget just added as a child an item (at the place asked for, or the last).
  void adopt(Node* child);
  // Forgets items that are no longer children (taken away behind the list's back).
  void prune() const;
  void beginTrack(Touch* touch);
  void trackMove(Touch* touch, Widget* sender);
  void endTrack(Touch* touch);
  void ensureScrollBar();

  // Children, also held here so an item removed behind the list's back is never a
  // dangling pointer.
  mutable std::vector<RefPtr<Widget>> items_;
  RefPtr<Widget> itemModel_;
  float margin_ = 0;
  Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
  float offset_ = 0;
  float contentHeight_ = 0;
  bool scrollBarEnabled_ = true;
  RefPtr<Node> scrollBar_;  // a plain child drawn above the items
  // The drag in progress: which touch, where it started and last was, and whether it
  // has become a drag.
  int touchId_ = -1;
  bool dragging_ = false;
  float startY_ = 0, lastY_ = 0;
  // Set while an item is inserted at a chosen place, so addChild does not append it.
  long insertAt_ = -1;
};

}  // namespace ui
}  // namespace ge
