#include "screens/UI_Classic_Scores.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/Catalogue.h"
#include "data/StringUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/ClassicScoresBook.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Com_Util.h"
#include "ui/RunWidget.h"
#include "ui/UIMgr.h"

namespace {

// The rows' pitch in the table, from its top edge down.
constexpr float kRowPitch = 49.0f;
// The room a row's name leaves before its score: the caret's and a gap.
constexpr float kNameGap = 18.0f;
// A name is narrowed to fit its room down to this much of its width; beyond, it is cut.
constexpr float kNarrowest = 0.8f;
const char* const kEllipsis = "…";
const ge::Color3B kNewRowTint(255, 226, 140);
const ge::Color3B kRowTint(255, 255, 255);

const classic::Kind kPresets[] = {classic::Kind::Of(classic::kSmall), classic::Kind::Of(classic::kMedium),
                                  classic::Kind::Of(classic::kLarge)};

ge::ui::Text* TextIn(ge::ui::Widget* parent, const std::string& name) {
  return parent != nullptr ? dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(parent, name)) : nullptr;
}

void SetText(ge::ui::Widget* parent, const std::string& name, const std::string& text) {
  if (ge::ui::Text* widget = TextIn(parent, name)) widget->setString(text);
}

// A date as a short one of the player's language, in local time.
std::string ShortDate(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (localtime_r(&t, &parts) == nullptr) return "";
  return CStringUtil::Format(Tr(TrNoop("%04d-%02d-%02d")).c_str(), parts.tm_year + 1900, parts.tm_mon + 1,
                             parts.tm_mday);
}

std::string Grouped(int64_t value) {
  return CRunWidget::FormatThousands(value);
}

// The start of the last UTF-8 character of a text (its length when empty).
size_t LastCharacter(const std::string& text) {
  size_t at = text.size();
  while (at > 0) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
  }
  return at;
}

// Shows a name in `room` design units: narrowed a little when it is a little too wide, else
// cut at a character with an ellipsis, at its end (or, for the name being typed, at its
// start, so the end typed last stays in sight). Answers the width it is drawn at.
float FitName(ge::ui::Text* widget, const std::string& name, float room, bool keepEnd) {
  widget->setString(name);
  widget->setScaleX(1.0f);
  float width = widget->getTextSize().width;
  if (room <= 0 || width <= room) return width;
  std::string kept = name;
  while (width * kNarrowest > room && !kept.empty()) {
    if (keepEnd) {
      size_t next = 1;
      while (next < kept.size() && (static_cast<unsigned char>(kept[next]) & 0xC0) == 0x80) ++next;
      kept.erase(0, next);
      widget->setString(kEllipsis + kept);
    } else {
      kept.erase(LastCharacter(kept));
      widget->setString(kept + kEllipsis);
    }
    width = widget->getTextSize().width;
  }
  if (width > room) widget->setScaleX(room / width);
  return std::min(width, room);
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool ShowClassicScores(const classic::Kind& kind, int nNewRank) {
  CUIBase* window = CUIMgr::getInstance()->GetWnd(CUI_Classic_Scores::kWndName);
  if (window == nullptr) return false;
  sClassicScoresShow show;
  show.kind = kind;
  show.newRank = nNewRank;
  return window->Show(&show, sizeof show);
}

CUI_Classic_Scores::CUI_Classic_Scores() {
  m_strWndName = kWndName;
  m_strLayoutName = "UI_Classic_Scores.json";
}

bool CUI_Classic_Scores::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_Close"), [this] { OnClickClose(); });
  OnWidgetTapped(GetNode("Bt_Prev"), [this] {
    screens::PlaySound("click");
    StepKind(-1);
  });
  OnWidgetTapped(GetNode("Bt_Next"), [this] {
    screens::PlaySound("click");
    StepKind(1);
  });
  OnWidgetTapped(GetNode("Bt_NameOk"), [this] {
    screens::PlaySound("click");
    KeepName();
  });
  BuildRows();
  return true;
}

