// How a desktop window shows the game: a portrait frame, as large as fits, centred in the
// window, with the rest of the window filled by the frame's own art extended (the renderer
// draws that; see SdlRenderer). A phone's game knows nothing of windows; this is what
// makes a landscape monitor, a maximised window or full screen look like a phone held
// upright in the middle of the screen.
//
// The frame's shape is chosen once, when the game starts: the window's own shape if it is
// as tall as the design's (640 x 1136) or taller, up to the tallest phones (about 20:9);
// the design's shape for anything wider. Later resizes keep that shape and only scale and
// move the frame, so the game's screens, laid out once for the visible area, never see it
// change under them. The headless runner and the window place the frame the same way, so
// `--size WxH` pictures what a window of that size shows.
#pragma once

#include "engine/GLView.h"
#include "engine/Types.h"

namespace presentation {

// Height over width of the design area, and of the tallest frame a window gets.
constexpr float kDesignTallness = 1136.0f / 640.0f;
constexpr float kMaxTallness = 20.0f / 9.0f;

// The frame's shape (height over width) for a game starting in a window of this size.
float TallnessFor(int windowWidth, int windowHeight);

// The shape of a frame that uses the whole window, for a screen laid out for any shape (the
// one-board game): the window's own when it is wider than the design's, else the launch
// rule's (a window taller than the tallest phones keeps a phone's shape).
float WholeWindowTallness(int windowWidth, int windowHeight);

// The frame of that shape, as large as fits the window and centred in it, on whole
// pixels. A frame of the design's shape is as wide as the design's shape allows to
// within half a pixel, so the design area covers it whole.
ge::Rect PlaceFrame(int windowWidth, int windowHeight, float tallness);

// The fit policy for a frame of that shape: the design area shown whole when the frame
// has the design's shape, the design width filling a taller frame (the game's own way of
// using a taller phone's extra height), the design height filling a wider one.
ge::ResolutionPolicy PolicyFor(float tallness);

// Places the frame in a window of this size and sets the design resolution to match. False
// when the window is empty.
bool Apply(ge::GLView* view, int windowWidth, int windowHeight, float tallness);

}  // namespace presentation
