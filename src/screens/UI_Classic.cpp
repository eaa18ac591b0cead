/*
 * Runs the board screen over the game that classic_session holds, fetching it anew in each step
 * because a deal can replace it. A tap or redo changes the game first, then animates the view,
 * stores the session, refreshes the HUD and checks for the end; an undo does the same but takes
 * the end panel down instead. The hint and the end review are searched on a copy of the game by
 * the session's worker, and their answers are shown only if the screen still waits for them. While
 * a deal runs, moves are refused and their buttons greyed.
 */
#include "screens/UI_Classic.h"

#include <algorithm>

#include "board/ClassicBoardView.h"
#include "core/Catalogue.h"
#include "data/StringUtil.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/ClassicScoresBook.h"
#include "screens/ClassicSession.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Classic_Scores.h"
#include "screens/UI_Com_Util.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIMgr.h"

namespace {

// A greyed button: drawn faintly, and deaf to taps.
constexpr uint8_t kGreyOpacity = 90;
constexpr float kToastSeconds = 1.6f;
// Marks the toast's fade, so that ShowToast can stop the one still running.
constexpr int kToastTag = 0x434C5453;
// The end panel comes up once the last burst has settled.
constexpr float kEndDelay = CClassicBoardView::kBurstSeconds + CClassicBoardView::kSlideSeconds + 0.25f;
// Marks the delayed opening of the end panel, so that HideEnd can call it off.
constexpr int kEndTag = 0x434C454E;
// The board keeps clear of the HUD's rows by this much.
constexpr float kBoardGap = 14;
constexpr float kSideGap = 10;
// A visible area this much wider than tall puts the buttons beside the board.
constexpr float kWideShape = 1.15f;
// In the wide shape, the height below the top edge left to the score.
constexpr float kBandHeight = 150;
// The distance of a button column's centre from the visible edge, and of its first button below
// the score band.
constexpr float kColumnInset = 80;
// The distance between two buttons of a column, centre to centre.
constexpr float kColumnStep = 130;

// Numbers each showing of the end panel. It is raised before use, so ids start at 1 and 0 can
// stand for no review awaited.
uint64_t g_endings = 0;

// What the next tap to redo does, played on a copy of the board as it stands.
rules::Turn NextRedo(const classic::Game& game) {
  // The copy takes the tap, so the game itself does not move; with nothing to redo the Turn comes
  // back empty.
  classic::Board board = game.GetBoard();
  rules::Turn turn;
  if (game.CanRedo()) board.Play(game.RedoList().front(), turn);
  return turn;
}

}  // namespace

CUI_Classic::CUI_Classic() {
  m_strWndName = "UI_Classic";
  m_strLayoutName = "UI_Classic.json";
}

CUI_Classic* CUI_Classic::Shown() {
  CUIMgr* mgr = CUIMgr::peekInstance();
  auto* screen = mgr != nullptr ? dynamic_cast<CUI_Classic*>(mgr->GetWnd("UI_Classic")) : nullptr;
  // A screen that is registered but hidden, or whose widgets are not loaded, counts as not shown.
  return screen != nullptr && screen->IsVisible() && screen->GetBoardView() != nullptr ? screen : nullptr;
}

CUI_Classic::~CUI_Classic() {
  m_Score.UnBindLabel();
}

