/*
 * Lets a platform start games, tap points, pass on typed text, find where widgets and cells lie,
 * and read what is on screen as JSON. Questions about widgets, texts and covered cells are
 * answered by walking the running scene in drawing order, since what is drawn later lies in front.
 * Where both games share a call, the one-board screen is asked first and the level board serves
 * when that screen is not shown. A caller gets a point from FindVisibleWidget or CellCentre and
 * hands it to TapAt; neither checks what covers the point, which is TapReachesCell's job. Nothing
 * is kept here between calls.
 */
#include "port/Screen.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "app/ClientGlobal.h"
#include "board/BoardPreview.h"
#include "board/ClassicBoardView.h"
#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "board/InputMgr.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "player/PlayerAccess.h"
#include "port/Focus.h"
#include "port/FrontWindow.h"
#include "screens/ClassicScoresBook.h"
#include "screens/ClassicSession.h"
#include "screens/SaveNoticeBanner.h"
#include "screens/UI_Classic.h"
#include "screens/UI_Classic_Choices.h"
#include "screens/UI_Classic_Scores.h"
#include "ui/ClassicLayout.h"
#include "ui/CommonLayout.h"
#include "ui/FightLayout.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace port {
namespace {

// A platform's scripted touches use one id of their own.
constexpr int kScriptTouchId = 0;

// Walks the tree in drawing order (children behind the node, the node, children in front),
// skipping what is not drawn, and keeps the last widget of the name: the front-most.
void FindInDrawingOrder(ge::Node* node, const std::string& name, ge::ui::Widget*& found) {
  // A hidden node ends the walk for its whole subtree, so a visible child of a hidden parent is
  // not found.
  if (node == nullptr || !node->isVisible()) return;
  const ge::NodeList& children = node->getChildren();
  size_t i = 0;
  // This relies on the children being sorted by z order, because the first one at 0 or above ends
  // the loop. With children at -1, 0 and 2, the first is visited before the node and the other two
  // after it.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    FindInDrawingOrder(children[i], name, found);
  // A later match overwrites an earlier one. A node of the right name that is not a widget leaves
  // the earlier find in place.
  if (node->getName() == name)
    if (auto* widget = dynamic_cast<ge::ui::Widget*>(node)) found = widget;
  for (; i < children.size(); ++i) FindInDrawingOrder(children[i], name, found);
}

// Collects, in drawing order, the widgets drawn in front of `behind` that would take a
// touch (touch enabled, shown, in the running scene); `passed` turns true at `behind`.
void TouchTakersInFront(ge::Node* node, const ge::Node* behind, bool& passed,
                        std::vector<ge::ui::Widget*>& takers) {
  if (node == nullptr || !node->isVisible()) return;
  const ge::NodeList& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    TouchTakersInFront(children[i], behind, passed, takers);
  // The flag is shared by the whole recursion, so it stays set for whatever is drawn after this
  // point. It is set before the test below, so `behind` itself and its children at z 0 or above
  // are candidates too: a touch-enabled widget among them would count as covering the board.
  if (node == behind) passed = true;
  if (passed)
    if (auto* widget = dynamic_cast<ge::ui::Widget*>(node))
      if (widget->isTouchEnabled() && widget->isRunning()) takers.push_back(widget);
  for (; i < children.size(); ++i) TouchTakersInFront(children[i], behind, passed, takers);
}

// Whether a tap on the board's cells reaches the board now: its input is open and the
// cells are not all under widgets in front of its touch layer that take taps (a dialog's
// shade covers them all; the balloon crossing the board covers a few, and a tap on the
// others still reach the board). With `only`, whether a tap on that one cell does.
bool TapReachesBoard(CFightUnit* unit, const CElementMgr* grid, const sCoord* only = nullptr) {
  // Null or closed input settles the answer before the scene is walked. The layer must be there as
  // well, because it is the mark from which widgets count as in front.
  CInputMgr* input = unit->GetInputMgr();
  if (input == nullptr || !input->IsOpen() || input->GetLayer() == nullptr) return false;
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  std::vector<ge::ui::Widget*> takers;
  bool passed = false;
  TouchTakersInFront(scene, input->GetLayer(), passed, takers);
  // Without widgets in front there is nothing to test cell by cell. This also answers for a given
  // `only` without looking at its coordinates, so the caller has to check that the cell is on the
  // grid, as TapReachesCell does.
  if (grid == nullptr || takers.empty()) return true;
  for (int32_t x = 0; x < grid->GetWidth(); ++x)
    for (int32_t y = 0; y < grid->GetHeight(); ++y) {
      if (only != nullptr && (only->x != x || only->y != y)) continue;
      const ge::Vec2 point = CCoordTransform::getInstance()->CoordToScreen(x, y);
      bool covered = false;
      // Both tests are needed: a widget may contain the point while its clipping parent cuts that
      // part off, and then it does not cover the cell.
      for (const ge::ui::Widget* widget : takers)
        covered = covered || (widget->hitTest(point) && widget->isClippingParentContainsPoint(point));
      // One free cell is enough. With `only` set the other cells were skipped above, so the answer
      // is about that cell alone.
      if (!covered) return true;
    }
  return false;
}

// Whether a widget in front of the one-board game's board takes a tap at that point (a
// dialog's shade over it).
bool CoveredByWindow(CUI_Classic* screen, const ge::Vec2& point) {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  std::vector<ge::ui::Widget*> takers;
  bool passed = false;
  // The walk starts counting at the board view, so widgets drawn behind it do not matter here.
  TouchTakersInFront(scene, screen->GetBoardView(), passed, takers);
  for (const ge::ui::Widget* widget : takers)
    if (widget->hitTest(point) && widget->isClippingParentContainsPoint(point)) return true;
  return false;
}

// The text a node shows as a player reads it: a text widget's, a label's, a button's
// title; "" for none (and for one drawn fully transparent).
std::string ShownText(const ge::Node* node) {
  // The node must not be null; CollectTexts has checked that before it calls.
  if (node->getDisplayedOpacity() == 0) return "";
  if (const auto* text = dynamic_cast<const ge::ui::Text*>(node)) return text->getString();
  if (const auto* label = dynamic_cast<const ge::Label*>(node)) return label->getString();
  if (const auto* button = dynamic_cast<const ge::ui::Button*>(node)) return button->getTitleText();
  return "";
}

// Collects the drawn texts in drawing order, in runs: a window's root starts a run of its
// own, and the tree after it goes on in a new run, so that the runs reversed put the front
// window first.
void CollectTexts(ge::Node* node, const std::set<const ge::Node*>& windowRoots,
                  std::vector<nlohmann::json>& runs) {
  if (node == nullptr || !node->isVisible()) return;
  const bool window = windowRoots.count(node) != 0;
  // The run is opened before the children behind the root are walked, so that their texts belong
  // to the window too.
  if (window) runs.push_back(nlohmann::json::array());
  const ge::NodeList& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    CollectTexts(children[i], windowRoots, runs);
  const std::string text = ShownText(node);
  // There must be a run already, which is why ShownTexts starts with one empty run. The run is a
  // JSON array, so the braces append a pair [name, text]; on a JSON object the same call would set
  // a key.
  if (!text.empty()) runs.back().push_back({node->getName(), text});
  for (; i < children.size(); ++i) CollectTexts(children[i], windowRoots, runs);
  // Texts drawn after the window must not join its run. For a scene drawing A, then a window with
  // B and C, then D, the runs are [A], [B, C], [D], and reversed they read D, B, C, A: inside a
  // run the drawing order stays.
  if (window) runs.push_back(nlohmann::json::array());
}

}  // namespace

