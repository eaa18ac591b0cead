/*
 * Converts points between the window, a frame inside it and the design space. A change of frame or
 * requested design size goes through updateDesignResolution, which derives the scale and viewport
 * that the conversions read. Window and frame y grow downwards, while design y grows upwards.
 */
#include "engine/GLView.h"

#include <algorithm>

#include "engine/DrawList.h"

namespace ge {
namespace {
GLContextAttrs g_attrs;
}

GLView* GLView::create(const std::string& name) {
  auto* v = new GLView();
  v->name_ = name;
  v->autorelease();
  return v;
}

GLView* GLView::createWithRect(const std::string& name, const Rect& rect) {
  GLView* v = create(name);
  v->setFrameSize(rect.size.width, rect.size.height);
  return v;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
  g_attrs = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
  return g_attrs;
}

void GLView::setFrameSize(float w, float h) {
  frameSize_ = Size(w, h);
  // The frame fills the window here, which also undoes an earlier setFrameInWindow.
  windowSize_ = frameSize_;
  frameRect_ = Rect(0, 0, w, h);
  updateDesignResolution();
}

bool GLView::setFrameInWindow(const Size& window, const Rect& rect) {
  // The negated comparisons also refuse a NaN in the rect, since comparing with NaN is false. A
  // refused rect changes nothing.
  if (!(rect.size.width > 0) || !(rect.size.height > 0) || !(rect.origin.x >= 0) || !(rect.origin.y >= 0) ||
      rect.maxX() > window.width || rect.maxY() > window.height)
    return false;
  windowSize_ = window;
  frameRect_ = rect;
  frameSize_ = rect.size;
  updateDesignResolution();
  return true;
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
  if (w <= 0 || h <= 0) return;
  requestedDesign_ = Size(w, h);
  policy_ = policy;
  updateDesignResolution();
}

void GLView::updateDesignResolution() {
  // An empty frame would give a zero scale, by which frameToDesign divides, so the previous
  // results stay.
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return;
  designSize_ = requestedDesign_;
  float sx = frameSize_.width / requestedDesign_.width;
  float sy = frameSize_.height / requestedDesign_.height;
  switch (policy_) {
    case ResolutionPolicy::SHOW_ALL: {
      // The smaller scale shows the whole design, centred. A 400x300 design in a 1000x600 frame
      // has scales 2.5 and 2, so it takes 800x600 at x 100.
      float s = std::min(sx, sy);
      scaleX_ = scaleY_ = s;
      float w = requestedDesign_.width * s, h = requestedDesign_.height * s;
      viewport_ = Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
      return;
    }
    case ResolutionPolicy::FIXED_HEIGHT:
      scaleX_ = scaleY_ = sy;
      // The width follows the frame: the same sizes give 1000 / 2 = 500 instead of 400.
      designSize_.width = frameSize_.width / sy;
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      scaleX_ = scaleY_ = sx;
      designSize_.height = frameSize_.height / sx;
      break;
  }
  viewport_ = Rect(0, 0, frameSize_.width, frameSize_.height);
}

Size GLView::getVisibleSize() const {
  return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
  return Vec2(0, 0);
}

Vec2 GLView::frameToDesign(const Vec2& p) const {
  float x = (p.x - viewport_.origin.x) / scaleX_;
  float yFromTop = (p.y - viewport_.origin.y) / scaleY_;
  // With design height 300 and scale 2, a point 100 below the viewport's top gives 300 - 50 = 250.
  return Vec2(x, designSize_.height - yFromTop);
}

Vec2 GLView::designToFrame(const Vec2& p) const {
  return Vec2(p.x * scaleX_ + viewport_.origin.x, (designSize_.height - p.y) * scaleY_ + viewport_.origin.y);
}

Vec2 GLView::windowToDesign(const Vec2& p) const {
  return frameToDesign(Vec2(p.x - frameRect_.origin.x, p.y - frameRect_.origin.y));
}

Vec2 GLView::designToWindow(const Vec2& p) const {
  Vec2 f = designToFrame(p);
  return Vec2(f.x + frameRect_.origin.x, f.y + frameRect_.origin.y);
}

bool GLView::isInFrame(const Vec2& p) const {
  // The far edges are outside: a frame from 0 to 100 contains 0 but not 100.
  return p.x >= frameRect_.minX() && p.x < frameRect_.maxX() && p.y >= frameRect_.minY() &&
         p.y < frameRect_.maxY();
}

bool GLView::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  // Without a backend the result is false and the outputs stay untouched.
  return backend_ && backend_->readPixels(rgba, width, height);
}

}  // namespace ge
