// The test scenes the glimmer program offers to `--test-scene NAME` and the script's
// `scene NAME`. main.cpp asks for them, and which answer it gets is chosen when the program
// is linked: the shipped program links NoTestScenes.cpp and offers none; the tests link the
// same main.cpp with their scenes into glimmer_for_tests
// (tests/support/scenes/ProgramTestScenes.cpp), so that the window test plays a board it
// knows in a real window, through the player's own start-up.
#pragma once

#include "GameHost.h"
#include "Options.h"

// The factory to hand the host, or an empty one when the program has no test scenes.
GameHost::TestSceneFactory ProgramTestScenes(const RunOptions& options);
