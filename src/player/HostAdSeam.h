// The player's way to the host bridge's ads. The platform system installs the function
// that reaches its ads engine; until it does, and whenever the service hub has no platform
// system, no ad is asked for. The banner goes through it too: when nothing is asked, the
// banner count does not advance, so the rotation 8, 7, 8, 7 starts with the first banner
// actually asked for.
#pragma once

#include <cstdint>
#include <functional>

// Asks the host to show an ad of a kind (eADType) with a code; false when there is no ads
// engine to ask.
using HostPlayAdFn = std::function<bool(int32_t nAdType, int32_t nCode)>;

// Installs the function and answers the previous one (an empty function uninstalls).
HostPlayAdFn SetHostPlayAdFn(HostPlayAdFn fn);

// The installed function's answer; false without a hub, a platform system or a function.
bool HostPlayAd(int32_t nAdType, int32_t nCode);
