#include "player/HostAdSeam.h"

#include "core/Services.h"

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
  if (!services::Platform()) return false;
  // A copy, so that a function that replaces itself stays alive during its call.
  HostPlayAdFn fn = PlayAdFn();
  return fn ? fn(nAdType, nCode) : false;
}