// Gives pairs of node name and text, the front-most run first. Without a running scene the walk
// returns at once and the result is an empty array.
nlohmann::json ShownTexts() {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  std::set<const ge::Node*> roots;
  // Roots of hidden windows are gathered as well; they do no harm, as the walk stops at a hidden
  // node before it looks at the set.
  if (CUIMgr* mgr = CUIMgr::peekInstance())
    for (const auto& entry : mgr->GetAllWnd())
      if (entry.second != nullptr)
        if (const ge::Node* root = entry.second->GetRootNode()) roots.insert(root);
  std::vector<nlohmann::json> runs(1, nlohmann::json::array());
  CollectTexts(scene, roots, runs);
  nlohmann::json texts = nlohmann::json::array();
  for (auto run = runs.rbegin(); run != runs.rend(); ++run)
    for (const auto& entry : *run) texts.push_back(entry);
  return texts;
}

namespace {

// A tap on a cell of the one-board game reaches it: nothing lies over the board's cell (a
// dialog) and no deal is on its way.
bool ClassicTapReaches(CUI_Classic* screen, int32_t x, int32_t y) {
  CClassicBoardView* view = screen->GetBoardView();
  // The range check has to come before the casts below: a column of 300 cast to int8_t would
  // become 44. Whether the cell still holds a star is not asked.
  if (classic_session::Dealing() || x < 0 || y < 0 || x >= view->Cols() || y >= view->Rows()) return false;
  const ge::Vec2 point = view->convertToWorldSpace(
      view->CellCentre(rules::Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)}));
  return !CoveredByWindow(screen, point);
}

}  // namespace

