#include "port/Focus.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "board/BoardPreview.h"
#include "board/FightUnit.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "port/FrontWindow.h"
#include "screens/UI_Classic.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Fight_Main.h"
#include "ui/FightLayout.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace desktop_keys {
namespace {

// [SECTION] The stops of a window

struct Stop {
  ge::ui::Widget* widget = nullptr;
  ge::Rect rect;  // in the scene's space
  ge::Vec2 centre;
  ge::ui::ListView* list = nullptr;  // the list the stop is a row of, if any
};

ge::Rect WorldRect(const ge::Node* node) {
  const ge::Size size = node->getContentSize();
  const ge::Vec2 corners[] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
                              node->convertToWorldSpace({0, size.height}),
                              node->convertToWorldSpace({size.width, size.height})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const ge::Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return ge::Rect(minX, minY, maxX - minX, maxY - minY);
}

// The widgets of a tree that take touches, in drawing order (behind first).
void TouchTakers(ge::Node* node, std::vector<ge::ui::Widget*>& takers) {
  if (node == nullptr || !node->isVisible()) return;
  const ge::NodeList& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) TouchTakers(children[i], takers);
  if (auto* widget = dynamic_cast<ge::ui::Widget*>(node))
    if (widget->isTouchEnabled() && widget->isRunning()) takers.push_back(widget);
  for (; i < children.size(); ++i) TouchTakers(children[i], takers);
}

// Whether `node` is `widget` or lies inside it (a touchable part of a button).
bool IsWithin(const ge::Node* node, const ge::Node* widget) {
  for (; node != nullptr; node = node->getParent())
    if (node == widget) return true;
  return false;
}

ge::ui::ListView* ListOf(const ge::Node* node) {
  for (ge::Node* up = node->getParent(); up != nullptr; up = up->getParent())
    if (auto* list = dynamic_cast<ge::ui::ListView*>(up)) return list;
  return nullptr;
}

// Stops in reading order: rows from the top down (stops whose centres lie within half a
// stop's height of the row's first are on its row), and left to right along a row.
void SortForReading(std::vector<Stop>& stops) {
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Stop& a, const Stop& b) { return a.centre.y > b.centre.y; });
  size_t rowStart = 0;
  for (size_t i = 1; i <= stops.size(); ++i) {
    const bool newRow =
        i == stops.size() || stops[rowStart].centre.y - stops[i].centre.y >
                                 0.5f * std::min(stops[rowStart].rect.size.height, stops[i].rect.size.height);
    if (!newRow) continue;
    std::stable_sort(stops.begin() + static_cast<long>(rowStart), stops.begin() + static_cast<long>(i),
                     [](const Stop& a, const Stop& b) { return a.centre.x < b.centre.x; });
    rowStart = i;
  }
}

// The stops of a window: its buttons and touchable texts (not its panels, which only catch
// the touches around them) that are drawn, not faded out, on the screen (a row of a list may
// be scrolled out of sight: focusing it scrolls it back), and that a tap at their centre
// would reach.
std::vector<Stop> StopsOf(CUIBase* window) {
  std::vector<Stop> stops;
  if (window == nullptr || window->GetRootNode() == nullptr) return stops;
  std::vector<ge::ui::Widget*> takers;
  TouchTakers(window->GetRootNode(), takers);
  ge::Director* director = ge::Director::getInstance();
  const ge::Vec2 origin = director->getVisibleOrigin();
  const ge::Size visible = director->getVisibleSize();
  const ge::Rect screen(origin.x, origin.y, visible.width, visible.height);
  for (size_t i = 0; i < takers.size(); ++i) {
    ge::ui::Widget* widget = takers[i];
    if (dynamic_cast<ge::ui::Layout*>(widget) != nullptr || widget->getDisplayedOpacity() == 0) continue;
    Stop stop;
    stop.widget = widget;
    stop.rect = WorldRect(widget);
    if (stop.rect.size.width <= 0 || stop.rect.size.height <= 0) continue;
    stop.centre = ge::Vec2(stop.rect.origin.x + stop.rect.size.width * 0.5f,
                           stop.rect.origin.y + stop.rect.size.height * 0.5f);
    stop.list = ListOf(widget);
    if (stop.list == nullptr && !screen.containsPoint(stop.centre)) continue;
    bool covered = false;
    for (size_t j = i + 1; j < takers.size() && !covered; ++j)
      covered = takers[j]->hitTest(stop.centre) && takers[j]->isClippingParentContainsPoint(stop.centre) &&
                !IsWithin(takers[j], widget);
    if (!covered) stops.push_back(stop);
  }
  SortForReading(stops);
  return stops;
}

