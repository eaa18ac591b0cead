// Taking the game's screens down when the game ends in an orderly way (the desktop
// program and the tests; a phone's process simply ends).
#pragma once

// Releases every registered layout (a board in play is released with its layout) and then
// every registered window, and empties both registries. Call it while the service hub and
// the engine still exist: the windows cancel their subscriptions and timers on the way.
void ReleaseLayoutsAndWindows();
