/*
 * Draws a classic board as star sprites over a tray of tiles and animates its turns and undos.
 * Show fits the cells to an area and fills the grid; from then on sprites_ and colours_ are
 * parallel arrays, one slot per cell, that PlayTurn and PlayUndo must change together. Both update
 * the arrays at once while the sprites catch up through actions, so the arrays tell where a star
 * belongs, not where it is seen. The hint and the cursor are only cells, drawn as rims by a child
 * node above the stars.
 */
#include "board/ClassicBoardView.h"

#include <algorithm>
#include <cmath>

#include "board/AnimationActionMgr.h"
#include "board/BoardDefine.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/DrawList.h"
#include "engine/Sprite.h"

namespace {

// The tiles behind the stars, in two shades, as the levels' tray draws its cells.
constexpr ge::Color4B kTileLight(255, 255, 255, 26);
constexpr ge::Color4B kTileDark(10, 6, 40, 60);
constexpr ge::Color4B kTray(14, 10, 46, 150);
constexpr ge::Color4B kHintRim(255, 210, 74, 255);
constexpr ge::Color4B kRingColour(255, 255, 255, 255);
constexpr ge::Color4B kRingEdge(28, 22, 80, 220);
// A star fills this share of its cell, so that neighbours of one colour still read apart.
constexpr float kStarShare = 0.96f;
// The tray reaches this share of a cell beyond the outer cells.
constexpr float kTrayMargin = 0.18f;
// Separate tags let a slide be stopped without ending a pulse, and a pulse without ending a slide.
constexpr int kMoveTag = 0x434C4D56;
constexpr int kPulseTag = 0x434C5055;
// An explosion plays for 0.6 s; its node goes a little after.
constexpr float kExplosionLife = 1.0f;

// Draws a hollow frame from four strips. The side strips are shortened by the width at both ends,
// so no corner is painted twice, which would show as a darker spot in a translucent colour.
void AddFrame(ge::DrawList& list, const ge::AffineTransform& t, const ge::Rect& outer, float width,
              const ge::Color4B& colour, const void* node) {
  const ge::Rect uv(0, 0, 1, 1);
  const float x = outer.origin.x, y = outer.origin.y, w = outer.size.width, h = outer.size.height;
  list.addQuad(nullptr, t, ge::Rect(x, y, w, width), uv, colour, node);
  list.addQuad(nullptr, t, ge::Rect(x, y + h - width, w, width), uv, colour, node);
  list.addQuad(nullptr, t, ge::Rect(x, y + width, width, h - 2 * width), uv, colour, node);
  list.addQuad(nullptr, t, ge::Rect(x + w - width, y + width, width, h - 2 * width), uv, colour, node);
}

}  // namespace

// The rims over the stars: the hint's group and the cursor. A node of its own so that it
// draws after the stars.
struct CClassicBoardView::Rim : public ge::Node {
  CClassicBoardView* view = nullptr;
  void draw(ge::DrawList& list, const ge::AffineTransform& transform) override {
    if (view != nullptr) view->DrawRims(list, transform);
  }
};

CClassicBoardView* CClassicBoardView::create() {
  return ge::createNode<CClassicBoardView>();
}

bool CClassicBoardView::init() {
  if (!ge::Node::init()) return false;
  Rim* rims = ge::createNode<Rim>();
  if (rims == nullptr) return false;
  rims->view = this;
  rims_ = rims;
  // Above the stars at 1 and the explosions at 5.
  addChild(rims_, 10);
  return true;
}

void CClassicBoardView::Fit(const ge::Rect& area, int cols, int rows, float& cell, ge::Vec2& origin) {
  cell = 0;
  origin = area.origin;
  if (cols <= 0 || rows <= 0 || area.size.width <= 0 || area.size.height <= 0) return;
  cell = std::floor(
      std::min(area.size.width / static_cast<float>(cols), area.size.height / static_cast<float>(rows)));
  cell = std::max(1.0f, std::min(cell, kMaxCell));
  const float w = cell * static_cast<float>(cols), h = cell * static_cast<float>(rows);
  origin = ge::Vec2(std::round(area.origin.x + (area.size.width - w) / 2),
                    std::round(area.origin.y + (area.size.height - h) / 2));
}

void CClassicBoardView::Show(const ge::Rect& area, const classic::Board& board) {
  cols_ = board.Cols();
  rows_ = board.Rows();
  Fit(area, cols_, rows_, cell_, origin_);
  // The size and the fit must be set first: Reset sizes its arrays and places its stars by them.
  Reset(board);
}

