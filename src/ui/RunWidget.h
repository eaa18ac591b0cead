// Running numbers: numeric labels that count toward a new value over a few frames
// instead of jumping to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/FrameListener.h"

namespace ge {
class Node;
}

// The counting logic of a running number, driven once per frame by the hub's frame
// listener. Counting toward a value V takes steps of (V − current) / 50 (at least one
// unit), so any change arrives in about 50 frames; while it counts the label is popped
// to 0.15 above its normal scale, and the frame after it arrives the label shrinks back,
// the widget leaves the frame listener and the on-finish callback runs. The label is not
// owned: it belongs to its window's tree, and the owner unbinds it when the window hides.
// Values are shown in decimal with a "," between thousands.
//
//   m_Score.BindLabel(GetNode("Bmf_CurScore"));   // shows "0"
//   m_Score.RunToValue(pFight->GetCurGrade());    // counts there, a step a frame
class CRunWidget : public IEngineHandler {
 public:
  // Steps per count: a change of D moves by D / kStepDivisor each frame.
  static constexpr int32_t kStepDivisor = 50;
  // How much the label grows while counting, and how long it takes to grow or shrink.
  static constexpr float kPopScale = 0.15f;
  static constexpr float kPopSeconds = 0.1f;

  CRunWidget() = default;
  CRunWidget(const CRunWidget&) = delete;
  CRunWidget& operator=(const CRunWidget&) = delete;
  virtual ~CRunWidget();

  // One counting step per frame; the elapsed time is not used.
  void OnEngineCallBack(float fElapsed) override;
  // Writes the text into the label.
  virtual void SetView(const std::string& strText) = 0;

  // Binds a label (null unbinds): takes its scale as the normal one, sets the value to 0,
  // shows "0" and calls the on-change callback with 0. A count in progress stops.
  void BindLabel(ge::Node* pLabel);
  // Forgets the label and stops counting where it is (the frame listener lets go).
  void UnBindLabel();
  // Starts counting from the current value toward `nValue`. Nothing without a label, or
  // when the value is already there.
  void RunToValue(int32_t nValue);
  // Formats the current value and hands it to SetView; nothing without a label.
  void UpdateView();

  void SetChangeCallback(std::function<void(int32_t)> fn) { m_fnChange = std::move(fn); }
  void SetFinishCallback(std::function<void()> fn) { m_fnFinish = std::move(fn); }

  ge::Node* GetLabel() const { return m_pLabel; }
  int32_t GetCurValue() const { return m_nCurValue; }
  int32_t GetTargetValue() const { return m_nTargetValue; }
  int32_t GetStep() const { return m_nStep; }
  float GetRestScale() const { return m_fRestScale; }
  // True while subscribed to the frame listener (counting, or arriving this frame).
  bool IsRunning() const { return m_bSubscribed; }

  // The decimal text of a value with the language's separator between thousands: 1234567
  // → "1,234,567" in the key texts, "1.234.567" in German. Every score, target and coin
  // balance a player reads is written by it, so a number looks the same on every screen as
  // on the running score.
  static std::string FormatThousands(int64_t nValue);
  // A text with one number in it: the format's first "%d" replaced by the value written as
  // above, and "%%" by "%". ("Target Score : %d", 2200) → "Target Score : 2,200". The
  // format stays the window's own text; only the number's form changes.
  static std::string FormatThousands(const char* pszFormat, int64_t nValue);

 protected:
  ge::Node* m_pLabel = nullptr;
  int32_t m_nCurValue = 0;
  int32_t m_nTargetValue = 0;
  int32_t m_nStep = 0;
  std::function<void(int32_t)> m_fnChange;
  std::function<void()> m_fnFinish;
  float m_fRestScale = 1;

 private:
  void Subscribe();
  void UnSubscribe();
  bool m_bSubscribed = false;
};

// A running number shown in a bitmap-font label (a TextBMFont widget, or a plain
// bitmap-font Label node).
class CRunTextBMFont : public CRunWidget {
 public:
  void SetView(const std::string& strText) override;
};