bool BoardTakesTaps() {
  // For the one-board game the cell (0, 0) stands for the whole board, while the level board below
  // takes taps as soon as one of its cells is free.
  if (CUI_Classic* screen = CUI_Classic::Shown()) return ClassicTapReaches(screen, 0, 0);
  CFightUnit* unit = CFightLayout::FindFightUnit();
  CElementMgr* grid = unit != nullptr ? CElementMgr::FindElementMgr("BGEMgr") : nullptr;
  return grid != nullptr && TapReachesBoard(unit, grid);
}

bool TapReachesCell(int32_t x, int32_t y) {
  if (CUI_Classic* screen = CUI_Classic::Shown()) return ClassicTapReaches(screen, x, y);
  CFightUnit* unit = CFightLayout::FindFightUnit();
  CElementMgr* grid = unit != nullptr ? CElementMgr::FindElementMgr("BGEMgr") : nullptr;
  const sCoord cell(x, y);
  // The order matters: the grid must exist before isInArea is asked, and the cell must be on the
  // grid before TapReachesBoard may trust it.
  return grid != nullptr && grid->isInArea(cell) && TapReachesBoard(unit, grid, &cell);
}

bool StartGame(StartHow how, int32_t level, std::string& error) {
  sFightStartData start;
  start.mode = how == StartHow::kNew        ? FIGHT_START_NEW
               : how == StartHow::kContinue ? FIGHT_START_CONTINUE
                                            : FIGHT_START_LEVEL;
  // The level counts only for StartHow::kLevel; for a new or a continued game the caller's value
  // is replaced by 0.
  start.level = how == StartHow::kLevel ? level : 0;
  CLayoutMgr* layouts = CLayoutMgr::peekInstance();
  ILayoutBase* board = layouts != nullptr ? layouts->GetLayout(CFightLayout::kName) : nullptr;
  if (board == nullptr) {
    error = "there is no board layout yet (log in first, e.g. 'login' then 'wait 1')";
    return false;
  }
  // `start` is a local passed by address with its size, so nothing may hold on to that pointer
  // after Show returns.
  if (!board->Show(&start, sizeof start)) {
    error = "the board layout could not be shown";
    return false;
  }
  return true;
}

// Everything that can fail comes first: the layout, then the number or the options. On false,
// `error` says why and the windows on screen have not been hidden.
bool StartClassic(const ClassicStart& start, std::string& error) {
  CLayoutMgr* layouts = CLayoutMgr::peekInstance();
  if (layouts == nullptr || layouts->GetLayout(CClassicLayout::kName) == nullptr) {
    error = "there is no one-board game yet (log in first, e.g. 'login' then 'wait 1')";
    return false;
  }
  classic_session::Load();
  classic::Number number;
  // A given number decides the board by itself: size, colours and `solvable` in `start` are then
  // ignored, and the stored choice is not set here.
  if (!start.number.empty()) {
    if (!classic::Parse(start.number, number, error)) return false;
  } else {
    classic::Options options = classic_session::Choice();
    // Width, height and colours are replaced together or not at all; without a size the session's
    // last choice supplies them. `solvable` is taken from `start` either way.
    if (start.size) {
      options.width = start.width;
      options.height = start.height;
      options.colours = start.colours;
    }
    options.solvable = start.solvable;
    // The text is the result: empty means the options are fine, which also leaves `error` empty on
    // success. The choice is stored after this check, so refused options do not replace the former
    // ones.
    error = classic::Check(options);
    if (!error.empty()) return false;
    classic_session::SetChoice(options);
    number = classic_session::NewNumber(options);
  }
  // A board on screen goes first, as the menu's own way there does.
  if (ILayoutBase* board = layouts->GetLayout(CFightLayout::kName))
    if (board->IsVisible()) board->Hide();
  if (CUIMgr* mgr = CUIMgr::peekInstance())
    if (CUIBase* choices = mgr->GetWnd("UI_Classic_Choices"))
      if (choices->IsVisible()) choices->Hide();
  PlayClassicNumber(number);
  return true;
}