void CClassicBoardView::Clear() {
  // Takes down only the stars still held by the grid; those bursting have already left it and
  // remove themselves. The slots stay, set to null.
  for (ge::Sprite*& sprite : sprites_) {
    if (sprite != nullptr) sprite->removeFromParentAndCleanup(true);
    sprite = nullptr;
  }
}

// Rebuilds every star for a board of the size last given to Show, since the dimensions are not
// read again here. The old sprites must go before the arrays are refilled, or their pointers would
// be lost while they stay on screen.
void CClassicBoardView::Reset(const classic::Board& board) {
  Clear();
  sprites_.assign(static_cast<size_t>(cols_ * rows_), nullptr);
  colours_.assign(static_cast<size_t>(cols_ * rows_), 0);
  for (int x = 0; x < cols_; ++x)
    for (int y = 0; y < rows_; ++y) {
      const int colour = board.At(x, y);
      if (colour == 0) continue;
      const rules::Cell cell{static_cast<int8_t>(x), static_cast<int8_t>(y)};
      SpriteAt(cell) = MakeStar(colour, cell);
      colours_[static_cast<size_t>(x * rows_ + y)] = colour;
    }
  // Cleared directly, not through SetHint: the pulsing stars are gone and the new ones are at full
  // size.
  hint_.clear();
}

// Slots run column by column: with 10 rows, cell (2, 3) is slot 23. The cell must lie on the
// board, as nothing is checked here.
ge::Sprite*& CClassicBoardView::SpriteAt(rules::Cell cell) {
  return sprites_[static_cast<size_t>(cell.x * rows_ + cell.y)];
}

// Answers null when the colour has no picture or the sprite can't be made, so a slot may be null
// while its colour is set. The scale goes by width alone: in a 60-unit cell a picture 64 wide gets
// 57.6 / 64 = 0.9.
ge::Sprite* CClassicBoardView::MakeStar(int colour, rules::Cell cell) {
  const char* picture = GetElementPicture(colour);
  ge::Sprite* star = picture != nullptr ? ge::Sprite::create(picture) : nullptr;
  if (star == nullptr) return nullptr;
  const ge::Size size = star->getContentSize();
  if (size.width > 0) star->setScale(cell_ * kStarShare / size.width);
  star->setPosition(CellCentre(cell));
  addChild(star, 1);
  return star;
}

ge::Vec2 CClassicBoardView::CellCentre(rules::Cell cell) const {
  return ge::Vec2(origin_.x + (static_cast<float>(cell.x) + 0.5f) * cell_,
                  origin_.y + (static_cast<float>(cell.y) + 0.5f) * cell_);
}

bool CClassicBoardView::CellAt(const ge::Vec2& point, rules::Cell& cell) const {
  if (cell_ <= 0) return false;
  // Floored before the test, because a plain cast rounds towards zero: a point one unit left of
  // the grid gives -1 here and is refused, where a cast would place it in column 0.
  const float fx = std::floor((point.x - origin_.x) / cell_);
  const float fy = std::floor((point.y - origin_.y) / cell_);
  if (fx < 0 || fy < 0 || fx >= static_cast<float>(cols_) || fy >= static_cast<float>(rows_)) return false;
  cell = rules::Cell{static_cast<int8_t>(fx), static_cast<int8_t>(fy)};
  return true;
}

// Plays a star out from wherever it now stands, even in mid-slide. The caller must drop it from
// the grid, as the sprite removes itself when the burst ends.
void CClassicBoardView::Burst(ge::Sprite* star, int colour) {
  const ge::Vec2 at = star->getPosition();
  const float scale = star->getScaleX();
  // A slide or pulse still running would work against the burst's own scaling.
  star->stopAllActions();
  star->runAction(ge::Sequence::create(ge::Spawn::create(ge::ScaleTo::create(kBurstSeconds, scale * 1.35f),
                                                         ge::FadeOut::create(kBurstSeconds)),
                                       ge::RemoveSelf::create()));
  const char* explosion = CAnimationActionMgr::ExplodeArmatureOf(colour);
  ge::Armature* armature = explosion != nullptr ? ge::Armature::create(explosion) : nullptr;
  if (armature == nullptr) return;
  armature->setPosition(at);
  // The explosion has its own size at a 60-unit cell; a 90-unit cell shows it at 1.5.
  armature->setScale(cell_ / 60.0f);
  addChild(armature, 5);
  armature->getAnimation()->play("play", -1, 0);
  armature->runAction(ge::Sequence::create(ge::DelayTime::create(kExplosionLife), ge::RemoveSelf::create()));
}

