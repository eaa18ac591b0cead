// A decoration that leans with the device: a layer showing one frame of an armature's
// first movement, the frame picked from the sideways tilt (frame 60 upright, 30 leaning
// fully left, 90 fully right), eased a quarter of the way there at each tilt report. A
// drag on either half of the screen leans it that way too. Owns the armature (a child)
// and its own tilt and touch listeners, which ShutDown removes — only those.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace ge {
class Armature;
}

class CSceneLayer : public ge::Layer {
 public:
  static constexpr int32_t kUprightFrame = 60;
  // Frames a full tilt leans away from upright.
  static constexpr int32_t kLeanFrames = 60;
  // A drag right of this design x leans right, anything else left.
  static constexpr float kDragMiddleX = 320;

  static CSceneLayer* create();
  bool init() override;

  // Registers an exported armature file and shows its armature (named after the file,
  // "dir/tree.ExportJson" shows "tree") at the layer's centre. A missing file leaves the
  // layer as it is.
  void LoadFile(const char* pszPath);
  // Starts following the tilt and the drag. True when an armature is loaded, which then
  // stands on the upright frame.
  bool Active();
  // Stops following them (removes this layer's listeners, and nothing else).
  void ShutDown();

  void didAccelerate(ge::Acceleration* pAcc, ge::Event* pEvent);
  bool onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent);
  // Leans fully toward the side of the screen the touch is on.
  void onTouchMoved(ge::Touch* pTouch, ge::Event* pEvent);
  void onTouchEnded(ge::Touch* pTouch, ge::Event* pEvent) {}

  int32_t GetFrame() const { return m_nFrame; }
  ge::Armature* GetArmature() const { return m_pArmature; }
  bool IsActive() const { return static_cast<bool>(m_pTiltListener); }

  // The armature name of a file path: the text between its last "/" and its last ".".
  static std::string ArmatureNameOf(const std::string& path);

 private:
  void ShowFrame();

  int32_t m_nFrame = 0;
  ge::Armature* m_pArmature = nullptr;  // a child
  ge::RefPtr<ge::EventListenerAcceleration> m_pTiltListener;
  ge::RefPtr<ge::EventListenerTouchOneByOne> m_pTouchListener;
};