bool WantsWholeWindow() {
  CLayoutMgr* layouts = CLayoutMgr::peekInstance();
  ILayoutBase* classic = layouts != nullptr ? layouts->GetLayout(CClassicLayout::kName) : nullptr;
  return classic != nullptr && classic->IsVisible();
}

void FollowVisibleArea() {
  CLayoutMgr* layouts = CLayoutMgr::peekInstance();
  auto* classic =
      layouts != nullptr ? dynamic_cast<CClassicLayout*>(layouts->GetLayout(CClassicLayout::kName)) : nullptr;
  // The one-board layout is fitted only while visible, but the common layout below is fitted
  // whenever it exists, shown or not.
  if (classic != nullptr && classic->IsVisible()) classic->FitToVisibleArea();
  if (auto* common = layouts != nullptr
                         ? dynamic_cast<CCommonLayout*>(layouts->GetLayout(CCommonLayout::kName))
                         : nullptr)
    common->FitToVisibleArea();
}

void TapAt(const ge::Vec2& point) {
  ge::EventDispatcher* dispatcher = ge::Director::getInstance()->getEventDispatcher();
  // Began and ended share the id and the point, with no move between them, so the pair reads as a
  // tap and not as a drag. No frame is run here between the two.
  dispatcher->dispatchTouchBegan(kScriptTouchId, point);
  dispatcher->dispatchTouchEnded(kScriptTouchId, point);
}

bool FindVisibleWidget(const std::string& name, ge::Vec2& centre) {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  ge::ui::Widget* found = nullptr;
  // A widget under a dialog is found too, since being drawn is all that is asked. `centre` is
  // written only when the call succeeds.
  FindInDrawingOrder(scene, name, found);
  if (found == nullptr) return false;
  const ge::Size size = found->getContentSize();
  // The centre is taken in the widget's own space, (50, 20) for a size of 100 by 40, and then
  // converted, so the widget's place in the scene is accounted for.
  centre = found->convertToWorldSpace(ge::Vec2(size.width * 0.5f, size.height * 0.5f));
  return true;
}

bool CellCentre(int64_t x, int64_t y, ge::Vec2& centre, std::string& error) {
  if (CUI_Classic* screen = CUI_Classic::Shown()) {
    CClassicBoardView* view = screen->GetBoardView();
    // The coordinates are compared as 64-bit values before they are narrowed to the view's int8_t
    // cells, so a number far too large is refused instead of wrapping onto a real cell.
    if (x < 0 || y < 0 || x >= view->Cols() || y >= view->Rows()) {
      error = "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is not on the board";
      return false;
    }
    centre = view->convertToWorldSpace(
        view->CellCentre(rules::Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)}));
    return true;
  }
  CFightUnit* unit = CFightLayout::FindFightUnit();
  CElementMgr* grid = CElementMgr::FindElementMgr("BGEMgr");
  if (unit == nullptr || grid == nullptr) {
    error = "no board is shown (use 'start new' first)";
    return false;
  }
  // The range tests stand before isInArea because the casts run only if they pass: 4294967296 cast
  // to int32_t would become 0 and name a real column.
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX ||
      !grid->isInArea(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
    error = "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is not on the board";
    return false;
  }
  centre = CCoordTransform::getInstance()->CoordToScreen(static_cast<int32_t>(x), static_cast<int32_t>(y));
  return true;
}

