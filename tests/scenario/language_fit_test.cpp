// Every language's texts in every window, as a player meets them: each text drawn must have
// every glyph in its font, and must stay inside what holds it. A text area holds its lines,
// a button its title, a plate or a ribbon the caption on it; captions side by side (the
// menu's buttons, the HUD's headings) must not run into each other. The game is played in
// each language of po/LINGUAS from a fresh data folder through the sign-in, its reward, the
// menu and its questions, the level list, the help, the board with its HUD, tips and tools,
// the pause, level, failed and rate windows.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "GameTestSupport.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "port/FrontWindow.h"
#include "screens/ClassicScoresBook.h"
#include "screens/UI_Classic_Scores.h"
#include "ui/UIBase.h"

namespace {

using game_test::GameTest;

// The languages of po/LINGUAS, and the key texts themselves ("C").
std::vector<std::string> Languages() {
  std::vector<std::string> out = {"C"};
  std::ifstream in(std::string(GLIMMER_SOURCE_DIR) + "/po/LINGUAS");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    for (std::string lang; words >> lang;) {
      if (lang[0] == '#') break;
      out.push_back(lang);
    }
  }
  return out;
}

// The code points of a UTF-8 text (a broken sequence reads as U+FFFD, which no font has).
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

ge::Rect WorldRect(const ge::Node* node, const ge::Rect& local) {
  const ge::Vec2 a = node->convertToWorldSpace(local.origin);
  const ge::Vec2 b = node->convertToWorldSpace({local.maxX(), local.maxY()});
  return ge::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The size a label in `fntFile` is drawn at for a line height of `fontSize` (0: its own).
float FontScale(const std::string& fntFile, float fontSize) {
  auto font = ge::BMFontConfiguration::load(fntFile);
  if (fontSize <= 0 || !font || font->getLineHeight() <= 0) return 1;
  return fontSize / static_cast<float>(font->getLineHeight());
}

// How far `inner` runs out of `outer`, in design units (0 when it lies inside).
float Overrun(const ge::Rect& inner, const ge::Rect& outer) {
  return std::max({0.0f, outer.minX() - inner.minX(), inner.maxX() - outer.maxX(),
                   outer.minY() - inner.minY(), inner.maxY() - outer.maxY()});
}

bool Overlap(const ge::Rect& a, const ge::Rect& b, float by) {
  return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > by &&
         std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > by;
}

// A label's ink may stand out of its widget's box by a glyph's outline and shadow.
constexpr float kInkSlack = 4;

class LanguageFit : public GameTest, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string Language() const override { return GetParam(); }
  std::string LocaleDir() const override { return std::string(GLIMMER_BINARY_DIR) + "/locale"; }
  void SetUp() override {
    if (GetParam() != "C") {
      ASSERT_TRUE(std::ifstream(LocaleDir() + "/" + GetParam() + "/LC_MESSAGES/glimmer.mo").good())
          << "no catalogue built for " << GetParam();
    }
    GameTest::SetUp();
  }

  // Looks at every drawn text of the front window (and, under `also`, of another window
  // shown with it) and notes what does not fit, with where it was seen.
  void Look(const std::string& where, const char* also = nullptr) {
    CUIBase* front = desktop_keys::FrontWindow();
    ASSERT_NE(front, nullptr) << where;
    looked_.insert(front->GetWndName());
    LookAt(front, where);
    if (also != nullptr)
      if (CUIBase* other = Wnd(also))
        if (other != front && other->IsVisible()) LookAt(other, where);
  }

  void LookAt(CUIBase* window, const std::string& where) {
    struct Caption {
      const ge::Node* parent;
      ge::Rect ink;
      std::string name;
    };
    std::vector<Caption> captions;
    Walk(window->GetRootNode(), [&](ge::Node* node) {
      const std::string at = where + ", " + window->GetWndName() + "/" + node->getName();
      if (auto* text = dynamic_cast<ge::ui::Text*>(node)) {
        CheckGlyphs(text->getString(), text->getFontName(), at);
        const ge::Size drawn = text->getTextSize();
        if (drawn.width <= 0 || text->getString().empty()) return;
        if (!text->isIgnoreContentAdaptWithSize()) {
          // A text area: its lines stay inside it.
          const ge::Size area = text->getContentSize();
          Expect(drawn.width <= area.width + kInkSlack && drawn.height <= area.height + kInkSlack, at,
                 "runs out of its text area (" + std::to_string(int(drawn.width)) + " x " +
                     std::to_string(int(drawn.height)) + " in " + std::to_string(int(area.width)) + " x " +
                     std::to_string(int(area.height)) + ")",
                 text->getString());
          return;
        }
        // A caption on a plate, a ribbon or a button stays on it; one on the window's own
        // panel stays on the screen and clear of its neighbours.
        const ge::Rect ink = WorldRect(text, ge::Rect(0, 0, drawn.width, drawn.height));
        const ge::Node* holder = Holder(text, window);
        if (holder != nullptr) {
          const ge::Size size = holder->getContentSize();
          Expect(Overrun(ink, WorldRect(holder, ge::Rect(0, 0, size.width, size.height))) <= kInkSlack, at,
                 "runs out of " + holder->getName(), text->getString());
        } else {
          Expect(Overrun(ink, Screen()) <= kInkSlack, at, "runs off the screen", text->getString());
        }
        captions.push_back({text->getParent(), ink, node->getName()});
      } else if (auto* button = dynamic_cast<ge::ui::Button*>(node)) {
        if (button->getTitleText().empty() || button->getTitleLabel() == nullptr) return;
        CheckGlyphs(button->getTitleText(), button->getTitleFontName(), at);
        const ge::Size size = button->getContentSize();
        const ge::Size title = button->getTitleLabel()->getContentSize();
        const float scale = FontScale(button->getTitleFontName(), button->getTitleFontSize());
        Expect(
            title.width * scale <= size.width + kInkSlack && title.height * scale <= size.height + kInkSlack,
            at, "runs out of its button", button->getTitleText());
      }
    });
    for (size_t i = 0; i < captions.size(); ++i)
      for (size_t j = i + 1; j < captions.size(); ++j)
        if (captions[i].parent == captions[j].parent)
          Expect(!Overlap(captions[i].ink, captions[j].ink, kInkSlack),
                 where + ", " + window->GetWndName() + "/" + captions[i].name,
                 "runs into " + captions[j].name, "");
  }

  // The drawn nodes of a tree.
  template <typename Fn>
  void Walk(ge::Node* node, const Fn& fn) {
    if (node == nullptr || !node->isVisible() || node->getDisplayedOpacity() == 0) return;
    fn(node);
    for (ge::Node* child : node->getChildren()) Walk(child, fn);
  }

  // The widget a caption sits on: its nearest widget above it that is not a full-screen
  // panel of the window (those hold the captions on the screen itself).
  const ge::Node* Holder(const ge::Node* text, CUIBase* window) {
    const ge::Rect screen = Screen();
    for (const ge::Node* up = text->getParent(); up != nullptr; up = up->getParent()) {
      if (up == window->GetRootNode()) return nullptr;
      if (dynamic_cast<const ge::ui::Widget*>(up) == nullptr) continue;
      const ge::Size size = up->getContentSize();
      if (size.width <= 0 || size.height <= 0) continue;
      const ge::Rect box = WorldRect(up, ge::Rect(0, 0, size.width, size.height));
      if (box.size.width >= screen.size.width - 1 && box.size.height >= screen.size.height * 0.5f)
        return nullptr;
      return up;
    }
    return nullptr;
  }

  ge::Rect Screen() const {
    ge::Director* director = ge::Director::getInstance();
    const ge::Vec2 o = director->getVisibleOrigin();
    const ge::Size s = director->getVisibleSize();
    return ge::Rect(o.x, o.y, s.width, s.height);
  }

  void CheckGlyphs(const std::string& text, const std::string& fontFile, const std::string& at) {
    auto font = ge::BMFontConfiguration::load(fontFile);
    ASSERT_NE(font, nullptr) << at << ": " << fontFile;
    for (uint32_t cp : CodePoints(text))
      if (cp != '\n' && font->getGlyph(cp) == nullptr) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", cp);
        Expect(false, at, std::string("has no glyph ") + hex + " in " + fontFile, text);
        return;
      }
  }

  void Expect(bool ok, const std::string& at, const std::string& what, const std::string& text) {
    if (!ok) problems_.push_back(at + ": \"" + text + "\" " + what);
  }

  std::vector<std::string> problems_;
  std::set<std::string> looked_;
};

