// The shipped program's answer: it has no test scenes (ProgramScenes.h).
#include "ProgramScenes.h"

GameHost::TestSceneFactory ProgramTestScenes(const RunOptions&) {
  return {};
}
