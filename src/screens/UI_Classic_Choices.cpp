/*
 * Edits a choice of board size, colours and solvability, takes a typed board number, and starts
 * games from either. The window works on its own copy of the choice: taken from the session when
 * the window shows, changed by taps that each end in a redraw, and handed back by Play and Close.
 * Typed numbers go through a filter and a parser before they are played. The free functions below
 * the class enter the mode; they load the session first, then show the choices, the kept game or a
 * new deal.
 */
#include "screens/UI_Classic_Choices.h"

#include <algorithm>

#include "core/Catalogue.h"
#include "engine/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/ClassicScoresBook.h"
#include "screens/ClassicSession.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Classic.h"
#include "screens/UI_Classic_Scores.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Com_Util.h"
#include "ui/ClassicLayout.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIMgr.h"

namespace {

// Entry i here belongs to button i below; loops over the buttons index both arrays, so they must
// keep the same order and length.
constexpr classic::Options kSizes[] = {classic::kSmall, classic::kMedium, classic::kLarge};
constexpr const char* kSizeButtons[] = {"Bt_Size1", "Bt_Size2", "Bt_Size3"};
// A number is short; what is typed beyond this is not one.
constexpr size_t kMaxNumberLength = 24;

void ShowClassicLayout() {
  CLayoutMgr* layouts = CLayoutMgr::peekInstance();
  ILayoutBase* layout = layouts != nullptr ? layouts->GetLayout(CClassicLayout::kName) : nullptr;
  if (layout != nullptr && !layout->IsVisible()) layout->Show(nullptr, 0);
}

}  // namespace

CUI_Classic_Choices::CUI_Classic_Choices() {
  m_strWndName = "UI_Classic_Choices";
  m_strLayoutName = "UI_Classic_Choices.json";
}

// Wires each button once. The tap handlers outlive this call, so they capture their size, step or
// method by value and not by reference to the loops' locals.
bool CUI_Classic_Choices::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  for (size_t i = 0; i < std::size(kSizeButtons); ++i) {
    const classic::Options size = kSizes[i];
    OnWidgetTapped(GetNode(kSizeButtons[i]), [this, size] {
      screens::PlaySound("click");
      // A size button sets the width and height only; the colours and the solvable switch stay as
      // they were chosen.
      m_Choice.width = size.width;
      m_Choice.height = size.height;
      Refresh();
    });
  }
  struct Step {
    const char* button;
    int dw, dh, dc;
  };
  const Step kSteps[] = {{"Bt_WidthMinus", -1, 0, 0},   {"Bt_WidthPlus", 1, 0, 0},
                         {"Bt_HeightMinus", 0, -1, 0},  {"Bt_HeightPlus", 0, 1, 0},
                         {"Bt_ColoursMinus", 0, 0, -1}, {"Bt_ColoursPlus", 0, 0, 1}};
  for (const Step& step : kSteps) {
    const Step s = step;
    OnWidgetTapped(GetNode(s.button), [this, s] {
      screens::PlaySound("click");
      Change(s.dw, s.dh, s.dc);
    });
  }
  // Shared by the box and its label, so a tap on either one flips the switch.
  auto toggle = [this] {
    screens::PlaySound("click");
    m_Choice.solvable = !m_Choice.solvable;
    Refresh();
  };
  OnWidgetTapped(GetNode("Bt_Solvable"), toggle);
  OnWidgetTapped(GetNode("Txt_Solvable"), toggle);
  struct Handler {
    const char* name;
    void (CUI_Classic_Choices::*fn)();
  };
  const Handler kHandlers[] = {
      {"Bt_Play", &CUI_Classic_Choices::OnClickPlay},
      {"Bt_Scores", &CUI_Classic_Choices::OnClickScores},
      {"Bt_Close", &CUI_Classic_Choices::OnClickClose},
      {"Bt_Number", &CUI_Classic_Choices::OpenNumberEntry},
      {"Bt_NumberCancel", &CUI_Classic_Choices::CloseNumberEntry},
      {"Bt_Paste", &CUI_Classic_Choices::PasteNumber},
  };
  for (const Handler& h : kHandlers) {
    auto fn = h.fn;
    OnWidgetTapped(GetNode(h.name), [this, fn] {
      screens::PlaySound("click");
      (this->*fn)();
    });
  }
  // Wired apart from the table above because PlayTypedNumber returns a bool, which the table's
  // method type does not fit.
  OnWidgetTapped(GetNode("Bt_NumberPlay"), [this] {
    screens::PlaySound("click");
    PlayTypedNumber();
  });
  return true;
}

