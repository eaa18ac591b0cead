// The way back from the host into the game: the two native callbacks that the app's host
// side calls, an ad result and the end of its own login. Every host uses this one path —
// the JNI exports (jni/JniHost.cpp), the desktop host's simulated videos and the headless
// script's `ad` and `login` commands — so what the game sees does not depend on who
// reported.
//
// A host may call from any thread (a Java ad SDK reports on its own threads), so the
// Post functions copy their arguments and hand the work to the engine thread through the
// scheduler's queue; the game hears of it at the start of the next frame. The Dispatch
// functions are the engine-thread half: they fire the custom engine events the game
// listens to.
#pragma once

#include <cstdint>
#include <map>

// The custom engine events the callbacks dispatch.
constexpr const char* kAdCallbackEventName = "adCallback";
constexpr const char* kLoginCallEventName = "loginCall";

// The user data of an "adCallback" event: one pair {result code: ad kind}.
using AdCallbackData = std::map<int32_t, int32_t>;

// Any thread. False when there is no engine to hand the call to (before the engine
// starts, or while it is torn down); the call is then dropped.
bool PostHostAdCallback(int32_t nCode, int32_t nAdType);
bool PostHostLoginCallback();

// Engine thread: dispatch the event now. The ad result's map lives only during the
// dispatch.
void DispatchHostAdCallback(int32_t nCode, int32_t nAdType);
void DispatchHostLoginCallback();