TEST_P(LanguageFit, EveryTextFitsWhatHoldsItAndHasItsGlyphs) {
  // The day's sign-in, its reward and the notice of the coins.
  ASSERT_TRUE(Run("wait 1"));
  Look("the sign-in");
  ASSERT_TRUE(Run("tap Bt_Get\nwait 1.5"));
  Look("the sign-in's reward");
  ASSERT_TRUE(Run("tap Bt_Sure\nwait 0.3"));
  Look("the reward's notice");
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 0.3"));
  if (Visible("UI_Main_Register")) {
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));
  }
  Look("the menu");
  // The menu's questions and windows.
  ASSERT_TRUE(Run("key back\nwait 0.3"));
  Look("the quit question", "UI_Main");
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 0.3\ntap Bt_Ad\nwait 0.3"));
  Look("the video offer");
  ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3\ntap Bt_Bank\nwait 1.5"));
  Look("the piggy bank's reward");
  ASSERT_TRUE(Run("tap Bt_Sure\nwait 0.3\ntap Bt_Sure2\nwait 0.3\ntap Bt_Bank\nwait 0.3"));
  Look("the piggy bank's notice");
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 0.3\ntap Bt_Level\nwait 0.5"));
  Look("the empty level list");
  ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3\ntap Bt_Help\nwait 0.5"));
  Look("the help");
  ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));
  ASSERT_TRUE(Wnd("UI_Com_Discoud")->Show(nullptr, 0));
  Look("the rate dialog");
  Wnd("UI_Com_Discoud")->Hide();

  // The board: its level window, its HUD, a tap's tip, the tools and their questions.
  ASSERT_TRUE(Run("start new\nwait 1"));
  Look("the level window");
  ASSERT_TRUE(Run("wait " + std::to_string(game_test::kBoardReadySeconds)));
  Look("the board");
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y) + "\nwait 0.2"));
  Look("a tap's tip");
  ASSERT_TRUE(Run("wait 2"));
  SetCoins(50);
  ASSERT_TRUE(Run("tap Bt_Mofa\nwait 0.5"));
  Look("the colour picker");
  ASSERT_TRUE(Run("tap Bt_SelectHide\nwait 0.5"));
  SetCoins(0);
  ASSERT_TRUE(Run("tap Bt_Change\nwait 0.3"));
  Look("not enough coins");
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 0.3"));
  // The balloon comes by every 50 seconds.
  for (int i = 0; i < 60 && !Widget("UI_Fight_Main", "Bt_UFO")->isVisible(); ++i) Wait(1);
  ASSERT_TRUE(Run("wait 1\ntap Bt_UFO\nwait 0.3"));
  Look("the balloon's offer");
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 0.3"));
  ASSERT_TRUE(Run("key ctrl+n\nwait 0.3"));
  Look("the new game question");
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 0.3\ntap Bt_Pause\nwait 0.6"));
  Look("the pause window");
  ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));
  ASSERT_TRUE(Wnd("UI_Fight_Fail")->Show(nullptr, 0));
  Look("the failed window");
  Wnd("UI_Fight_Fail")->Hide();
  ASSERT_TRUE(Run("tap Bt_Pause\nwait 0.6\ntap Bt_Back\nwait 0.5"));
  if (Visible("UI_Main_Register")) {
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));
  }
  ASSERT_TRUE(Run("tap Bt_StarGame\nwait 0.3"));
  Look("the continue question");
  ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));

  // A full level list.
  for (int level = 1; level <= 10; ++level) {
    Fight()->SetCurGrade(Fight()->GetTarget());
    Fight()->SysPassLevel();
  }
  ASSERT_TRUE(Run("tap Bt_Level\nwait 0.5"));
  Look("a full level list");
  ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));

  // The one-board game's high scores: a kind never played, then a full table with the
  // widest name and a hint's mark, a new entry's name being typed.
  const classic::Kind kind{20, 15, 5};
  ASSERT_TRUE(ShowClassicScores(kind, 0));
  Frames(1);
  Look("the empty high scores");
  Wnd(CUI_Classic_Scores::kWndName)->Hide();
  for (int i = 0; i < 10; ++i)
    classic_book::Scores().Add(classic::Entry{123456 - i, 88, 0, std::string(32, 'W'),
                                              classic::Number{classic::kLarge, 5}, i % 2 == 0});
  const int rank = classic_book::Scores().Add(
      classic::Entry{999999, 0, 0, "Player", classic::Number{classic::kLarge, 5}, false});
  ASSERT_TRUE(ShowClassicScores(kind, rank));
  ASSERT_TRUE(Run("type WWWWWWWWWWWWWWWW"));
  Look("a new high score's name");
  ASSERT_TRUE(Run("key enter"));
  Look("the high scores");
  Wnd(CUI_Classic_Scores::kWndName)->Hide();

  // The one-board game: its choices, the number entry with a wrong number, a board, a
  // copied number's notice, its end with the bot's score, and the question on coming back.
  ASSERT_TRUE(Run("tap Bt_Classic\nwait 0.5"));
  Look("the one-board choices");
  ASSERT_TRUE(Run("tap Bt_Number\nwait 0.2\ntype 10X10\ntap Bt_NumberPlay\nwait 0.2"));
  Look("a wrong board number");
  ASSERT_TRUE(Run("tap Bt_NumberCancel\nwait 0.2\ntap Bt_Close\nwait 0.2"));
  ASSERT_TRUE(Run("start classic 5 5 3\nwait 1"));
  Look("the one-board game");
  ASSERT_TRUE(Run("key ctrl+c\nkey h\nwait 0.3"));
  Look("a copied board number");
  for (int round = 0; round < 25 && !Dump()["board"]["over"].get<bool>(); ++round)
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        ASSERT_TRUE(Run("tap-cell " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.05"));
  ASSERT_TRUE(Run("wait 2"));
  if (Visible(CUI_Classic_Scores::kWndName)) {
    ASSERT_TRUE(Run("key enter\nwait 0.2"));
    Wnd(CUI_Classic_Scores::kWndName)->Hide();
  }
  Look("the one-board game's end");
  ASSERT_TRUE(Run("tap Bt_NewBoard\nwait 1"));
  ASSERT_TRUE(Run("tap-cell 0 0\ntap-cell 1 0\ntap-cell 0 1\nwait 0.5\nkey escape\nwait 1"));
  if (Visible("UI_Main_Register")) {
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));
  }
  ASSERT_TRUE(Run("tap Bt_Classic\nwait 0.5"));
  Look("the one-board continue question", "UI_Main");

  for (const char* window :
       {"UI_Main", "UI_Main_Register", "UI_CommonRewardTips", "UI_Com_Sure", "UI_Main_Levels", "UI_Main_Help",
        "UI_Com_Discoud", "UI_Fight_Pass", "UI_Fight_Main", "UI_Fight_Pause", "UI_Fight_Fail",
        "UI_Classic_Scores", "UI_Classic_Choices", "UI_Classic"})
    EXPECT_TRUE(looked_.count(window)) << window << " was never looked at";
  for (const std::string& problem : problems_) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageFit, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& language) {
                           return language.param;
                         });

}  // namespace
