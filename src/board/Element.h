#pragma once

#include <cstdint>

#include "board/BoardDefine.h"
#include "board/ElementGrid.h"
#include "core/EventEngine.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class CMoveToAction;

// One star: its colour, its cell in the grid's model and its picture on the screen with
// the star's small animations (entrance, drop, hint pulse, end-of-level blink). The star
// is an engine node that is never shown itself; what the player sees is its sprite, which
// belongs to the layer it was added to. A star frees itself with Release; once closed it
// is out of play and invisible to every lookup of its grid.
class CElement : public IEventExecuteSink, public ge::Node {
 public:
  // The action tag of the hint pulse.
  static constexpr int kTipsActionTag = 100;

  CElement() = default;

  // Stars subscribe to nothing.
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override {}

  // Sets the cell (also as the previous one) and clears the closed flag.
  virtual bool Create(int32_t x, int32_t y);
  // Removes the star from its manager, takes its sprite off the layer and deletes the star.
  virtual void Release();
  // Takes an id from the grid (a CElementMgr) and stores the star in it; false when the cell
  // is taken.
  virtual bool InsertToMgr(CElementGrid* pMgr);
  // Puts the sprite at the centre of the star's cell at once.
  virtual void SysFacadeCoord();
  // True when both stars have the same colour.
  virtual bool compare(const CElement* pOther) const;
  // Announces the death (EVENT_ELEMENT_DEAD), then Release.
  virtual void Destroy();
  // Back in play, the sprite shown again.
  virtual void Active();
  // Hides the sprite, takes the star out of play and destroys it. The argument is unused.
  virtual void Close(int nUnused);
  // The end-of-level blink: 0.5 s of stillness, then 3 blinks in 1 s.
  virtual void DeadAction();

  int32_t GetID() const { return m_nId; }
  const sCoord& GetCoord() const { return m_Coord; }
  const sCoord& GetPrevCoord() const { return m_PrevCoord; }
  int32_t GetValue() const { return m_nValue; }
  int32_t GetClass() const { return m_nClass; }
  int32_t GetEffect() const { return m_nEffect; }
  bool IsClosed() const { return m_bClosed; }
  CElementGrid* GetMgr() const { return m_pMgr; }
  ge::Sprite* GetRootNode() const { return m_pSprite.get(); }

  // The colour, without touching the picture.
  void SetValue(int32_t nValue) { m_nValue = nValue; }
  // The colour with a new picture that fades in over 0.2, 0.4, 0.6 or 0.8 s at random.
  void UpdateValue(int32_t nValue);
  void SetEffect(int32_t nPoints) { m_nEffect = nPoints; }

  // Creates the sprite on the layer and plays the entrance: from the top of the screen down
  // to the cell in 0.8 s, then EVENT_ELEMENT_INIT_END. Without the entrance (a restored
  // board) the sprite stands at its cell from its first frame and fades in over the same
  // time instead. False for a null layer.
  bool LoadFacade(ge::Node* pLayer, bool bEntrance = true);
  // Moves the star to (x, y) in the grid's model; on success the coordinate follows.
  bool MoveToCoord(int32_t x, int32_t y);
  // One grid step (a negative column or row becomes 0); the cell before it becomes the
  // previous coordinate.
  void SetTargetPos(eMoveDir eDir);
  // Moves the star to the cell the rules settled it on, as a walk of single steps would:
  // the previous coordinate is the cell of its last step, one row up for a star that fell
  // in its own column and one column right for a star whose column closed to the left, so
  // that MoveTo drops the first and lets the second jump.
  bool SettleTo(const sCoord& cell, bool bShifted);
  // Animates the sprite from the previous cell to the current one: a 0.2 s pause, then an
  // ease-back-out move lasting 0.1 s per row fallen (0 for a step to the left, which jumps).
  void MoveTo();
  // Re-places a star taken out of the grid by a reshuffle: null (nothing changed) when the
  // cell holds a live star, else the star is inserted there and the returned action, not
  // yet started, moves its sprite to the cell at 800 units a second.
  CMoveToAction* ResetCoord(const sCoord& cell);
  // Starts or stops the hint pulse (action tag 100); either way the scale goes back to 1.
  void eleTips(bool bOn);

  // The duration of the drop animation from the previous to the current coordinate.
  float DropDuration() const { return static_cast<float>(m_PrevCoord.y - m_Coord.y) * 0.1f; }

 protected:
  ~CElement() override = default;

 private:
  static void OnInitEnd();

  CElementGrid* m_pMgr = nullptr;  // not owned
  int32_t m_nId = 0;
  sCoord m_Coord;
  int32_t m_nClass = 0;
  // Belongs to the layer it was added to; the star keeps a hold on it as well, so that a
  // star outliving its layer can still let go of its picture safely.
  ge::RefPtr<ge::Sprite> m_pSprite;
  int32_t m_nValue = 0;
  sCoord m_PrevCoord;
  int32_t m_nEffect = 0;
  bool m_bClosed = false;
};
