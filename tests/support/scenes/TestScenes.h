// Scenes the tests show in place of the game's own, to look at the renderer and to
// measure it with a known amount of drawing. They belong to the tests, not to the shipped
// program: a test hands MakeTestScene to the headless host (GameHost::SetTestSceneFactory),
// and the tests' build of the program (glimmer_for_tests) offers them to `--test-scene`.
//
//   board   a full board on a plain layer over the fight background: the game's own
//           star grid of 10 × 10 filled by the elimination controller, as a level
//           starts (the stars drop in), coloured by the game's random generator (so
//           --seed fixes them). The controller answers taps as it does in play.
//
// They use the game's real pictures and services, so they need a launched game whose
// hub exists (after the login).
#pragma once

#include <string>

namespace ge {
class Scene;
}

// With `on`, the board test scene writes each tip it shows (the score of a move) to
// standard error, so a test driving the window can see a move happen.
void SetTestSceneVerbose(bool on);
// The names of the test scenes, for messages ("board").
const char* TestSceneNames();
// A new (autoreleased) test scene, or null with a message for an unknown name, a game
// without its hub, or missing pictures.
ge::Scene* MakeTestScene(const std::string& name, std::string& error);