bool CUI_Classic::OnLoadWidget() {
  // The root is fitted first, because ArrangeForShape measures nodes in world space and its
  // results depend on where the root stands.
  FitRootToVisibleArea(GetRootNode());
  ArrangeForShape();
  struct Handler {
    const char* name;
    void (CUI_Classic::*fn)();
  };
  const Handler kHandlers[] = {
      {"Bt_Home", &CUI_Classic::GoHome},        {"Bt_Restart", &CUI_Classic::Restart},
      {"Txt_Number", &CUI_Classic::CopyNumber}, {"Bt_Again", &CUI_Classic::Restart},
      {"Bt_NewBoard", &CUI_Classic::NewBoard},  {"Bt_Scores", &CUI_Classic::ShowScores},
  };
  for (const Handler& h : kHandlers) {
    // Copied out because the table is gone when a tap comes.
    auto fn = h.fn;
    OnWidgetTapped(GetNode(h.name), [this, fn] {
      screens::PlaySound("click");
      (this->*fn)();
    });
  }
  // These three are not in the table above because they play their own sound, and only when they
  // do something: a tap on undo with nothing to undo stays silent.
  OnWidgetTapped(GetNode("Bt_Undo"), [this] { Undo(); });
  OnWidgetTapped(GetNode("Bt_Redo"), [this] { Redo(); });
  OnWidgetTapped(GetNode("Bt_Hint"), [this] { Hint(); });

  ge::ui::Widget* pBoard = GetNode("Panel_Board");
  m_pView = CClassicBoardView::create();
  if (pBoard != nullptr && m_pView != nullptr) {
    pBoard->addChild(m_pView);
    ge::EventListenerTouchOneByOne* pListener = ge::EventListenerTouchOneByOne::create();
    pListener->setSwallowTouches(true);
    pListener->onTouchBegan = [this](ge::Touch* pTouch, ge::Event*) {
      rules::Cell cell;
      // A touch off the cells is refused here and stays free for other listeners. One on a cell is
      // swallowed whatever TapCell answers, so a tap on a lone star goes no further.
      if (m_pView == nullptr || !m_pView->CellAt(m_pView->convertToNodeSpace(pTouch->getLocation()), cell))
        return false;
      TapCell(cell);
      return true;
    };
    ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(pListener,
                                                                                              m_pView);
  }
  if (ge::ui::Widget* pScore = GetNode("Bmf_Score")) m_Score.BindLabel(pScore);
  return true;
}

void CUI_Classic::OnFreeWidget() {
  m_Score.UnBindLabel();
  // The methods that draw test this pointer, so clearing it turns them into no-ops once the
  // widgets are freed.
  m_pView = nullptr;
}

void CUI_Classic::OnShowPre(void* pData, int nSize) {
  (void)pData;
  (void)nSize;
  ShowGame();
}

void CUI_Classic::OnHideEnd() {
  classic_session::Store();
}

void CUI_Classic::ArrangeForShape() {
  ge::Node* pBoard = GetNode("Panel_Board");
  ge::Node* pHud = GetNode("Panel_Hud");
  ge::ui::Widget* pTop = GetNode("Bt_Home");
  ge::ui::Widget* pBottom = GetNode("Bt_Undo");
  // The area to fall back on when a node is missing from the layout: 620 by 700 from (10, 150), in
  // the board panel's own space.
  m_BoardArea = ge::Rect(kSideGap, 150, 640 - 2 * kSideGap, 700);
  if (pBoard == nullptr || pHud == nullptr || pTop == nullptr || pBottom == nullptr) return;
  ge::Director* director = ge::Director::getInstance();
  const ge::Vec2 origin = director->getVisibleOrigin();
  const ge::Size visible = director->getVisibleSize();
  const float left = origin.x, right = origin.x + visible.width;
  const float bottomEdge = origin.y, topEdge = origin.y + visible.height;
  float low = 0, high = 0, from = left + kSideGap, to = right - kSideGap;
  // A visible area of 1136 x 640 is wide, since 640 * 1.15 = 736; one of 640 x 1136 is tall.
  if (visible.width > visible.height * kWideShape) {
    // Wide: the buttons stand in two columns beside the board, under the score band.
    const float column = kColumnInset;
    // The rows lie 230, 360 and 490 below the top edge.
    const float first = topEdge - kBandHeight - kColumnInset;
    struct Place {
      const char* name;
      float x, y;
    };
    const Place kPlaces[] = {{"Bt_Home", left + column, first},
                             {"Bt_Hint", left + column, first - kColumnStep},
                             {"Bt_Undo", right - column, first},
                             {"Bt_Restart", right - column, first - kColumnStep},
                             {"Bt_Redo", right - column, first - 2 * kColumnStep},
                             {"Txt_Number", origin.x + visible.width / 2, topEdge - kBandHeight - 30},
                             {"Txt_Preview", origin.x + visible.width / 2, bottomEdge + 36}};
    // The places are world points, while a node's position counts in its parent's space, hence the
    // conversion through the HUD panel.
    for (const Place& place : kPlaces)
      if (ge::Node* node = GetNode(place.name))
        node->setPosition(pHud->convertToNodeSpace(ge::Vec2(place.x, place.y)));
    // Each side gives up 2 * 80 + 14 = 174, so a 1136 wide area leaves the board 788. Its height
    // loses 70 below and 210 above: 360 of 640.
    from = left + 2 * column + kBoardGap;
    to = right - 2 * column - kBoardGap;
    low = bottomEdge + 70;
    high = topEdge - kBandHeight - 60;
  } else {
    // Tall: between the home button's row and the bottom row, across the visible width.
    high = pTop->convertToWorldSpace(ge::Vec2(0, 0)).y - kBoardGap;
    // The home button's lower edge and the undo button's upper edge bound the board, each moved
    // inwards by the gap.
    low = pBottom->convertToWorldSpace(ge::Vec2(0, pBottom->getContentSize().height)).y + kBoardGap;
  }
  const ge::Vec2 a = pBoard->convertToNodeSpace(ge::Vec2(from, low));
  const ge::Vec2 b = pBoard->convertToNodeSpace(ge::Vec2(to, high));
  // In a window too small for the margins the far corner can fall before the near one; the size
  // then becomes 0 instead of negative.
  m_BoardArea = ge::Rect(a.x, a.y, std::max(0.0f, b.x - a.x), std::max(0.0f, b.y - a.y));
}