void CUI_Classic_Choices::OnShowPre(void* pData, int nSize) {
  (void)pData;
  (void)nSize;
  classic_session::Load();
  m_Choice = classic_session::Choice();
  // The window can be hidden with the number entry still open, as after playing a typed number, so
  // each showing goes back to the choices.
  CloseNumberEntry();
  Refresh();
}

// Each step button changes one value and passes 0 for the other two. At a limit the clamp undoes
// the step: kMaxWidth + 1 comes back as kMaxWidth.
void CUI_Classic_Choices::Change(int dWidth, int dHeight, int dColours) {
  m_Choice.width = std::clamp(m_Choice.width + dWidth, classic::kMinWidth, classic::kMaxWidth);
  m_Choice.height = std::clamp(m_Choice.height + dHeight, classic::kMinHeight, classic::kMaxHeight);
  m_Choice.colours = std::clamp(m_Choice.colours + dColours, classic::kMinColours, classic::kMaxColours);
  Refresh();
}

// Redraws everything from m_Choice and changes nothing in it, so it must follow each change to the
// choice.
void CUI_Classic_Choices::Refresh() {
  for (size_t i = 0; i < std::size(kSizeButtons); ++i)
    if (auto* button = dynamic_cast<ge::ui::Button*>(GetNode(kSizeButtons[i]))) {
      // Judged by the size and not by the button last tapped: stepping to a preset's exact width
      // and height lights its button, and a size between presets lights none.
      const bool chosen = kSizes[i].width == m_Choice.width && kSizes[i].height == m_Choice.height;
      button->loadTextures(chosen ? "btn_small_green_normal.png" : "btn_small_blue_normal.png",
                           chosen ? "btn_small_green_pressed.png" : "btn_small_blue_pressed.png", "");
    }
  SetNodeText("Bmf_Width", std::to_string(m_Choice.width));
  SetNodeText("Bmf_Height", std::to_string(m_Choice.height));
  SetNodeText("Bmf_Colours", std::to_string(m_Choice.colours));
  if (auto* check = dynamic_cast<ge::ui::Button*>(GetNode("Bt_Solvable")))
    check->loadTextures(m_Choice.solvable ? "btn_check_normal.png" : "btn_blank_normal.png",
                        m_Choice.solvable ? "btn_check_pressed.png" : "btn_blank_pressed.png", "");
  // The limits' buttons grey out at the limits.
  struct Limit {
    const char* button;
    bool on;
  };
  const Limit kLimits[] = {{"Bt_WidthMinus", m_Choice.width > classic::kMinWidth},
                           {"Bt_WidthPlus", m_Choice.width < classic::kMaxWidth},
                           {"Bt_HeightMinus", m_Choice.height > classic::kMinHeight},
                           {"Bt_HeightPlus", m_Choice.height < classic::kMaxHeight},
                           {"Bt_ColoursMinus", m_Choice.colours > classic::kMinColours},
                           {"Bt_ColoursPlus", m_Choice.colours < classic::kMaxColours}};
  for (const Limit& limit : kLimits)
    if (ge::ui::Widget* button = GetNode(limit.button)) {
      // Both are set either way, since a button greyed at its limit has to come back once the
      // value moves off it.
      button->setTouchEnabled(limit.on);
      button->setOpacity(limit.on ? 255 : 90);
    }
}

void CUI_Classic_Choices::OnClickPlay() {
  classic_session::SetChoice(m_Choice);
  Hide();
  PlayClassicNumber(classic_session::NewNumber(m_Choice));
}

void CUI_Classic_Choices::OnClickScores() {
  // Rank 0 means no entry was just earned, so the table opens without editing a name. This window
  // stays open behind it.
  ShowClassicScores(classic::Kind::Of(m_Choice), 0);
}

void CUI_Classic_Choices::OnClickClose() {
  classic_session::SetChoice(m_Choice);
  Hide();
}