namespace {

nlohmann::json ClassicBoardState(CUI_Classic* screen) {
  nlohmann::json board;
  // There may be no game although the screen is shown. The keys are written all the same, with
  // null, false, 0 or an empty list, so a reader need not test for them.
  const classic::Game* game = classic_session::Current();
  CClassicBoardView* view = screen->GetBoardView();
  board["mode"] = "classic";
  board["width"] = view->Cols();
  board["height"] = view->Rows();
  board["dealing"] = classic_session::Dealing();
  // True while the game goes on, no deal is on its way and nothing covers cell (0, 0); the last
  // two come from ClassicTapReaches.
  board["input_open"] = game != nullptr && !game->IsOver() && ClassicTapReaches(screen, 0, 0);
  board["board_number"] =
      game != nullptr ? nlohmann::json(classic::Format(game->GetNumber())) : nlohmann::json(nullptr);
  board["can_undo"] = game != nullptr && game->CanUndo();
  board["can_redo"] = game != nullptr && game->CanRedo();
  board["score"] = game != nullptr ? game->Score() : 0;
  board["bonus"] = game != nullptr ? game->Bonus() : 0;
  board["stars_left"] = game != nullptr ? game->StarsLeft() : 0;
  board["taps"] = game != nullptr ? static_cast<int>(game->Taps().size()) : 0;
  board["over"] = game != nullptr && game->IsOver();
  board["hints_used"] = classic_session::HintsUsed();
  nlohmann::json stars = nlohmann::json::array();
  if (game != nullptr) {
    const classic::Board& b = game->GetBoard();
    // Columns outside, rows inside, so the list comes out sorted without a sort. A value of 0 is
    // an empty cell and is left out.
    for (int x = 0; x < b.Cols(); ++x)
      for (int y = 0; y < b.Rows(); ++y)
        if (b.At(x, y) != 0) stars.push_back({x, y, b.At(x, y)});
  }
  board["stars"] = stars;
  board["cursor"] =
      view->CursorShown() ? nlohmann::json({view->Cursor().x, view->Cursor().y}) : nlohmann::json(nullptr);
  nlohmann::json hint = nlohmann::json::array();
  std::vector<std::array<int, 2>> cells;
  for (const rules::Cell& c : view->Hint()) cells.push_back({c.x, c.y});
  // Arrays compare element by element, so this sorts by column and then by row, and the same hint
  // reads the same whatever order the view holds it in.
  std::sort(cells.begin(), cells.end());
  for (const auto& c : cells) hint.push_back({c[0], c[1]});
  board["hint"] = hint;
  board["end_shown"] = screen->IsEndShown();
  // Where the board lies on the screen, in design units, and its cell.
  const ge::Rect r = view->BoardRect();
  // Both corners are converted and the size is their difference, so that a scale on the way to the
  // screen is part of the width and height.
  const ge::Vec2 low = view->convertToWorldSpace(r.origin);
  const ge::Vec2 high =
      view->convertToWorldSpace(ge::Vec2(r.origin.x + r.size.width, r.origin.y + r.size.height));
  board["rect"] = {low.x, low.y, high.x - low.x, high.y - low.y};
  board["cell"] = view->CellSize();
  if (screen->HasReview()) {
    const classic::Review& review = screen->GetReview();
    board["review"] = {{"player", review.playerScore},
                       {"bot", review.botScore},
                       {"taps", review.taps},
                       {"agreed", review.agreed}};
  } else {
    board["review"] = nullptr;
  }
  return board;
}

// The one-board game's choices in front with the board number entry open.
CUI_Classic_Choices* NumberEntry() {
  // The cast gives null both for no window and for a window of another class. A dialog in front of
  // the choices therefore stops the number entry from getting text.
  auto* choices = dynamic_cast<CUI_Classic_Choices*>(desktop_keys::FrontWindow());
  return choices != nullptr && choices->IsNumberEntryOpen() ? choices : nullptr;
}

// The window in front when it edits a name.
CUI_Classic_Scores* NameEditor() {
  auto* scores = dynamic_cast<CUI_Classic_Scores*>(desktop_keys::FrontWindow());
  return scores != nullptr && scores->IsEditing() ? scores : nullptr;
}

// The one-board game's tables with the fields of their file.
nlohmann::json ClassicScoresState() {
  const classic::Scores& scores = classic_book::Scores();
  nlohmann::json kinds = nlohmann::json::array();
  for (const classic::Kind& kind : scores.Kinds()) {
    const classic::Stats stats = scores.StatsOf(kind);
    nlohmann::json entries = nlohmann::json::array();
    // Each entry is a list of pairs that begin with a string, which the JSON library turns into an
    // object.
    for (const classic::Entry& entry : scores.Table(kind))
      entries.push_back({{"score", entry.score},
                         {"stars_left", entry.starsLeft},
                         {"date", entry.date},
                         {"hint", entry.hintUsed},
                         {"number", classic::Format(entry.number)},
                         {"name", entry.name}});
    kinds.push_back({{"width", kind.width},
                     {"height", kind.height},
                     {"colours", kind.colours},
                     {"played", stats.played},
                     {"cleared", stats.cleared},
                     {"total", stats.total},
                     {"best", stats.best},
                     {"entries", entries}});
  }
  return nlohmann::json{{"kinds", kinds}};
}

}  // namespace

