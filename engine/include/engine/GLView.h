// The view: the frame (the screen the game draws on, in pixels) and the design resolution
// the game is laid out in, joined by a fit policy.
//
// On a phone the frame is the whole screen. A desktop window can be larger than the frame
// and of another shape: the frame then sits somewhere inside the window, and points of the
// window (a pointer, a click) reach design space through the frame's place in it.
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

  // The frame's size; the window becomes the frame.
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  // A window of `windowSize` shows the frame at `frameRect` (window units, y down from the
  // window's top-left); the frame's size becomes the rectangle's. A rectangle that does
  // not fit the window (or is empty) is refused and changes nothing.
  bool setFrameInWindow(const Size& windowSize, const Rect& frameRect);
  const Size& getWindowSize() const { return windowSize_; }
  // Where the frame lies in the window (the whole window unless placed).
  const Rect& getFrameRect() const { return frameRect_; }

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
  // The same for points of the window: through the frame's place in it.
  Vec2 windowToDesign(const Vec2& windowPoint) const;
  Vec2 designToWindow(const Vec2& designPoint) const;
  // Whether a window point lies on the frame (not on what surrounds it).
  bool isInFrame(const Vec2& windowPoint) const;

  void setBackend(ViewBackend* backend) { backend_ = backend; }
  ViewBackend* getBackend() const { return backend_; }
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);

 private:
  GLView() = default;
  void updateDesignResolution();

  std::string name_;
  Size frameSize_{640, 1136};
  Size windowSize_{640, 1136};
  Rect frameRect_{0, 0, 640, 1136};
  Size requestedDesign_{640, 1136};
  Size designSize_{640, 1136};
  ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
  float scaleX_ = 1, scaleY_ = 1;
  Rect viewport_{0, 0, 640, 1136};
  ViewBackend* backend_ = nullptr;
};

}  // namespace ge
