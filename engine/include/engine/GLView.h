// The view: the frame (the window or screen, in pixels) and the design resolution the
// game is laid out in, joined by a fit policy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace ge {

enum class ResolutionPolicy {
  // The whole design area is shown, scaled uniformly; bars fill the rest.
  SHOW_ALL,
  // The design height fills the frame's height; the visible width follows the aspect.
  FIXED_HEIGHT,
  // The design width fills the frame's width; the visible height follows the aspect.
  FIXED_WIDTH,
};

struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// Where the view's pixels go: a window, an off-screen surface, or nothing (tests).
class ViewBackend {
 public:
  virtual ~ViewBackend() = default;
  // The frame has been drawn into the list; show it.
  virtual void present(const class DrawList& list) = 0;
  // An RGBA copy of the last presented frame, top row first. False when there is none.
  virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

class GLView : public Ref {
 public:
  static GLView* create(const std::string& name);
  static GLView* createWithRect(const std::string& name, const Rect& rect);

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  const std::string& getViewName() const { return name_; }

  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }

  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The design size as adjusted by the policy (the visible size for fixed policies).
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // The frame rectangle (pixels) the design area is drawn into.
  const Rect& getViewPortRect() const { return viewport_; }

  // A point of the frame (pixels, y down from the top-left) in design space (y up).
  Vec2 frameToDesign(const Vec2& framePoint) const;
  // A design point in frame pixels (y down).
  Vec2 designToFrame(const Vec2& designPoint) const;

  void setBackend(ViewBackend* backend) { backend_ = backend; }
  ViewBackend* getBackend() const { return backend_; }
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);

 private:
  GLView() = default;
  void updateDesignResolution();

  std::string name_;
  Size frameSize_{640, 1136};
  Size requestedDesign_{640, 1136};
  Size designSize_{640, 1136};
  ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
  float scaleX_ = 1, scaleY_ = 1;
  Rect viewport_{0, 0, 640, 1136};
  ViewBackend* backend_ = nullptr;
};

}  // namespace ge
