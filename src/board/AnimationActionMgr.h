#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "action/EffectNodePool.h"
#include "board/BoardDefine.h"
#include "core/EventEngine.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace ge {
class Node;
}

class ITyAction;
namespace ge {
class Label;
}

// The board's animation director: turns the batches of eliminated stars into what the
// player sees and hears (a colour-matched explosion at every star, a point label per star
// that flies to the score and adds its points on arrival, a popup of praise for large
// groups, the floating score texts, the slow clearing of the stars left at the end of a
// level), and calls a batch's callback when the batch has finished. Its action trees run
// on the action channels; armatures and labels live on the effect layer and come from a
// pool of its own, so that the later turns of a board reuse them. Owns the pool and the
// trees still running, which it stops when it is released.
class CAnimationActionMgr : public IEventExecuteSink, public ge::Ref {
 public:
  // The armature files, in the order they are registered.
  static const char* const kArmatureFiles[7];
  // The explosion armature of a colour (1 to 5), or null.
  static const char* ExplodeArmatureOf(int32_t nValue);

  CAnimationActionMgr() = default;

  // Subscribes to nothing useful: the subscription to EVENT_ELEMENT_DEAD has no effect.
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override {}

  // Subscribes; its effects go on the layer of the grid "EffectEMgr" (init).
  virtual bool Create();
  // Stops the trees still running, cancels the subscription and deletes the director. The
  // elimination controller does the same with its trees, so leaving the board in the middle
  // of a clearing or a reshuffle calls nothing that is gone: the action channels cancel an
  // auto action without its callback, and every action holds the node it animates and
  // checks a life token (CTyAction::LifeToken) before an engine callback reaches it.
  virtual void Release();
  // Stops every tree still running, without its callback; what they showed leaves the layer.
  void StopAll();
  // Takes the effect layer from the grid "EffectEMgr" and registers the armature files.
  void init();

  // Animates a removed group (in group order). When it returns the group's stars are out of
  // the grid. Without the HUD, an effect layer or a valid colour, nothing starts at all.
  void PlayEliminateAction(const sAllDeadData* pBatch);
  // Clears the stars left at the end of a level (in reading order): 2 s of blinking, the
  // first ten exploding 0.1 s apart, then the rest together with one "boom", then 1.5 s;
  // then the batch's callback.
  void PlayAllEleDead(const sAllDeadData* pBatch);
  // A floating text: fades in while growing by 0.2 and rising, holds, rises and fades out.
  void PlayGradeAction(const std::string& text, float fHold, const ge::Vec2& point, float fScale,
                       const std::string& font);

  // The points of the labels still flying to the score: earned, not yet added.
  int32_t GetFlyingPoints() const { return m_nFlyingPoints; }
  // The board is being left: the points still flying are added to the score at once and
  // every tree stops, so nothing lands later (or twice).
  void SettleFlyingPoints();
  // The app is going to the background, where it may be ended: the points still flying are
  // added to the score at once, so that the save made now holds them. The labels fly on and
  // land without adding them again.
  void CreditFlyingPoints();

  ge::Node* GetEffectLayer() const { return m_pEffectLayer; }
  // Trees started and not yet ended.
  size_t GetRunningCount() const { return m_Running.size(); }
  const CEffectNodePool& GetPool() const { return m_Pool; }

 protected:
  ~CAnimationActionMgr() override = default;

 private:
  void PlayEliminateCall(void* pData);
  void PlayAllEleDeadCall(void* pData);
  // Runs a tree on the action channels and keeps it until its end; false without channels.
  bool Run(ITyAction* pTree, std::function<void(void*)> onEnd);
  // A bitmap-font label on the effect layer (an empty label when the font cannot be read,
  // so that the timeline and the scoring stay the same).
  ge::Label* AddLabel(const std::string& font, const std::string& text, const ge::Vec2& point, float fScale);

  ge::Node* m_pEffectLayer = nullptr;  // not owned
  std::function<void(void*)> m_EliminateCallback;
  std::function<void(void*)> m_AllDeadCallback;
  std::set<ITyAction*> m_Running;
  CEffectNodePool m_Pool;
  int32_t m_nFlyingPoints = 0;
  // Counts the credits: a label started before the last one lands without adding its points.
  uint32_t m_nCreditRound = 0;
  // Expires with the director; callbacks held by the channels check it first.
  std::shared_ptr<char> m_pLife = std::make_shared<char>(0);
};