void CUI_Classic_Choices::OpenNumberEntry() {
  m_bNumberOpen = true;
  m_strNumber.clear();
  if (ge::ui::Widget* choose = GetNode("Panel_Choose")) choose->setVisible(false);
  if (ge::ui::Widget* number = GetNode("Panel_Number")) number->setVisible(true);
  SetNodeText("Txt_NumberEntry", "");
  SetNodeText("Txt_NumberError", "");
}

// The typed text is left in place; opening the entry again clears it, and typing is ignored while
// the entry is closed.
void CUI_Classic_Choices::CloseNumberEntry() {
  m_bNumberOpen = false;
  if (ge::ui::Widget* choose = GetNode("Panel_Choose")) choose->setVisible(true);
  if (ge::ui::Widget* number = GetNode("Panel_Number")) number->setVisible(false);
}

// Appends to what is there, in capitals: " ab-12" adds "AB-12". Characters past kMaxNumberLength
// are dropped without a message, and an error shown earlier is cleared.
void CUI_Classic_Choices::TypeNumber(const std::string& text) {
  if (!m_bNumberOpen) return;
  // Only what a number may hold is taken; spaces and line ends of a paste are dropped.
  for (char c : text) {
    const bool kept = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    if (kept && m_strNumber.size() < kMaxNumberLength)
      m_strNumber.push_back(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  SetNodeText("Txt_NumberEntry", m_strNumber);
  SetNodeText("Txt_NumberError", "");
}

void CUI_Classic_Choices::EraseNumber() {
  if (!m_bNumberOpen || m_strNumber.empty()) return;
  // One byte is one character here, as TypeNumber lets in only ASCII.
  m_strNumber.pop_back();
  SetNodeText("Txt_NumberEntry", m_strNumber);
}

// A paste replaces the number typed so far, but an unreadable clipboard leaves it as it was.
void CUI_Classic_Choices::PasteNumber() {
  std::string text;
  if (!ge::Application::getClipboardText(text)) return;
  m_strNumber.clear();
  TypeNumber(text);
}

bool CUI_Classic_Choices::PlayTypedNumber() {
  classic::Number number;
  std::string error;
  // On failure the window stays open with the text kept for correction; the player sees one fixed
  // message, not the parser's own.
  if (!classic::Parse(m_strNumber, number, error)) {
    SetNodeText("Txt_NumberError", Tr("That is not a board number."));
    return false;
  }
  Hide();
  PlayClassicNumber(number);
  return true;
}

void PlayClassicNumber(const classic::Number& number) {
  classic_session::Load();
  ShowClassicLayout();
  classic_session::Deal(number, [](bool ok, const std::string& error) {
    (void)ok;
    (void)error;
    // The screen is looked up again when the deal ends, not captured, because it may have been
    // left by then.
    if (CUI_Classic* screen = CUI_Classic::Shown()) screen->ShowGame();
  });
  // On the screen already (a new board from its end panel, or a script): it shows the deal
  // on its way; else the screen shows what there is when it comes up.
  if (CUI_Classic* screen = CUI_Classic::Shown()) screen->ShowGame();
}

void ContinueClassic() {
  classic_session::Load();
  // With no game kept, the choices open and the classic layout is not shown.
  if (classic_session::Current() == nullptr) {
    if (CUIBase* choices = CUIMgr::getInstance()->GetWnd("UI_Classic_Choices")) choices->Show(nullptr, 0);
    return;
  }
  ShowClassicLayout();
}

void OpenClassicMode() {
  classic_session::Load();
  if (!classic_session::HasUnfinished()) {
    if (CUIBase* choices = CUIMgr::getInstance()->GetWnd("UI_Classic_Choices")) choices->Show(nullptr, 0);
    return;
  }
  ShowComSure(Tr("Continue the board you left, or choose a new one?"), TrNoop("New"), TrNoop("Contuine"),
              COM_SURE_QUESTION, [](int nButton) {
                // Button 2 continues the kept game. Any other answer opens the choices, which deal
                // nothing until a board is played from there.
                if (nButton == 2) {
                  ContinueClassic();
                } else if (CUIBase* choices = CUIMgr::getInstance()->GetWnd("UI_Classic_Choices")) {
                  choices->Show(nullptr, 0);
                }
              });
}