void CUI_Classic_Scores::BuildRows() {
  ge::ui::Widget* table = GetNode("Panel_Table");
  ge::ui::Widget* model = GetNode("Row");
  if (table == nullptr || model == nullptr) return;
  const float top = table->getContentSize().height;
  for (int i = 0; i < kRows; ++i) {
    ge::ui::Widget* row = model->clone();
    if (row == nullptr) continue;
    const std::string suffix = "_" + std::to_string(i + 1);
    row->setName("Row" + suffix);
    // Every widget of a row is told from its neighbours' by the row's number.
    for (ge::Node* child : row->getChildren()) child->setName(child->getName() + suffix);
    row->setPosition(ge::Vec2(0, top - kRowPitch * static_cast<float>(i + 1) + (kRowPitch - 46.0f)));
    row->setVisible(false);
    // The new entry's tint is the row's own: its texts and selection keep their colours.
    row->setCascadeColorEnabled(false);
    table->addChild(row);
    m_pRows[i] = row;
  }
}

void CUI_Classic_Scores::OnShowPre(void* pData, int nSize) {
  m_nNewRank = 0;
  m_bEditing = false;
  if (pData != nullptr && nSize == static_cast<int>(sizeof(sClassicScoresShow))) {
    const sClassicScoresShow& show = *static_cast<const sClassicScoresShow*>(pData);
    if (show.kind.width > 0 && show.kind.height > 0 && show.kind.colours > 0) m_Kind = show.kind;
    const int size = static_cast<int>(classic_book::Scores().Table(m_Kind).size());
    if (show.newRank > 0 && show.newRank <= size) {
      m_nNewRank = show.newRank;
      m_NewKind = m_Kind;
      m_bEditing = true;
      m_bSelected = true;
      m_strName = classic_book::Scores().Table(m_Kind)[static_cast<size_t>(show.newRank) - 1].name;
    }
  }
  Refresh();
}

void CUI_Classic_Scores::OnHidePre() {
  // Closed while a name is edited: the entry keeps the default name it was recorded with.
  m_bEditing = false;
}

std::vector<classic::Kind> CUI_Classic_Scores::KindsToShow() const {
  std::vector<classic::Kind> kinds = classic_book::Scores().Kinds();
  for (const classic::Kind& preset : kPresets) kinds.push_back(preset);
  kinds.push_back(m_Kind);
  std::sort(kinds.begin(), kinds.end());
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  return kinds;
}

void CUI_Classic_Scores::StepKind(int nStep) {
  if (m_bEditing || nStep == 0) return;
  const std::vector<classic::Kind> kinds = KindsToShow();
  const auto at = std::find(kinds.begin(), kinds.end(), m_Kind);
  const int count = static_cast<int>(kinds.size());
  const int index = static_cast<int>(at - kinds.begin());
  m_Kind = kinds[static_cast<size_t>(((index + nStep) % count + count) % count)];
  Refresh();
}

void CUI_Classic_Scores::Refresh() {
  const classic::Scores& scores = classic_book::Scores();
  ge::ui::Widget* root = GetRootNode();
  if (root == nullptr) return;
  SetText(
      root, "Text_Kind",
      CStringUtil::Format(Tr("%d × %d, %d colours").c_str(), m_Kind.width, m_Kind.height, m_Kind.colours));
  const std::vector<classic::Entry>& table = scores.Table(m_Kind);
  for (int i = 0; i < kRows; ++i) {
    ge::ui::Widget* row = m_pRows[i];
    if (row == nullptr) continue;
    const bool used = static_cast<size_t>(i) < table.size();
    row->setVisible(used);
    if (!used) continue;
    const classic::Entry& entry = table[static_cast<size_t>(i)];
    const std::string suffix = "_" + std::to_string(i + 1);
    SetText(row, "Text_Rank" + suffix, std::to_string(i + 1));
    SetText(row, "Text_Score" + suffix, Grouped(entry.score));
    SetText(row, "Text_Left" + suffix, std::to_string(entry.starsLeft));
    SetText(row, "Text_Date" + suffix, ShortDate(entry.date));
    if (ge::ui::Widget* hint = ge::ui::seekWidgetByName(row, "Img_Hint" + suffix))
      hint->setVisible(entry.hintUsed);
    const bool isNew = m_nNewRank == i + 1 && m_NewKind == m_Kind;
    row->setColor(isNew ? kNewRowTint : kRowTint);
  }
  if (ge::ui::Widget* empty = GetNode("Text_Empty")) empty->setVisible(table.empty());
  // The columns' heads over rows only.
  for (const char* name : {"Text_HeadName", "Text_HeadScore", "Img_HeadLeft", "Text_HeadDate"})
    if (ge::ui::Widget* head = GetNode(name)) head->setVisible(!table.empty());

  const classic::Stats kind = scores.StatsOf(m_Kind);
  const classic::Stats all = scores.Overall();
  struct Line {
    const char* name;
    int64_t kind, all;
  };
  const Line lines[] = {
      {"Played", kind.played, all.played},
      {"Cleared", kind.cleared, all.cleared},
      {"Average", std::llround(kind.Average()), std::llround(all.Average())},
      {"Best", kind.best, all.best},
  };
  for (const Line& line : lines) {
    SetText(root, std::string("Text_") + line.name + "Kind", Grouped(line.kind));
    SetText(root, std::string("Text_") + line.name + "All", Grouped(line.all));
  }
  RefreshName();
}

