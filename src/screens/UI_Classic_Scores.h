// The one-board game's high-score window "UI_Classic_Scores": the ten best games of a kind
// of board (rank, name, score, stars left, date, and a mark on a game that used a hint),
// the statistics of that kind and of all kinds, and buttons to go through the kinds played
// and the three preset sizes. Shown after a game that made the table, its new row is lit
// and its name is edited: the default name starts selected, typed text replaces it or adds
// to it, and OK keeps what was typed (an empty name keeps the default one).
#pragma once

#include <string>
#include <vector>

#include "classic/Scores.h"
#include "ui/UIBase.h"

// The show payload, passed with nSize = sizeof(sClassicScoresShow); copied by the window.
// Without one the window shows the kind it showed last (at first the 10 x 10 board).
struct sClassicScoresShow {
  classic::Kind kind;
  int newRank = 0;  // the row of a game just recorded (1 … 10); 0: none
};

class CUI_Classic_Scores : public CUIBase {
 public:
  static constexpr const char* kWndName = "UI_Classic_Scores";
  static constexpr int kRows = static_cast<int>(classic::kTableSize);

  CUI_Classic_Scores();

  bool OnLoadWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHidePre() override;

  // The kinds the buttons go through: every kind played and the three presets, in order.
  std::vector<classic::Kind> KindsToShow() const;
  const classic::Kind& ShownKind() const { return m_Kind; }
  // The previous (-1) or next (+1) kind, round; nothing while a name is edited.
  void StepKind(int nStep);

  // ---- the name of a new entry ----
  bool IsEditing() const { return m_bEditing; }
  const std::string& EditedName() const { return m_strName; }
  // Typed text: replaces the selected default name, else adds to the name (cut at the
  // table's name length, at the end of a character).
  void TypeText(const std::string& strUtf8);
  // Deletes the selection, else the last character.
  void EraseCharacter();
  // Keeps the name typed (the default one when nothing but spaces is left).
  void KeepName();
  // Stops editing: the entry keeps the default name it was recorded with.
  void KeepDefaultName();

  void OnClickClose();

 private:
  void BuildRows();
  void Refresh();
  void RefreshName();

  classic::Kind m_Kind{10, 10, 5};
  classic::Kind m_NewKind;
  int m_nNewRank = 0;
  bool m_bEditing = false;
  bool m_bSelected = false;  // the whole name is selected: the next typed text replaces it
  std::string m_strName;
  ge::ui::Widget* m_pRows[classic::kTableSize] = {};  // children of the tree
};

// Shows the window for a kind (with a new entry's rank, or 0); false without the window.
bool ShowClassicScores(const classic::Kind& kind, int nNewRank);
