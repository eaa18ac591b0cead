// The board layout: the screen of a level being played.
#pragma once

#include "ui/LayoutBase.h"

namespace ge {
class Layer;
}

class CFightUnit;

// The kinds of board unit; the game plays only the normal one.
enum eFightClass {
  FIGHT_CLASS_NORMAL = 1,
};

// The board layout "FightLayout" (exclusive with the main menu). Each showing builds a
// board unit on a fresh board layer and starts it with the show's start request
// (sFightStartData); hiding releases the unit, which frees the board windows. The
// composition root makes the four board windows once (screens/Windows.h); the board unit
// loads them, through the window registry's finder the layout hands it, while it lives.
//
// Owns the board unit while it is shown (null while hidden); the board layer belongs to
// the layout's layer.
class CFightLayout : public CLayoutBase {
 public:
  static constexpr const char* kName = "FightLayout";

  CFightLayout();

  void OnRelease() override;
  void OnFreeLayer() override;
  void OnPreLoad(void* pData, int nSize) override;
  void OnPreLoading(int nDone, int nTotal) override {}
  void OnPreLoadEnd() override {}
  void OnShow(void* pData, int nSize) override;
  void OnHide() override;

  // A new board unit of that class (null for a class that does not exist); not stored.
  CFightUnit* BuildFightUnit(eFightClass eClass);
  // The board unit while the board is shown, or null.
  CFightUnit* GetFightUnit() const { return m_pFightUnit; }
  ge::Layer* GetBoardLayer() const { return m_pBoardLayer; }

  // The board unit of the registered board layout, or null: how the board windows reach it.
  static CFightUnit* FindFightUnit();

 protected:
  ~CFightLayout() override;

 private:
  void ReleaseFightUnit();

  CFightUnit* m_pFightUnit = nullptr;  // owned
  ge::Layer* m_pBoardLayer = nullptr;  // a child of the layout's layer
};