// The button a window opens with: its main one. A question focuses its confirming answer
// only where the player has just asked for what it offers (a video they chose to watch);
// everywhere else its safe one, which is always the second ("No", or "Contuine" that keeps
// the game).
const char* MainButton(CUIBase* window) {
  if (auto* dialog = dynamic_cast<CUI_Com_Sure*>(window))
    return dialog->GetMode() == COM_SURE_QUESTION && dialog->GetFirstButtonText() == "Watch" ? "Bt_Sure1"
                                                                                             : "Bt_Sure2";
  struct Main {
    const char* window;
    const char* button;
  };
  static const Main kMain[] = {
      {"UI_Main", "Bt_StarGame"},         {"UI_Main_Register", "Bt_Get"},
      {"UI_CommonRewardTips", "Bt_Sure"}, {"UI_Main_Levels", "Bt_Enter"},
      {"UI_Main_Help", "Bt_Close"},       {"UI_Com_Discoud", "Bt_OK"},
      {"UI_Classic_Choices", "Bt_Play"},  {"UI_Classic_Scores", "Bt_Close"},
      {"UI_Fight_Pause", "Bt_Close"},     {"UI_Fight_Fail", "Bt_Revive"},
  };
  for (const Main& m : kMain)
    if (window->GetWndName() == m.window) return m.button;
  return nullptr;
}

// The windows of a board with a keyboard cursor, which opens on the cursor and takes it as
// the first stop of its round: the levels' HUD and the one-board game.
bool IsBoardHud(CUIBase* window) {
  return dynamic_cast<CUI_Fight_Main*>(window) != nullptr || dynamic_cast<CUI_Classic*>(window) != nullptr;
}

long IndexOf(const std::vector<Stop>& stops, const ge::ui::Widget* widget) {
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i].widget == widget) return static_cast<long>(i);
  return -1;
}

// The row of its list that a stop lies in (the list's child above it), or null.
const ge::Node* RowOf(const Stop& stop) {
  if (stop.list == nullptr) return nullptr;
  for (const ge::Node* node = stop.widget; node != nullptr; node = node->getParent())
    if (node->getParent() == stop.list) return node;
  return nullptr;
}

// Scrolls a stop's list so that its whole row shows.
void ScrollIntoView(const Stop& stop) {
  const ge::Node* row = RowOf(stop);
  if (row == nullptr) return;
  const ge::Rect list = WorldRect(stop.list);
  const ge::Rect rect = WorldRect(row);
  float offset = stop.list->getScrollOffset();
  if (rect.maxY() > list.maxY()) offset -= rect.maxY() - list.maxY();
  if (rect.minY() < list.minY()) offset += list.minY() - rect.minY();
  stop.list->setScrollOffset(offset);
}

// [SECTION] The ring, which also holds the focus

constexpr const char* kRingName = "keyboard focus";
// Above every window, the save notice and the video's countdown.
constexpr int kRingZ = 1 << 30;

