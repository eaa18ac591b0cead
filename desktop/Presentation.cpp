/*
 * Works out the shape, place and fit policy of the game's frame in a window and hands them to the
 * view. A caller gets a tallness from TallnessFor or WholeWindowTallness and passes it to Apply,
 * which uses PlaceFrame and PolicyFor. Nothing is stored here, so the caller keeps the tallness
 * between resizes.
 */
#include "Presentation.h"

#include <algorithm>
#include <cmath>

#include "port/Port.h"

namespace presentation {
namespace {
// Shapes this close to the design's are the design's: a 720 x 1280 window is a 9:16
// phone, not a phone a fraction of a unit taller.
constexpr float kSameShape = 0.005f;
}  // namespace

float TallnessFor(int width, int height) {
  if (width <= 0 || height <= 0) return kDesignTallness;
  const float t = static_cast<float>(height) / static_cast<float>(width);
  // 720 x 1280 is 1.778, under the limit of 1.784, and becomes 1.775; 1080 x 2340 stays 2.167.
  if (t <= kDesignTallness * (1 + kSameShape)) return kDesignTallness;
  return std::min(t, kMaxTallness);
}

float WholeWindowTallness(int width, int height) {
  if (width <= 0 || height <= 0) return kDesignTallness;
  const float t = static_cast<float>(height) / static_cast<float>(width);
  return t < kDesignTallness * (1 - kSameShape) ? t : TallnessFor(width, height);
}

ge::Rect PlaceFrame(int width, int height, float tallness) {
  if (width <= 0 || height <= 0) return ge::Rect(0, 0, 0, 0);
  // Written as a negation so that NaN is caught too.
  if (!(tallness > 0)) tallness = kDesignTallness;
  const float windowTallness = static_cast<float>(height) / static_cast<float>(width);
  int w = width, h = height;
  if (windowTallness < tallness) {
    // 1920 x 1080 at 1.775 gives a width of 608, placed at x = (1920 - 608) / 2 = 656.
    w = std::max(1, static_cast<int>(std::lround(height / tallness)));
  } else {
    h = std::max(1, static_cast<int>(std::lround(width * tallness)));
  }
  w = std::min(w, width);
  h = std::min(h, height);
  return ge::Rect(static_cast<float>((width - w) / 2), static_cast<float>((height - h) / 2),
                  static_cast<float>(w), static_cast<float>(h));
}

ge::ResolutionPolicy PolicyFor(float tallness) {
  if (tallness < kDesignTallness * (1 - kSameShape)) return ge::ResolutionPolicy::FIXED_HEIGHT;
  return tallness <= kDesignTallness * (1 + kSameShape) ? ge::ResolutionPolicy::SHOW_ALL
                                                        : ge::ResolutionPolicy::FIXED_WIDTH;
}

bool Apply(ge::GLView* view, int width, int height, float tallness) {
  if (!view || width <= 0 || height <= 0) return false;
  const ge::Rect frame = PlaceFrame(width, height, tallness);
  // If the view refuses the frame, its design resolution is left untouched.
  if (!view->setFrameInWindow(ge::Size(static_cast<float>(width), static_cast<float>(height)), frame))
    return false;
  view->setDesignResolutionSize(port::kDesignWidth, port::kDesignHeight, PolicyFor(tallness));
  return true;
}

}  // namespace presentation