void CUI_Classic_Scores::RefreshName() {
  ge::ui::Widget* root = GetRootNode();
  if (root == nullptr) return;
  // The names of the rows, the edited one as typed so far.
  const std::vector<classic::Entry>& table = classic_book::Scores().Table(m_Kind);
  for (int i = 0; i < kRows && static_cast<size_t>(i) < table.size(); ++i) {
    ge::ui::Widget* row = m_pRows[i];
    if (row == nullptr) continue;
    const std::string suffix = "_" + std::to_string(i + 1);
    const bool editing = m_bEditing && m_nNewRank == i + 1 && m_NewKind == m_Kind;
    ge::ui::Text* name = TextIn(row, "Text_Name" + suffix);
    if (name == nullptr) continue;
    // A long name keeps to the room the row's score leaves rather than run into it.
    float room = 200.0f;
    if (ge::ui::Text* score = TextIn(row, "Text_Score" + suffix))
      room = score->getPositionX() - score->getTextSize().width - name->getPositionX() - kNameGap;
    const float shown =
        FitName(name, editing ? m_strName : table[static_cast<size_t>(i)].name, room, editing);
    if (ge::ui::Widget* select = ge::ui::seekWidgetByName(row, "Panel_Select" + suffix)) {
      select->setVisible(editing && m_bSelected && !m_strName.empty());
      select->setContentSize(ge::Size(shown + 8, select->getContentSize().height));
    }
    if (ge::ui::Widget* caret = ge::ui::seekWidgetByName(row, "Text_Caret" + suffix)) {
      caret->setVisible(editing && !m_bSelected);
      caret->setPositionX(name->getPositionX() + shown + 3);
    }
  }
  const bool editing = m_bEditing;
  for (const char* name : {"Bt_NameOk", "Text_EditTip"})
    if (ge::ui::Widget* widget = GetNode(name)) widget->setVisible(editing);
  // The hint's mark is explained where a row shows it.
  const bool marked =
      std::any_of(table.begin(), table.end(), [](const classic::Entry& e) { return e.hintUsed; });
  for (const char* name : {"Img_HintLegend", "Text_HintLegend"})
    if (ge::ui::Widget* widget = GetNode(name)) widget->setVisible(!editing && marked);
  for (const char* name : {"Bt_Prev", "Bt_Next"})
    if (ge::ui::Widget* button = GetNode(name)) {
      button->setBright(!editing);
      button->setTouchEnabled(!editing);
    }
}

void CUI_Classic_Scores::TypeText(const std::string& strUtf8) {
  if (!m_bEditing) return;
  // Line ends and tabs typed (or pasted) are no part of a name.
  std::string typed;
  for (char c : strUtf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) typed += c;
  if (typed.empty()) return;
  if (m_bSelected) m_strName.clear();
  m_bSelected = false;
  m_strName = classic::CleanName(m_strName + typed);
  RefreshName();
}

void CUI_Classic_Scores::EraseCharacter() {
  if (!m_bEditing) return;
  if (m_bSelected)
    m_strName.clear();
  else
    m_strName.erase(LastCharacter(m_strName));
  m_bSelected = false;
  RefreshName();
}

void CUI_Classic_Scores::KeepName() {
  if (!m_bEditing) return;
  m_bEditing = false;
  std::string name = Trimmed(m_strName);
  if (name.empty()) name = classic_book::DefaultName();
  classic_book::Rename(m_NewKind, m_nNewRank, name);
  Refresh();
}

void CUI_Classic_Scores::KeepDefaultName() {
  if (!m_bEditing) return;
  m_bEditing = false;
  Refresh();
}

void CUI_Classic_Scores::OnClickClose() {
  Hide();
}