class FocusRing : public ge::Node {
 public:
  bool init() override {
    setName(kRingName);
    // A touch of the pointer hides the ring; the ring never takes it.
    auto* listener = ge::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ge::Touch* touch, ge::Event*) {
      if (touch->getId() != kKeyTouchId) keysUsed_ = false;
      return false;
    };
    ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
  }

  // The focus as it stands for what is in front now; `stops` are the front window's.
  void Sync(CUIBase* front, const std::vector<Stop>& stops) {
    // A window that hid forgets its focus; one that shows again starts afresh. Only
    // windows still registered are asked.
    CUIMgr* windows = CUIMgr::peekInstance();
    for (auto it = kept_.begin(); it != kept_.end();) {
      bool live = false;
      if (windows != nullptr)
        for (const auto& entry : windows->GetAllWnd()) live = live || entry.second == it->first;
      const bool keep = live && it->first->IsVisible() && it->second.showCount == it->first->GetShowCount();
      it = keep ? std::next(it) : kept_.erase(it);
    }
    if (front != window_ || (front != nullptr && front->GetShowCount() != windowShows_)) {
      window_ = front;
      windowShows_ = front != nullptr ? front->GetShowCount() : 0;
      auto kept = kept_.find(front);
      widget_ = kept != kept_.end() ? kept->second.widget : nullptr;
      pending_ = kept != kept_.end() ? "" : "main";
    }
    if (front == nullptr) return;
    if (!pending_.empty()) Resolve(front, stops);
    // A focused button that is gone (hidden, covered) hands the focus to the main one, or
    // on the board back to the cursor.
    if (widget_ != nullptr && IndexOf(stops, widget_) < 0) {
      widget_ = nullptr;
      if (!IsBoardHud(front)) pending_ = "main";
      Resolve(front, stops);
    }
    kept_[front] = Kept{front->GetShowCount(), widget_};
  }

  // Moves to stop `index` of `stops` (-1: the board's cursor).
  void Focus(const std::vector<Stop>& stops, long index) {
    widget_ = index >= 0 ? stops[static_cast<size_t>(index)].widget : nullptr;
    pending_.clear();
    if (index >= 0) ScrollIntoView(stops[static_cast<size_t>(index)]);
    if (window_ != nullptr) kept_[window_] = Kept{window_->GetShowCount(), widget_};
    // On the board the cursor hides while a button has the focus and shows again when the
    // focus comes back to it.
    if (auto* classic = dynamic_cast<CUI_Classic*>(window_)) {
      if (widget_ != nullptr)
        classic->HideCursor();
      else
        classic->StepCursor(0, 0);
    } else if (IsBoardHud(window_))
      if (CFightUnit* unit = CFightLayout::FindFightUnit())
        if (CBoardPreview* preview = unit->GetBoardPreview()) {
          if (widget_ != nullptr)
            preview->HideCursor();
          else
            unit->StepCursorKey(0, 0);
        }
  }
  // The focus goes to a button of that name once it is a stop (the picker's first colour,
  // which slides in after the wand is pressed).
  void FocusSoon(const std::string& name) { pending_ = name; }

  ge::ui::Widget* Focused() const { return widget_; }
  CUIBase* Window() const { return window_; }
  bool KeysUsed() const { return keysUsed_; }
  void SetKeysUsed(bool used) { keysUsed_ = used; }

  // Places the ring around the focused stop, or hides it.
  void Place(const Stop* stop, bool show) {
    // The node itself stays visible, so that its listener hears the pointer's touches.
    shown_ = show && stop != nullptr;
    video_ = !show && keysUsed_;
    if (shown_) rect_ = stop->rect;
  }
  // Whether the ring shows with the next frame (a key or the pointer used since the last
  // one counts at once).
  bool ShowsNext(bool focused) const { return keysUsed_ && focused && !video_; }

  void draw(ge::DrawList& list, const ge::AffineTransform& transform) override {
    if (!shown_) return;
    // A thin light line inside, a golden band, and a soft glow fading outwards, as the
    // game's stars glow.
    const ge::Color4B light(255, 250, 225, 230), gold(255, 200, 60, 255), glowIn(255, 214, 96, 170),
        glowOut(255, 214, 96, 0);
    Band(list, transform, 1, 3, light, light);
    Band(list, transform, 3, 7, gold, gold);
    Band(list, transform, 7, 18, glowIn, glowOut);
  }

 private:
  struct Kept {
    int showCount = 0;
    ge::ui::Widget* widget = nullptr;  // compared with the live stops only, never followed
  };

  void Resolve(CUIBase* front, const std::vector<Stop>& stops) {
    if (pending_.empty()) return;
    const char* name = pending_ == "main" ? MainButton(front) : pending_.c_str();
    if (IsBoardHud(front) && pending_ == "main") {
      widget_ = nullptr;  // the board opens on its cursor
      pending_.clear();
      return;
    }
    for (const Stop& stop : stops)
      if (name != nullptr && stop.widget->getName() == name) {
        widget_ = stop.widget;
        pending_.clear();
        return;
      }
    // A window whose main button is not there (yet) opens on its first stop.
    if (pending_ == "main" && !stops.empty()) {
      widget_ = stops.front().widget;
      pending_.clear();
    }
  }

  // A band around the focused rectangle, from `inner` to `outer` design units outside it,
  // its corners rounded, coloured from `cIn` to `cOut`.
  void Band(ge::DrawList& list, const ge::AffineTransform& transform, float inner, float outer,
            const ge::Color4B& cIn, const ge::Color4B& cOut) const {
    constexpr int kArcSteps = 6;
    constexpr float kPi = 3.14159265f;
    // Round buttons get a round ring, pills and plates rounded corners.
    const float shorter = std::min(rect_.size.width, rect_.size.height);
    const float longer = std::max(rect_.size.width, rect_.size.height);
    const float radius = longer < 1.25f * shorter ? 0.5f * shorter : std::min(40.0f, 0.4f * shorter);
    const ge::Vec2 centres[] = {{rect_.maxX() - radius, rect_.maxY() - radius},
                                {rect_.minX() + radius, rect_.maxY() - radius},
                                {rect_.minX() + radius, rect_.minY() + radius},
                                {rect_.maxX() - radius, rect_.minY() + radius}};
    std::vector<ge::DrawVertex> vertices;
    ge::Vec2 lastIn, lastOut;
    bool first = true;
    ge::Vec2 firstIn, firstOut;
    auto point = [&](const ge::Vec2& c, float angle, float by) {
      return transform.apply({c.x + (radius + by) * std::cos(angle), c.y + (radius + by) * std::sin(angle)});
    };
    for (int corner = 0; corner < 4; ++corner)
      for (int step = 0; step <= kArcSteps; ++step) {
        const float angle = (corner + static_cast<float>(step) / kArcSteps) * 0.5f * kPi;
        const ge::Vec2 in = point(centres[corner], angle, inner), out = point(centres[corner], angle, outer);
        if (first) {
          firstIn = in;
          firstOut = out;
          first = false;
        } else {
          Quad(vertices, lastIn, lastOut, in, out, cIn, cOut);
        }
        lastIn = in;
        lastOut = out;
      }
    Quad(vertices, lastIn, lastOut, firstIn, firstOut, cIn, cOut);
    list.addTriangles(nullptr, vertices, this);
  }

  static void Quad(std::vector<ge::DrawVertex>& v, const ge::Vec2& in0, const ge::Vec2& out0,
                   const ge::Vec2& in1, const ge::Vec2& out1, const ge::Color4B& cIn,
                   const ge::Color4B& cOut) {
    const ge::DrawVertex a{in0, {0, 0}, cIn}, b{out0, {0, 0}, cOut}, c{in1, {0, 0}, cIn},
        d{out1, {0, 0}, cOut};
    v.insert(v.end(), {a, b, d, a, d, c});
  }

  CUIBase* window_ = nullptr;  // compared with the live windows only, never followed
  int windowShows_ = 0;
  ge::ui::Widget* widget_ = nullptr;
  std::string pending_ = "main";
  std::map<CUIBase*, Kept> kept_;
  bool keysUsed_ = false;
  bool shown_ = false;
  bool video_ = false;  // the last frame found a video playing over the game
  ge::Rect rect_;
};

