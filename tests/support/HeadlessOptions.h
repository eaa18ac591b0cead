// The headless program's options as the tests start it: a data folder of the test's, the
// real assets and, with a seed, the same boards in every run. Needs the desktop library.
#pragma once

#include <string>

#include "Options.h"
#include "TestSupport.h"

namespace glimmer_test {

inline RunOptions HeadlessOptions(const std::string& dataDir) {
  RunOptions o;
  o.headless = true;
  o.dataDir = dataDir;
  o.assetDir = SourcePath("assets");
  return o;
}

inline RunOptions HeadlessOptions(const std::string& dataDir, long seed) {
  RunOptions o = HeadlessOptions(dataDir);
  o.hasSeed = true;
  o.seed = seed;
  return o;
}

}  // namespace glimmer_test