void CClassicBoardView::PlayTurn(const rules::Turn& turn) {
  // Must come before any slot changes: the hint finds its stars by cell, and Burst reads a scale
  // that should no longer be pulsing.
  SetHint({});
  for (const rules::Cell& cell : turn.removed) {
    ge::Sprite*& star = SpriteAt(cell);
    const size_t index = static_cast<size_t>(cell.x * rows_ + cell.y);
    if (star != nullptr) Burst(star, colours_[index]);
    star = nullptr;
    colours_[index] = 0;
  }
  // Each star lands on a cell already free, in the order the turn lists them.
  for (const rules::Shift& shift : turn.shifts) {
    // The order matters within a column: with rows 1 and 2 cleared, 3 goes to 1, 4 to 2 and 5 to
    // 3. Taking 5 first would overwrite the star still held at 3.
    ge::Sprite*& from = SpriteAt(shift.from);
    ge::Sprite* star = from;
    const int colour = colours_[static_cast<size_t>(shift.from.x * rows_ + shift.from.y)];
    from = nullptr;
    colours_[static_cast<size_t>(shift.from.x * rows_ + shift.from.y)] = 0;
    SpriteAt(shift.to) = star;
    colours_[static_cast<size_t>(shift.to.x * rows_ + shift.to.y)] = colour;
    if (star == nullptr) continue;
    // Two slides at once would pull the star to different cells. The new one starts from where the
    // star stands, so quick turns don't make it jump.
    star->stopActionByTag(kMoveTag);
    // The wait lets the burst play for 60% of its time before stars move into the gap.
    ge::Action* slide = ge::Sequence::create(
        ge::DelayTime::create(kBurstSeconds * 0.6f),
        ge::EaseSineOut::create(ge::MoveTo::create(kSlideSeconds, CellCentre(shift.to))));
    slide->setTag(kMoveTag);
    star->runAction(slide);
  }
}

// Reverses the turn played last; `before` is the board as it stood ahead of that turn and supplies
// the colours of the removed stars, which colours_ no longer holds.
void CClassicBoardView::PlayUndo(const rules::Turn& turn, const classic::Board& before) {
  SetHint({});
  // The stars that moved go back, the last to land first, so each lands on a free cell.
  for (auto it = turn.shifts.rbegin(); it != turn.shifts.rend(); ++it) {
    ge::Sprite*& at = SpriteAt(it->to);
    ge::Sprite* star = at;
    const size_t to = static_cast<size_t>(it->to.x * rows_ + it->to.y);
    const size_t from = static_cast<size_t>(it->from.x * rows_ + it->from.y);
    const int colour = colours_[to];
    at = nullptr;
    colours_[to] = 0;
    SpriteAt(it->from) = star;
    colours_[from] = colour;
    if (star == nullptr) continue;
    star->stopActionByTag(kMoveTag);
    ge::Action* slide = ge::EaseSineOut::create(ge::MoveTo::create(kUndoSeconds, CellCentre(it->from)));
    slide->setTag(kMoveTag);
    star->runAction(slide);
  }
  // The group grows back where it was.
  for (const rules::Cell& cell : turn.removed) {
    // Done after the shifts are reversed, since until then moved stars may occupy these cells. New
    // sprites are made because the old ones removed themselves after bursting.
    const int colour = before.At(cell);
    ge::Sprite*& star = SpriteAt(cell);
    if (star != nullptr) star->removeFromParentAndCleanup(true);
    star = MakeStar(colour, cell);
    colours_[static_cast<size_t>(cell.x * rows_ + cell.y)] = colour;
    if (star == nullptr) continue;
    // The full scale is read before shrinking, as it is the size to grow back to.
    const float scale = star->getScaleX();
    star->setScale(scale * 0.2f);
    star->setOpacity(0);
    star->runAction(ge::Spawn::create(ge::EaseBackOut::create(ge::ScaleTo::create(kUndoSeconds, scale)),
                                      ge::FadeIn::create(kUndoSeconds)));
  }
}

