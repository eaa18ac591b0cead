/*
 * Stacks child widgets in a vertical column from the top of its box, scrolls the column with a
 * dragged finger and shows a bar when it does not fit. Widgets added as children are also entered
 * in items_ by adopt, and that list fixes their order. Since a widget can lose its parent without
 * the list being told, prune drops stale entries before the items are read. Changes to items,
 * margin, gravity, size or offset end in doLayout, which measures the column, clamps offset_ and
 * places the items. Touches arrive from the list itself or through interceptTouchEvent, and both
 * routes feed the same tracking functions.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/DrawList.h"
#include "engine/Event.h"

namespace ge {
namespace ui {
namespace {

// Above anything a layout puts in a list.
constexpr int kScrollBarZ = std::numeric_limits<int>::max();
// The bar is never shorter than this, so it stays easy to see on a long list.
constexpr float kMinScrollBarLength = 24;
const Color4B kScrollBarColor(128, 128, 128, 160);

// Draws the scroll bar of the list it belongs to.
class ScrollBarNode : public Node {
 public:
  static ScrollBarNode* create() { return createNode<ScrollBarNode>(); }
  void draw(DrawList& list, const AffineTransform& transform) override {
    auto* owner = dynamic_cast<ListView*>(getParent());
    if (!owner || !owner->isScrollBarShown()) return;
    Color4B c = kScrollBarColor;
    // Scales the bar's own alpha by the list's opacity: 160 at opacity 128 gives 20480 / 255, cut
    // to 80.
    c.a = static_cast<uint8_t>(c.a * owner->getDisplayedOpacity() / 255);
    if (c.a == 0) return;
    list.addQuad(nullptr, transform, owner->getScrollBarRect(), Rect(0, 0, 1, 1), c, owner);
  }
};

// The absolute scale keeps a mirrored widget's extent positive: width 100 at scale -0.5 takes up
// 50.
float itemWidth(const Widget* w) {
  return w->getContentSize().width * std::fabs(w->getScaleX());
}
float itemHeight(const Widget* w) {
  return w->getContentSize().height * std::fabs(w->getScaleY());
}

}  // namespace

ListView::ListView() = default;
ListView::~ListView() = default;

ListView* ListView::create() {
  return createNode<ListView>();
}

bool ListView::init() {
  if (!Layout::init()) return false;
  setClippingEnabled(true);
  setTouchEnabled(true);
  scrollBar_ = ScrollBarNode::create();
  ensureScrollBar();
  return true;
}

void ListView::ensureScrollBar() {
  // The bar is a plain Node, not a Widget, so it never becomes an item and takes no room in the
  // column.
  if (scrollBar_ && scrollBar_->getParent() != this) Layout::addChild(scrollBar_.get(), kScrollBarZ);
}

// ---- items ----

void ListView::prune() const {
  // Belonging is judged by the parent pointer alone. Const getters call this too, so items_ has to
  // be changeable from a const method.
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [this](const RefPtr<Widget>& w) { return w->getParent() != this; }),
               items_.end());
}

// Runs after the base class has added the child, so the parent check also skips a child that was
// not accepted. Children that are not widgets stay out of the item list.
void ListView::adopt(Node* child) {
  auto* w = dynamic_cast<Widget*>(child);
  if (!w || w->getParent() != this) return;
  // A second entry for the same widget would count its height twice and reserve two slots.
  for (const RefPtr<Widget>& item : items_)
    if (item.get() == w) return;
  // A negative insertAt_ means append; otherwise insertCustomItem has left the wanted slot there.
  size_t at = insertAt_ >= 0 ? std::min(static_cast<size_t>(insertAt_), items_.size()) : items_.size();
  items_.insert(items_.begin() + static_cast<long>(at), RefPtr<Widget>(w));
  doLayout();
}

void ListView::addChild(Node* child, int localZOrder) {
  Layout::addChild(child, localZOrder);
  adopt(child);
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
  Layout::addChild(child, localZOrder, tag);
  adopt(child);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
  Layout::addChild(child, localZOrder, name);
  adopt(child);
}

// The base class must detach the child first, because prune recognises a removed item by its
// changed parent.
void ListView::removeChild(Node* child, bool cleanup) {
  RefPtr<Node> keep(child);  // the item list may hold the last reference
  Layout::removeChild(child, cleanup);
  prune();
  doLayout();
}

// The bar is a child as well and goes with the rest, so it is put back. With no items the layout
// clamps the offset to 0.
void ListView::removeAllChildren() {
  items_.clear();
  Layout::removeAllChildren();
  ensureScrollBar();
  doLayout();
}

void ListView::setItemModel(Widget* model) {
  itemModel_ = model;
}

Widget* ListView::pushBackDefaultItem() {
  return insertDefaultItem(getItemCount());
}

// Returns null when no model is set or when the clone did not end up as a child of this list.
Widget* ListView::insertDefaultItem(size_t index) {
  if (!itemModel_) return nullptr;
  Widget* item = itemModel_->clone();
  insertCustomItem(item, index);
  return item->getParent() == this ? item : nullptr;
}

void ListView::pushBackCustomItem(Widget* item) {
  insertCustomItem(item, getItemCount());
}

// Ignores null and any widget that already has a parent. The index travels to adopt through
// insertAt_, as addChild has no parameter for it; index 9 in a list of 3 becomes slot 3.
void ListView::insertCustomItem(Widget* item, size_t index) {
  if (!item || item->getParent()) return;
  prune();
  insertAt_ = static_cast<long>(std::min(index, items_.size()));
  addChild(item, item->getLocalZOrder());
  // Without this reset, later plain addChild calls would keep inserting at the old slot.
  insertAt_ = -1;
}

void ListView::removeItem(size_t index) {
  if (Widget* item = getItem(index)) removeChild(item, true);
}

void ListView::removeLastItem() {
  size_t n = getItemCount();
  if (n > 0) removeItem(n - 1);
}

void ListView::removeAllItems() {
  prune();
  std::vector<RefPtr<Widget>> old;
  // With items_ emptied up front, the base removeChild can be called directly, which avoids a
  // prune and a layout per item. The local vector keeps each widget alive while it is detached.
  old.swap(items_);
  for (const RefPtr<Widget>& item : old) Layout::removeChild(item.get(), true);
  offset_ = 0;
  doLayout();
}

std::vector<Widget*> ListView::getItems() const {
  prune();
  std::vector<Widget*> out;
  out.reserve(items_.size());
  for (const RefPtr<Widget>& w : items_) out.push_back(w.get());
  return out;
}

size_t ListView::getItemCount() const {
  prune();
  return items_.size();
}

Widget* ListView::getItem(size_t index) const {
  prune();
  return index < items_.size() ? items_[index].get() : nullptr;
}

long ListView::getIndex(const Widget* item) const {
  prune();
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<long>(i);
  return -1;
}

// ---- layout ----

void ListView::setItemsMargin(float margin) {
  margin_ = margin > 0 ? margin : 0;
  doLayout();
}

void ListView::setGravity(Gravity gravity) {
  gravity_ = gravity;
  doLayout();
}

void ListView::setContentSize(const Size& size) {
  Layout::setContentSize(size);
  doLayout();
}

// Works in coordinates where y grows upwards. With a view 200 high and three items of 100 with
// margin 10, the content is 320 and the offset runs from 0 to 120. At offset 0 the first item's
// bottom is at 100 and the second's at -10; at offset 50 both sit 50 higher.
void ListView::doLayout() {
  prune();
  contentHeight_ = 0;
  for (size_t i = 0; i < items_.size(); ++i)
    contentHeight_ += itemHeight(items_[i].get()) + (i ? margin_ : 0);
  // Clamped on every layout, since removing items or enlarging the view can shrink the range under
  // the current offset.
  offset_ = std::min(std::max(offset_, 0.0f), getMaxScrollOffset());

  const float viewW = contentSize_.width, viewH = contentSize_.height;
  float top = viewH + offset_;
  for (const RefPtr<Widget>& ref : items_) {
    Widget* item = ref.get();
    const float w = itemWidth(item), h = itemHeight(item);
    const Vec2& anchor = item->getAnchorPoint();
    float x = anchor.x * w;  // LEFT
    // Positions refer to the anchor point, so it is added back in. A width of 100 in a view of 300
    // gets x 150 with anchor 0.5 and x 100 with anchor 0, covering 100 to 200 either way.
    if (gravity_ == Gravity::CENTER_HORIZONTAL) x = viewW / 2 + (anchor.x - 0.5f) * w;
    if (gravity_ == Gravity::RIGHT) x = viewW - (1 - anchor.x) * w;
    const float bottom = top - h;
    item->setPosition(x, bottom + anchor.y * h);
    top = bottom - margin_;
  }
}

// ---- scrolling ----

float ListView::getMaxScrollOffset() const {
  return std::max(0.0f, contentHeight_ - contentSize_.height);
}

void ListView::setScrollOffset(float offset) {
  offset_ = offset;
  doLayout();  // clamps
}

bool ListView::isScrollBarShown() const {
  return scrollBarEnabled_ && getMaxScrollOffset() > 0 && contentSize_.height > 0;
}

// The isScrollBarShown check also guarantees that both divisors below are above zero.
Rect ListView::getScrollBarRect() const {
  if (!isScrollBarShown()) return Rect();
  const float viewH = contentSize_.height;
  // A view of 200 over content of 320 gives a bar of 125. Content of 4000 would give 10, which is
  // raised to 24; the outer min keeps the bar inside a view lower than that.
  const float length = std::min(viewH, std::max(kMinScrollBarLength, viewH * viewH / contentHeight_));
  const float travel = viewH - length;
  // Offset 0 puts the bar at the top of its travel and the largest offset puts it at 0, the
  // bottom.
  const float y = travel - travel * (offset_ / getMaxScrollOffset());
  return Rect(contentSize_.width - kScrollBarInset - kScrollBarWidth, y, kScrollBarWidth, length);
}

void ListView::beginTrack(Touch* touch) {
  // The newest finger takes over: a touch whose end the list never heard (its row was
  // removed under it) must not block scrolling for good.
  touchId_ = touch->getId();
  dragging_ = false;
  startY_ = lastY_ = touch->getLocation().y;
}

void ListView::trackMove(Touch* touch, Widget* sender) {
  if (touch->getId() != touchId_) return;
  const float y = touch->getLocation().y;
  if (!dragging_) {
    // lastY_ is left alone until the threshold is passed, so the first scrolling step covers the
    // whole distance since the touch began.
    if (std::fabs(y - startY_) <= kDragThreshold) return;
    dragging_ = true;
    // Once the finger scrolls, the touched row should not take the same touch as a tap.
    if (sender && sender != this) sender->cancelPendingTap();
  }
  const float dy = y - lastY_;
  // Follows the finger even when the offset is clamped, so turning back at either end moves the
  // items at once.
  lastY_ = y;
  setScrollOffset(offset_ + dy);  // a finger moving up lifts the items
}

void ListView::endTrack(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchId_ = -1;
  dragging_ = false;
}

bool ListView::onTouchBegan(Touch* touch, Event* event) {
  if (!Widget::onTouchBegan(touch, event)) return false;
  beginTrack(touch);
  return true;
}

void ListView::onTouchMoved(Touch* touch, Event* event) {
  Widget::onTouchMoved(touch, event);
  trackMove(touch, this);
}

void ListView::onTouchEnded(Touch* touch, Event* event) {
  Widget::onTouchEnded(touch, event);
  endTrack(touch);
}

void ListView::onTouchCancelled(Touch* touch, Event* event) {
  Widget::onTouchCancelled(touch, event);
  endTrack(touch);
}

// Handles touches reported by another widget, passed as sender, so a drag that starts on a row can
// scroll the list. The event goes on to the base class whether it was tracked or not.
void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  if (touch) {
    switch (event) {
      case TouchEventType::BEGAN:
        beginTrack(touch);
        break;
      case TouchEventType::MOVED:
        trackMove(touch, sender);
        break;
      case TouchEventType::ENDED:
      case TouchEventType::CANCELED:
        endTrack(touch);
        break;
    }
  }
  Widget::interceptTouchEvent(event, sender, touch);
}

void ListView::draw(DrawList& list, const AffineTransform& transform) {
  Layout::draw(list, transform);
  ensureScrollBar();  // taken away with every child by someone: back for the next frame
}

// ---- copies ----

Widget* ListView::createCloneInstance() const {
  auto* w = new ListView();
  w->init();
  return w;
}

// The item model is cloned, so the two lists do not share one. The scroll offset is not copied,
// and no layout runs here; adopting a widget later lays out the copy with these values.
void ListView::copySpecialProperties(const Widget* model) {
  Layout::copySpecialProperties(model);
  auto* m = dynamic_cast<const ListView*>(model);
  if (!m) return;
  margin_ = m->margin_;
  gravity_ = m->gravity_;
  scrollBarEnabled_ = m->scrollBarEnabled_;
  itemModel_.reset();
  if (m->itemModel_) itemModel_ = m->itemModel_->clone();
  // The items follow as the copy's children.
}

}  // namespace ui
}  // namespace ge