void CUI_Classic::ShowGame() {
  if (GetRootNode() == nullptr) return;
  // Takes down the panel and drops any review of the game shown before; a finished game gets its
  // panel back at the end of this method.
  HideEnd();
  classic::Game* game = classic_session::Current();
  if (m_pView == nullptr) return;
  if (game == nullptr) {
    // Without a game, an empty board of the chosen size is drawn.
    m_pView->Show(m_BoardArea,
                  classic::Board(classic_session::Choice().width, classic_session::Choice().height));
  } else {
    m_pView->Show(m_BoardArea, game->GetBoard());
  }
  if (auto* dealing = GetNodeAs<ge::ui::Text>("Txt_Dealing")) {
    dealing->setString(Tr("Dealing a board…"));
    dealing->setVisible(classic_session::Dealing());
  }
  if (game != nullptr) {
    m_Score.BindLabel(GetNode("Bmf_Score"));
    m_Score.RunToValue(game->Score());
  }
  UpdateHud();
  if (game != nullptr && game->IsOver()) ShowEnd();
}

void CUI_Classic::SetEnabled(const char* pszButton, bool bOn) {
  ge::ui::Widget* button = GetNode(pszButton);
  if (button == nullptr) return;
  // All three are set together, so a button never looks greyed while it still answers, or the
  // other way round.
  button->setTouchEnabled(bOn);
  button->setBright(bOn);
  button->setOpacity(bOn ? 255 : kGreyOpacity);
}

void CUI_Classic::UpdateHud() {
  classic::Game* game = classic_session::Current();
  // `ready` also guards the pointer: the tests below reach `game` only when it is not null.
  const bool ready = game != nullptr && !classic_session::Dealing();
  SetEnabled("Bt_Undo", ready && game->CanUndo());
  SetEnabled("Bt_Redo", ready && game->CanRedo());
  // With no tap to undo the board already stands at its start.
  SetEnabled("Bt_Restart", ready && game->CanUndo());
  const int hintsLeft = classic_session::kHintsPerGame - classic_session::HintsUsed();
  SetEnabled("Bt_Hint", ready && !game->IsOver() && hintsLeft > 0);
  SetNodeText("Txt_Hints", std::to_string(hintsLeft));
  // Without a game only the buttons and the hint count are refreshed; the other texts keep what
  // they last showed.
  if (game == nullptr) return;
  SetNodeText("Bmf_Stars", CRunWidget::FormatThousands(game->StarsLeft()));
  m_Score.RunToValue(game->Score());
  const classic::Kind kind = classic::Kind::Of(game->GetNumber().options);
  const std::vector<classic::Entry>& table = classic_book::Scores().Table(kind);
  // The first entry of the kind's table is shown as the best score, 0 for an empty table.
  SetNodeText("Bmf_Best", CRunWidget::FormatThousands(table.empty() ? 0 : table.front().score));
  SetNodeText("Txt_Number",
              CStringUtil::Format(Tr("Board %s").c_str(), classic::Format(game->GetNumber()).c_str()));
  // The group under the cursor or pointer may have changed with the board, so its figures are
  // worked out again.
  UpdatePreview();
}