void TypeText(const std::string& utf8) {
  // Both helpers look at the window in front, so text goes to one receiver, and it is dropped when
  // neither is editing.
  if (CUI_Classic_Scores* editor = NameEditor()) {
    editor->TypeText(utf8);
  } else if (CUI_Classic_Choices* entry = NumberEntry()) {
    entry->TypeNumber(utf8);
  }
}

bool WantsText() {
  // Uses the same two tests as TypeText and must change with it, so that text is asked for exactly
  // when it would be delivered.
  return NameEditor() != nullptr || NumberEntry() != nullptr;
}

void AddToState(nlohmann::json& state) {
  state["hub"] = GetClientGlobal() != nullptr;
  sPlayerState player;
  // When the player cannot be read, "player" is null as a whole instead of an object of default
  // values.
  if (ReadPlayerState(GetMainPlayer(), player)) {
    nlohmann::json p;
    p["props"] = player.props;
    p["coins"] = player.coins;
    p["level"] = player.level;
    p["cur_grade"] = player.levelGrade;
    p["carried_grade"] = player.carriedGrade;
    p["total"] = player.total;
    p["target"] = player.target;
    nlohmann::json history = nlohmann::json::array();
    for (const auto& h : player.history) history.push_back({h.first, h.second});
    p["history"] = history;
    nlohmann::json snapshot = nlohmann::json::array();
    for (const auto& star : player.snapshot) snapshot.push_back({star[0], star[1], star[2]});
    p["snapshot"] = snapshot;
    nlohmann::json goods = nlohmann::json::object();
    // Empty boxes are left out. JSON object keys are strings, so both the box and the item number
    // are converted: item 5 with the value 2 in box 1 reads {"1": {"5": 2}}.
    for (int c = 0; c < 4; ++c) {
      if (player.goods[c].empty()) continue;
      nlohmann::json box = nlohmann::json::object();
      for (const auto& g : player.goods[c]) box[std::to_string(g.first)] = g.second;
      goods[std::to_string(c)] = box;
    }
    p["goods"] = goods;
    state["player"] = p;
  } else {
    state["player"] = nullptr;
  }
  // Read when first needed, as the screens do; not before the game has started.
  state["classic_scores"] = GetClientGlobal() != nullptr ? ClassicScoresState() : nlohmann::json(nullptr);
  // The save notice on screen, if any.
  state["save_notice"] = nullptr;
  // The notice is looked for among the scene's direct children. The null set above stays unless a
  // banner there has text to show.
  if (ge::Director* director = ge::Director::peekInstance())
    if (ge::Scene* scene = director->getRunningScene())
      if (auto* banner = dynamic_cast<CSaveNoticeBanner*>(scene->getChildByName(CSaveNoticeBanner::kName)))
        if (!banner->Showing().empty()) state["save_notice"] = banner->Showing();
  AddScreensToState(state);
}

