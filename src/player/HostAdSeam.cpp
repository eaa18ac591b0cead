#include "player/HostAdSeam.h"

#include "app/ClientGlobal.h"

namespace {

HostPlayAdFn& PlayAdFn() {
  static HostPlayAdFn fn;
  return fn;
}

}  // namespace

HostPlayAdFn SetHostPlayAdFn(HostPlayAdFn fn) {
  HostPlayAdFn previous = std::move(PlayAdFn());
  PlayAdFn() = std::move(fn);
  return previous;
}

bool HostPlayAd(int32_t nAdType, int32_t nCode) {
  IClientGlobal* hub = GetClientGlobal();
  if (!hub || !hub->GetPlatformSystem()) return false;
  // A copy, so that a function that replaces itself stays alive during its call.
  HostPlayAdFn fn = PlayAdFn();
  return fn ? fn(nAdType, nCode) : false;
}