void CUI_Classic::UpdatePreview() {
  classic::Game* game = classic_session::Current();
  std::string text;
  if (game != nullptr && m_pView != nullptr) {
    rules::Cell cell;
    bool have = false;
    // The cursor goes before the pointer: the hovered point is looked up only while no cursor is
    // shown.
    if (m_pView->CursorShown()) {
      cell = m_pView->Cursor();
      have = true;
    } else if (m_bHovering) {
      have = m_pView->CellAt(m_pView->convertToNodeSpace(m_Hover), cell);
    }
    const int n = have ? game->GetBoard().GroupSize(cell) : 0;
    // A group of 4 reads as 4 blocks and 5 * 4 * 4 = 80 points; a lone star or an empty cell
    // clears the text.
    if (n >= rules::kMinGroup)
      text = CStringUtil::Format(Tr("%d Blocks %d points").c_str(), n, rules::GroupScore(n));
  }
  SetNodeText("Txt_Preview", text);
}

void CUI_Classic::ShowToast(const std::string& text) {
  ge::ui::Text* toast = GetNodeAs<ge::ui::Text>("Txt_Toast");
  if (toast == nullptr) return;
  toast->setString(text);
  toast->setVisible(true);
  // The fade before left the text at opacity 0, and one still running would cut the new text
  // short, so both are undone before the new fade starts.
  toast->setOpacity(255);
  toast->stopActionByTag(kToastTag);
  ge::Action* fade = ge::Sequence::create(ge::DelayTime::create(kToastSeconds), ge::FadeOut::create(0.3f));
  fade->setTag(kToastTag);
  toast->runAction(fade);
}

void CUI_Classic::FlyPoints(const rules::Turn& turn) {
  if (m_pView == nullptr || turn.removed.empty()) return;
  ge::Label* label = ge::Label::createWithBMFont("num.fnt", CRunWidget::FormatThousands(turn.points));
  if (label == nullptr) return;
  // The first star removed is the tapped one, so the points rise from under the finger.
  label->setPosition(m_pView->CellCentre(turn.removed.front()));
  label->setScale(0.7f);
  m_pView->addChild(label, 20);
  // The label climbs 70 units in 0.6 seconds, fades over the second half and then removes itself,
  // so nobody has to keep it.
  label->runAction(ge::Sequence::create(
      ge::Spawn::create(ge::EaseSineOut::create(ge::MoveBy::create(0.6f, ge::Vec2(0, 70))),
                        ge::Sequence::create(ge::DelayTime::create(0.3f), ge::FadeOut::create(0.3f))),
      ge::RemoveSelf::create()));
}

bool CUI_Classic::TapCell(rules::Cell cell) {
  classic::Game* game = classic_session::Current();
  if (game == nullptr || m_pView == nullptr || classic_session::Dealing()) return false;
  const std::optional<rules::Turn> turn = game->Tap(cell);
  // An empty answer means the tap removed nothing, so there is nothing to animate or store.
  if (!turn) return false;
  screens::PlaySound("broken");
  m_pView->PlayTurn(*turn);
  FlyPoints(*turn);
  classic_session::Store();
  UpdateHud();
  CheckEnd();
  return true;
}

bool CUI_Classic::Undo() {
  classic::Game* game = classic_session::Current();
  // `Undo` stands last in the condition because it changes the game: it must run only when the
  // other tests have passed.
  if (game == nullptr || m_pView == nullptr || classic_session::Dealing() || !game->Undo()) return false;
  screens::PlaySound("click");
  // The tap undone is the next to redo: it says which stars to bring back and which to
  // slide back.
  m_pView->PlayUndo(NextRedo(*game), game->GetBoard());
  // Also calls off an end panel still waiting for its delay. The recorded mark stays set.
  HideEnd();
  classic_session::Store();
  UpdateHud();
  return true;
}

bool CUI_Classic::Redo() {
  classic::Game* game = classic_session::Current();
  if (game == nullptr || m_pView == nullptr || classic_session::Dealing() || !game->CanRedo()) return false;
  // Taken before the game moves: after `Redo` the front of the redo list would be the tap that
  // follows.
  const rules::Turn turn = NextRedo(*game);
  if (!game->Redo()) return false;
  screens::PlaySound("broken");
  m_pView->PlayTurn(turn);
  FlyPoints(turn);
  classic_session::Store();
  UpdateHud();
  CheckEnd();
  return true;
}