// The ring of the running scene, made at the first call; null without a scene.
FocusRing* Ring() {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) return nullptr;
  if (auto* ring = dynamic_cast<FocusRing*>(scene->getChildByName(kRingName))) return ring;
  FocusRing* ring = ge::createNode<FocusRing>();
  if (ring == nullptr) return nullptr;
  scene->addChild(ring, kRingZ);
  return ring;
}

// The ring with its focus brought up to date, and the front window's stops.
FocusRing* Synced(std::vector<Stop>& stops) {
  FocusRing* ring = Ring();
  if (ring == nullptr) return nullptr;
  CUIBase* front = FrontWindow();
  stops = StopsOf(front);
  ring->Sync(front, stops);
  return ring;
}

const Stop* FocusedStop(const FocusRing* ring, const std::vector<Stop>& stops) {
  const long index = IndexOf(stops, ring->Focused());
  return index >= 0 ? &stops[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

// [SECTION] What the keys do

bool FocusStep(int step) {
  std::vector<Stop> stops;
  FocusRing* ring = Synced(stops);
  if (ring == nullptr || stops.empty()) return false;
  const bool board = IsBoardHud(ring->Window());
  const long index = IndexOf(stops, ring->Focused());
  if (!ring->KeysUsed() && index >= 0) {
    ring->SetKeysUsed(true);  // the first key shows where the focus is
    return true;
  }
  ring->SetKeysUsed(true);
  const long count = static_cast<long>(stops.size()) + (board ? 1 : 0);
  // On the board the round is: the cursor (-1), then the stops.
  long at = board ? index + 1 : index;
  if (!board && index < 0) at = step > 0 ? -1 : 0;
  at = ((at + step) % count + count) % count;
  ring->Focus(stops, board ? at - 1 : at);
  return true;
}

bool FocusToward(int dx, int dy) {
  std::vector<Stop> stops;
  FocusRing* ring = Synced(stops);
  if (ring == nullptr || stops.empty()) return false;
  const Stop* from = FocusedStop(ring, stops);
  if (from == nullptr) return FocusStep(dx + dy > 0 ? 1 : -1);
  if (!ring->KeysUsed()) {
    ring->SetKeysUsed(true);
    return true;
  }
  const ge::Vec2 d(static_cast<float>(dx), static_cast<float>(dy));
  long best = -1;
  float bestScore = 0;
  for (size_t i = 0; i < stops.size(); ++i) {
    const ge::Vec2 to = stops[i].centre - from->centre;
    const float along = to.x * d.x + to.y * d.y;
    if (along <= 1 || stops[i].widget == from->widget) continue;
    const float across = std::fabs(to.x * d.y - to.y * d.x);
    // The nearest that way, a stop out of line counting as farther.
    const float score = along + 2 * across;
    if (best < 0 || score < bestScore) {
      best = static_cast<long>(i);
      bestScore = score;
    }
  }
  if (best >= 0) {
    ring->Focus(stops, best);
    return true;
  }
  if (IsBoardHud(ring->Window())) {
    ring->Focus(stops, -1);
    return true;
  }
  return FocusStep(dx > 0 || dy < 0 ? 1 : -1);
}

bool PressFocus() {
  std::vector<Stop> stops;
  FocusRing* ring = Synced(stops);
  if (ring == nullptr) return false;
  ring->SetKeysUsed(true);
  const Stop* stop = FocusedStop(ring, stops);
  if (stop == nullptr) return false;
  ScrollIntoView(*stop);
  // Where the row is now, after scrolling.
  const ge::Rect rect = WorldRect(stop->widget);
  const std::string name = stop->widget->getName();
  const bool board = IsBoardHud(ring->Window());
  KeyTap(ge::Vec2(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f));
  // The wand opens the picker: its colours come next. A colour chosen, the cursor picks the
  // star to paint.
  if (board && name == "Bt_Mofa") ring->FocusSoon("Bt_Color1");
  if (board && name.rfind("Bt_Color", 0) == 0) {
    std::vector<Stop> now;
    if (FocusRing* again = Synced(now)) again->Focus(now, -1);
  }
  return true;
}

bool BoardButtonFocused() {
  std::vector<Stop> stops;
  FocusRing* ring = Synced(stops);
  return ring != nullptr && IsBoardHud(ring->Window()) && FocusedStop(ring, stops) != nullptr;
}

void FocusKeysUsed() {
  if (FocusRing* ring = Ring()) ring->SetKeysUsed(true);
}

void FocusPointerUsed() {
  if (FocusRing* ring = Ring()) ring->SetKeysUsed(false);
}

void RefreshFocus(bool videoPlaying) {
  // A player on the mouse never sees the ring: the frame walks no window for it. The keys
  // bring the focus up to date themselves (each of them syncs first).
  FocusRing* ring = Ring();
  if (ring == nullptr) return;
  if (!ring->KeysUsed() || videoPlaying) {
    ring->Place(nullptr, false);
    return;
  }
  std::vector<Stop> stops;
  Synced(stops);
  ring->Place(FocusedStop(ring, stops), true);
}

FocusInfo CurrentFocus() {
  FocusInfo info;
  std::vector<Stop> stops;
  FocusRing* ring = Synced(stops);
  if (ring == nullptr) return info;
  const Stop* stop = FocusedStop(ring, stops);
  if (stop != nullptr) {
    info.name = stop->widget->getName();
    if (const ge::Node* row = RowOf(*stop))
      info.row = static_cast<int>(stop->list->getIndex(dynamic_cast<const ge::ui::Widget*>(row)));
  }
  info.shown = ring->ShowsNext(stop != nullptr);
  return info;
}

}  // namespace desktop_keys
