/*
 * Translates between property ids and their names through one table, so both directions agree.
 */
#include "player/PlayerProp.h"

#include <cstring>

namespace {

// Indexed by id, so the order must follow ePlayerProp: kNames[5] is "PROP_BEST_GRADE". A null or
// missing entry would break the strcmp in FindPlayerPropByName.
const char* const kNames[kPlayerPropCount] = {
    "PROP_RESERVED_0",  "PROP_RESERVED_1",    "PROP_RESERVED_2",      "PROP_RESERVED_3",
    "PROP_RESERVED_4",  "PROP_BEST_GRADE",    "PROP_FIRST_LOGIN_DAY", "PROP_LAST_LOGIN_DAY",
    "PROP_BLUR_SCREEN", "PROP_RESERVED_9",    "PROP_SOUND_OFF",       "PROP_SIGN_CYCLE_END_DAY",
    "PROP_SIGN_COUNT",  "PROP_SIGN_LAST_DAY", "PROP_RATED",           "PROP_BANK_READY_TIME",
};

}  // namespace

const char* GetPlayerPropName(int32_t id) {
  if (id < 0 || id >= kPlayerPropCount) return nullptr;
  return kNames[id];
}

int32_t FindPlayerPropByName(const char* name) {
  if (!name) return -1;
  for (int32_t id = 0; id < kPlayerPropCount; ++id) {
    if (std::strcmp(kNames[id], name) == 0) return id;
  }
  return -1;
}