void CUI_Classic::Restart() {
  classic::Game* game = classic_session::Current();
  if (game == nullptr || m_pView == nullptr || classic_session::Dealing()) return;
  game->Restart();
  // A game played again from its start is a new game for the scores.
  classic_session::ClearRecorded();
  // The hints used stay counted through a restart, since nothing here clears them.
  classic_session::Store();
  HideEnd();
  m_pView->Reset(game->GetBoard());
  m_Score.BindLabel(GetNode("Bmf_Score"));
  UpdateHud();
}

bool CUI_Classic::Hint() {
  classic::Game* game = classic_session::Current();
  if (game == nullptr || m_pView == nullptr || classic_session::Dealing() || game->IsOver()) return false;
  if (!m_pView->Hint().empty()) return true;  // the hint shown still stands
  // The hint is spent before the search starts, and is not given back if the answer comes too late
  // to be shown.
  if (!classic_session::UseHint()) {
    ShowToast(Tr("No hints left in this game"));
    return false;
  }
  screens::PlaySound("click");
  classic_session::Store();
  UpdateHud();
  // The search takes a moment on a large board: it runs away from the frames, and its
  // answer is shown only on the board it was asked for.
  const size_t taps = game->Taps().size();
  const classic::Number number = game->GetNumber();
  // The worker writes into this shared slot and reads only its own copy of the game, so play can
  // go on meanwhile.
  auto answer = std::make_shared<std::optional<rules::Cell>>();
  const classic::Game copy = *game;
  classic_session::RunAway([answer, copy] { *answer = classic::Hint(copy); },
                           [this, answer, taps, number] {
                             classic::Game* now = classic_session::Current();
                             // The game is fetched again because it may have moved on: an answer
                             // asked for after 12 taps is dropped if 13 have been made by now. One
                             // from another board, or without a cell, is dropped too.
                             if (now == nullptr || m_pView == nullptr || now->GetNumber() != number ||
                                 now->Taps().size() != taps || !*answer || !IsVisible())
                               return;
                             m_pView->SetHint(now->GetBoard().GroupCells(**answer));
                           });
  return true;
}

void CUI_Classic::CopyNumber() {
  classic::Game* game = classic_session::Current();
  if (game == nullptr) return;
  const std::string number = classic::Format(game->GetNumber());
  // The toast appears only when the clipboard took the text.
  if (ge::Application::setClipboardText(number))
    ShowToast(CStringUtil::Format(Tr("Board number %s copied").c_str(), number.c_str()));
}

void CUI_Classic::NewBoard() {
  classic::Game* game = classic_session::Current();
  // The board in play decides the size and colours, before the stored choice, so the new board
  // stays of the same kind.
  const classic::Options options = game != nullptr ? game->GetNumber().options : classic_session::Choice();
  HideEnd();
  classic_session::Deal(classic_session::NewNumber(options), [this](bool ok, const std::string& error) {
    // On a hidden screen there is nothing to redraw: Deal has already stored the new game, and
    // OnShowPre draws it at the next showing.
    if (!IsVisible()) return;
    if (!ok) ShowToast(error);
    ShowGame();
  });
  // Deal has marked itself as running by now, so this call puts up the dealing text and greys the
  // buttons until the callback draws the outcome.
  ShowGame();
}

void CUI_Classic::GoHome() {
  // Written before the main layout is shown, so the session is on file whatever that layout does
  // next.
  classic_session::Store();
  if (CLayoutMgr* pLayouts = CLayoutMgr::peekInstance())
    if (ILayoutBase* pMain = pLayouts->GetLayout("MainLayout")) pMain->Show(nullptr, 0);
}

void CUI_Classic::ShowScores() {
  classic::Game* game = classic_session::Current();
  ShowClassicScores(
      classic::Kind::Of(game != nullptr ? game->GetNumber().options : classic_session::Choice()), 0);
}

void CUI_Classic::StepCursor(int dx, int dy) {
  if (m_pView == nullptr) return;
  m_pView->StepCursor(dx, dy);
  UpdatePreview();
}

void CUI_Classic::HideCursor() {
  if (m_pView != nullptr) m_pView->HideCursor();
  // With the cursor gone, the preview goes back to the last point the pointer was seen at.
  UpdatePreview();
}

bool CUI_Classic::CursorPoint(ge::Vec2& point) {
  if (m_pView == nullptr || m_pView->Cols() <= 0) return false;
  // A step of nothing brings up a hidden cursor without asking for a move. The point answered is
  // in world space.
  if (!m_pView->CursorShown()) m_pView->StepCursor(0, 0);
  point = m_pView->convertToWorldSpace(m_pView->CellCentre(m_pView->Cursor()));
  return true;
}

