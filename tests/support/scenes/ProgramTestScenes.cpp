// The answer of the tests' build of the program (glimmer_for_tests, ProgramScenes.h): it
// offers the test scenes.
#include "ProgramScenes.h"
#include "TestScenes.h"

GameHost::TestSceneFactory ProgramTestScenes(const RunOptions& options) {
  // With --verbose the board scene writes each tip it shows: the window test reads them to
  // see a click play a move.
  SetTestSceneVerbose(options.verbose);
  return MakeTestScene;
}