// Stops the old group's pulse before starting the new one; an empty group just ends the hint. The
// cells must be on the board.
void CClassicBoardView::SetHint(const std::vector<rules::Cell>& group) {
  for (const rules::Cell& cell : hint_)
    if (ge::Sprite* star = SpriteAt(cell)) {
      star->stopActionByTag(kPulseTag);
      // A stopped pulse leaves the star at a size in between, so the scale is worked out again as
      // in MakeStar. The bound of 1 avoids dividing by a zero width.
      star->setScale(cell_ * kStarShare / std::max(1.0f, star->getContentSize().width));
    }
  hint_ = group;
  for (const rules::Cell& cell : hint_)
    if (ge::Sprite* star = SpriteAt(cell)) {
      const float scale = star->getScaleX();
      ge::Action* pulse = ge::RepeatForever::create(
          ge::Sequence::create(ge::EaseSineInOut::create(ge::ScaleTo::create(0.35f, scale * 0.86f)),
                               ge::EaseSineInOut::create(ge::ScaleTo::create(0.35f, scale))));
      pulse->setTag(kPulseTag);
      star->runAction(pulse);
    }
}

// The first step only shows the cursor and ignores dx and dy; later steps move it and stop at the
// edges.
void CClassicBoardView::StepCursor(int dx, int dy) {
  if (cols_ <= 0 || rows_ <= 0) return;
  if (!cursorShown_) {
    cursorShown_ = true;
  } else {
    cursor_.x = static_cast<int8_t>(std::clamp(cursor_.x + dx, 0, cols_ - 1));
    cursor_.y = static_cast<int8_t>(std::clamp(cursor_.y + dy, 0, rows_ - 1));
  }
  // Applies to the first step too, since the board shown now may be smaller than the one the
  // cursor was left on.
  cursor_.x = static_cast<int8_t>(std::clamp<int>(cursor_.x, 0, cols_ - 1));
  cursor_.y = static_cast<int8_t>(std::clamp<int>(cursor_.y, 0, rows_ - 1));
}

void CClassicBoardView::draw(ge::DrawList& list, const ge::AffineTransform& transform) {
  if (cell_ <= 0) return;
  const ge::Rect uv(0, 0, 1, 1);
  // The tray reaches out by whole units: a 60-unit cell gives 10.8, rounded to 11.
  const float margin = std::round(cell_ * kTrayMargin);
  const float w = cell_ * static_cast<float>(cols_), h = cell_ * static_cast<float>(rows_);
  list.addQuad(nullptr, transform,
               ge::Rect(origin_.x - margin, origin_.y - margin, w + 2 * margin, h + 2 * margin), uv, kTray,
               this);
  for (int x = 0; x < cols_; ++x)
    for (int y = 0; y < rows_; ++y) {
      const ge::Rect tile(origin_.x + static_cast<float>(x) * cell_,
                          origin_.y + static_cast<float>(y) * cell_, cell_, cell_);
      list.addQuad(nullptr, transform, tile, uv, (x + y) % 2 == 0 ? kTileLight : kTileDark, this);
    }
}

// Draws the hint's rims first and the cursor last, so the cursor stays visible on a hinted cell.
// Widths grow with the cell but never fall below 2: a 60-unit cell gets a rim of 4 and a ring of
// 5.
void CClassicBoardView::DrawRims(ge::DrawList& list, const ge::AffineTransform& transform) const {
  const float rim = std::max(2.0f, std::round(cell_ * 0.07f));
  for (const rules::Cell& cell : hint_) {
    const ge::Vec2 c = CellCentre(cell);
    AddFrame(list, transform, ge::Rect(c.x - cell_ / 2, c.y - cell_ / 2, cell_, cell_), rim, kHintRim, rims_);
  }
  if (!cursorShown_) return;
  const ge::Vec2 c = CellCentre(cursor_);
  const float ring = std::max(2.0f, std::round(cell_ * 0.08f));
  const ge::Rect outer(c.x - cell_ / 2, c.y - cell_ / 2, cell_, cell_);
  // The dark frame is 2 wider than the white ring laid over it 1 unit further in, which leaves a
  // dark line on both sides. With a ring of 5, dark covers units 0 to 7 and white 1 to 6.
  AddFrame(list, transform, outer, ring + 2, kRingEdge, rims_);
  AddFrame(list, transform,
           ge::Rect(outer.origin.x + 1, outer.origin.y + 1, outer.size.width - 2, outer.size.height - 2),
           ring, kRingColour, rims_);
}
