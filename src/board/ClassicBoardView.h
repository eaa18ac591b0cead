// The board of the one-board game on screen: a board of any size from 5 x 5 to 30 x 20,
// fitted into an area, its stars drawn with the game's pictures and burst with its
// explosions, the taps' and undos' animations, the bot's hint and the keyboard cursor.
#pragma once

#include <functional>
#include <vector>

#include "classic/Number.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace ge {
class Sprite;
}

// Lays out one board and shows what happens to it. The view holds no game: the screen
// tells it the board after each change and what the change was, and the view animates it.
// Every star it shows is a child sprite; removing the view removes them.
class CClassicBoardView : public ge::Node {
 public:
  // How long a tap's burst and the slide that follows take, and an undo's return: brief,
  // so that a quick player is never kept waiting.
  static constexpr float kBurstSeconds = 0.22f;
  static constexpr float kSlideSeconds = 0.18f;
  static constexpr float kUndoSeconds = 0.16f;
  // The cells are as large as fit, up to half again the levels' 60 (a star's picture is 64
  // pixels: on a small board in a large window it stays sharp).
  static constexpr float kMaxCell = 96.0f;

  static CClassicBoardView* create();
  bool init() override;

  // The cell size and origin for a board of cols x rows in `area` (design space): square
  // cells as large as fit (whole units), the board centred.
  static void Fit(const ge::Rect& area, int cols, int rows, float& cell, ge::Vec2& origin);

  // Fits a board of that size into `area` and shows `board` at once.
  void Show(const ge::Rect& area, const classic::Board& board);
  // Shows `board` at once, where the view already lies.
  void Reset(const classic::Board& board);
  // A tap's animation: the group bursts, then the stars that moved slide to their cells.
  void PlayTurn(const rules::Turn& turn);
  // An undo's: the stars that moved slide back and the group grows back in its cells.
  // `before` is the board before the undone tap.
  void PlayUndo(const rules::Turn& turn, const classic::Board& before);

  // The cell under a design point; false off the board.
  bool CellAt(const ge::Vec2& point, rules::Cell& cell) const;
  ge::Vec2 CellCentre(rules::Cell cell) const;
  float CellSize() const { return cell_; }
  // The board's rectangle (cell (0, 0)'s corner to the far cell's) in the view's space.
  ge::Rect BoardRect() const {
    return ge::Rect(origin_.x, origin_.y, cell_ * static_cast<float>(cols_),
                    cell_ * static_cast<float>(rows_));
  }
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

  // The bot's hint: the group rimmed and pulsing until the next change; empty clears it.
  void SetHint(const std::vector<rules::Cell>& group);
  const std::vector<rules::Cell>& Hint() const { return hint_; }

  // The keyboard cursor: hidden until the first step; a step shows it where it was.
  void StepCursor(int dx, int dy);
  void HideCursor() { cursorShown_ = false; }
  bool CursorShown() const { return cursorShown_; }
  rules::Cell Cursor() const { return cursor_; }

  void draw(ge::DrawList& list, const ge::AffineTransform& transform) override;

 private:
  struct Rim;
  ge::Sprite* MakeStar(int colour, rules::Cell cell);
  ge::Sprite*& SpriteAt(rules::Cell cell);
  void Clear();
  void Burst(ge::Sprite* star, int colour);
  void DrawRims(ge::DrawList& list, const ge::AffineTransform& transform) const;

  int cols_ = 0, rows_ = 0;
  float cell_ = 0;
  ge::Vec2 origin_;                   // the bottom-left corner of cell (0, 0)
  std::vector<ge::Sprite*> sprites_;  // by cell, column-major; children of the view
  std::vector<int> colours_;
  std::vector<rules::Cell> hint_;
  rules::Cell cursor_;
  bool cursorShown_ = false;
  ge::Node* rims_ = nullptr;  // a child above the stars
};
