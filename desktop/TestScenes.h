// Scenes the desktop program can show in place of the game's own, to look at the renderer
// and to measure it with a known amount of drawing:
//
//   board   a full board of 10 × 10 stars in the five colours (chosen by a generator
//           seeded with the given seed) on a plain layer over the fight background.
//
// They use the game's real pictures through the resource search paths, so they need a
// launched game (the launch sets the paths up).
#pragma once

#include <string>

namespace ge {
class Scene;
}

// The names of the test scenes, for messages ("board").
const char* TestSceneNames();
// A new (autoreleased) test scene, or null with a message for an unknown name or a
// missing picture.
ge::Scene* MakeTestScene(const std::string& name, unsigned seed, std::string& error);