void AddScreensToState(nlohmann::json& state) {
  nlohmann::json layouts = nlohmann::json::object();
  if (CLayoutMgr* mgr = CLayoutMgr::peekInstance()) {
    for (const char* name : {"MainLayout", "FightLayout", "CommonLayout", "ClassicLayout"}) {
      // A layout that does not exist gets no key, so a missing name differs from false, which
      // means hidden.
      if (ILayoutBase* layout = mgr->GetLayout(name)) layouts[name] = layout->IsVisible();
    }
  }
  state["layouts"] = layouts;

  nlohmann::json windows = nlohmann::json::array();
  if (CUIMgr* mgr = CUIMgr::peekInstance()) {
    for (const auto& entry : mgr->GetAllWnd())
      if (entry.second != nullptr && entry.second->IsVisible()) windows.push_back(entry.first);
  }
  state["windows_visible"] = windows;
  state["texts"] = ShownTexts();

  // The keyboard focus: the focused widget's name (null for none, and for the board's
  // cursor), its row when it is one of the level list's, and whether its ring shows.
  const desktop_keys::FocusInfo focus = desktop_keys::CurrentFocus();
  state["focus"] = focus.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(focus.name);
  state["focus_row"] = focus.row >= 0 ? nlohmann::json(focus.row) : nlohmann::json(nullptr);
  state["focus_shown"] = focus.shown;

  std::string clipboard;
  // Null means the clipboard could not be read; an empty clipboard that was read gives an empty
  // string.
  state["clipboard"] =
      ge::Application::getClipboardText(clipboard) ? nlohmann::json(clipboard) : nlohmann::json(nullptr);

  // From here on each branch writes "board" and may return early, so a key meant for every state
  // has to be added above this line.
  if (CUI_Classic* screen = CUI_Classic::Shown()) {
    state["board"] = ClassicBoardState(screen);
    return;
  }
  CFightUnit* unit = CFightLayout::FindFightUnit();
  // The unit can be there without its grid; the board is then reported with size 0 and no stars.
  CElementMgr* grid = unit != nullptr ? CElementMgr::FindElementMgr("BGEMgr") : nullptr;
  if (unit == nullptr) {
    state["board"] = nullptr;
    return;
  }
  nlohmann::json board;
  board["mode"] = "levels";
  board["width"] = grid != nullptr ? grid->GetWidth() : 0;
  board["height"] = grid != nullptr ? grid->GetHeight() : 0;
  // The level game has no board number and no undo, but writes these keys so that they can be read
  // in either mode.
  board["board_number"] = nullptr;
  board["can_undo"] = false;
  board["can_redo"] = false;
  if (IFightPart* fight = GetMainFightPart()) board["score"] = fight->GetCurGrade();
  board["input_open"] = TapReachesBoard(unit, grid);
  std::vector<std::array<int32_t, 3>> stars;
  if (grid != nullptr) {
    std::vector<int32_t> ids;
    grid->GetAllNode(ids);
    // An id whose node is gone is skipped, so the list can be shorter than the ids.
    for (int32_t id : ids)
      if (const CElement* star = grid->GetNode(id))
        stars.push_back({star->GetCoord().x, star->GetCoord().y, star->GetValue()});
  }
  // Column by column, bottom to top: the same board always reads the same.
  std::sort(stars.begin(), stars.end());
  nlohmann::json list = nlohmann::json::array();
  for (const auto& s : stars) list.push_back({s[0], s[1], s[2]});
  board["stars"] = list;
  // The desktop's cursor and the group a tap would clear now, in the same order as the stars.
  const CBoardPreview* preview = unit->PeekBoardPreview();
  // These defaults stand when there is no preview, so the three keys are present either way.
  board["cursor"] = nullptr;
  board["highlight"] = nlohmann::json::array();
  board["highlight_points"] = nullptr;
  if (preview != nullptr) {
    if (preview->IsCursorShown()) board["cursor"] = {preview->GetCursor().x, preview->GetCursor().y};
    std::vector<std::array<int32_t, 2>> lit;
    for (const sCoord& cell : preview->GetLit().cells) lit.push_back({cell.x, cell.y});
    std::sort(lit.begin(), lit.end());
    for (const auto& cell : lit) board["highlight"].push_back({cell[0], cell[1]});
    // The points are given only with a lit group, so null means that nothing is lit and cannot be
    // mistaken for a group worth 0.
    if (!preview->GetLit().empty()) board["highlight_points"] = preview->GetLit().points;
  }
  state["board"] = board;
}

}  // namespace port