void CUI_Classic::PointerMoved(const ge::Vec2& point) {
  m_Hover = point;
  m_bHovering = true;
  // The cursor would take the preview for itself, so it is hidden before the pointer's cell is
  // looked up.
  if (m_pView != nullptr) m_pView->HideCursor();
  UpdatePreview();
}

void CUI_Classic::CheckEnd() {
  classic::Game* game = classic_session::Current();
  if (game == nullptr || !game->IsOver()) return;
  // Counted once a game, at its first end: an undo after it does not count it again.
  if (!classic_session::Recorded()) {
    m_nNewRank = classic_book::Record(*game, classic_session::HintsUsed() > 0);
    // Marked and stored right after the counting, so that the finished game is not counted again
    // when the session is next loaded.
    classic_session::MarkRecorded();
    classic_session::Store();
  }
  // Recording may have put this game at the top of its table, so the best score is read once more.
  UpdateHud();
  if (ge::ui::Widget* panel = GetNode("Panel_End")) {
    // A delay still running from an earlier end is stopped, so that just one opening is pending.
    panel->stopActionByTag(kEndTag);
    ge::Action* later =
        ge::Sequence::create(ge::DelayTime::create(kEndDelay), ge::CallFunc::create([this] { ShowEnd(); }));
    later->setTag(kEndTag);
    panel->runAction(later);
  }
}

void CUI_Classic::ShowEnd() {
  classic::Game* game = classic_session::Current();
  ge::ui::Widget* panel = GetNode("Panel_End");
  // ShowGame comes here without a delay, the timer comes later; both need the game to be still
  // there and over.
  if (game == nullptr || panel == nullptr || !game->IsOver()) return;
  m_bEndShown = true;
  panel->setVisible(true);
  // A game that made the table asks for the player's name there first.
  if (m_nNewRank > 0) {
    ShowClassicScores(classic::Kind::Of(game->GetNumber().options), m_nNewRank);
    // Cleared once used, so showing the panel again does not reopen the table.
    m_nNewRank = 0;
  }
  SetNodeText("Txt_EndTitle", game->StarsLeft() == 0 ? Tr("Board cleared!") : Tr("No groups left"));
  SetNodeText("Txt_EndScore", CRunWidget::FormatThousands(Tr("Score %d").c_str(), game->Score()));
  SetNodeText("Txt_EndBonus", CRunWidget::FormatThousands(Tr("Bonus %d").c_str(), game->Bonus()));
  SetNodeText("Txt_EndBot", Tr("The bot is looking at your game…"));
  SetNodeText("Txt_EndAgree", "");
  m_bReviewed = false;
  const uint64_t ending = ++g_endings;
  // HideEnd sets this to 0 and a new showing gives it a new number, so a review asked for as 4
  // finds 0 or 5 here and is dropped.
  m_nReviewFor = ending;
  auto review = std::make_shared<classic::Review>();
  // The worker reads this copy, so an undo or restart during the review does not disturb it.
  const classic::Game copy = *game;
  classic_session::RunAway(
      [review, copy] { *review = classic::ReviewGame(copy); },
      [this, review, ending] {
        if (m_nReviewFor != ending || !m_bEndShown || !IsVisible()) return;
        m_Review = *review;
        m_bReviewed = true;
        SetNodeText("Txt_EndBot",
                    CStringUtil::Format(Tr("You %s — Bot %s").c_str(),
                                        CRunWidget::FormatThousands(review->playerScore).c_str(),
                                        CRunWidget::FormatThousands(review->botScore).c_str()));
        SetNodeText(
            "Txt_EndAgree",
            CStringUtil::Format(Tr("The bot would have played %d of your %d groups the same way.").c_str(),
                                review->agreed, review->taps));
      });
}

void CUI_Classic::HideEnd() {
  m_bEndShown = false;
  m_bReviewed = false;
  // No ending has the number 0, so a review still on its way finds no match and leaves the texts
  // alone.
  m_nReviewFor = 0;
  if (ge::ui::Widget* panel = GetNode("Panel_End")) {
    panel->stopActionByTag(kEndTag);
    panel->setVisible(false);
  }
}
