#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "action/TyAction.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Types.h"

// A star's point label flying to the score display: after 0.2 s it moves there with an
// ease-back-out in the given duration, fades out in 0.2 s, and only then adds its points to
// the score (the fight part's AddGrade) and ends with the data it was started with. The
// label is the layer's; with remove on release set, releasing the action takes it off.
class CMoveToActionTime : public CTyAction {
 public:
  static constexpr float kStartDelay = 0.2f;
  static constexpr float kFadeSeconds = 0.2f;

  static CMoveToActionTime* create(ge::Label* pLabel, const ge::Vec2& target, float fDuration,
                                   int32_t nPoints, bool bRemoveOnRelease = true) {
    return new CMoveToActionTime(pLabel, target, fDuration, nPoints, bRemoveOnRelease);
  }

  void OnExecute(void* pData) override;
  void Release() override;
  // Called with the points just before they are added to the score; it lets the animation
  // director keep count of the points still on their way. When it answers false the points
  // were credited to the score before the label arrived, and the label adds nothing.
  void SetOnArrive(std::function<bool(int32_t)> fnArrive) { m_fnArrive = std::move(fnArrive); }

  ge::Label* GetLabel() const { return m_pLabel.get(); }
  const ge::Vec2& GetTarget() const { return m_Target; }
  float GetDuration() const { return m_fDuration; }
  int32_t GetPoints() const { return m_nPoints; }

 protected:
  CMoveToActionTime(ge::Label* pLabel, const ge::Vec2& target, float fDuration, int32_t nPoints,
                    bool bRemoveOnRelease)
      : m_fDuration(fDuration),
        m_pLabel(pLabel),
        m_Target(target),
        m_nPoints(nPoints),
        m_bRemoveOnRelease(bRemoveOnRelease) {}
  ~CMoveToActionTime() override = default;

 private:
  void Arrive();

  float m_fDuration = 0;
  ge::RefPtr<ge::Label> m_pLabel;
  ge::Vec2 m_Target;
  int32_t m_nPoints = 0;
  bool m_bRemoveOnRelease = true;
  void* m_pData = nullptr;
  std::function<bool(int32_t)> m_fnArrive;
};
