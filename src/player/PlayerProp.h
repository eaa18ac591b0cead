// The sixteen numeric properties of the player, by id. Ids 0 and 1 live at the object level
// of the entity, 2 and 3 at the unit level, 4 to 15 at the player level. Ids 0 to 4 and 9
// carry no meaning in the game; they are stored and saved like the others.
#pragma once

#include <cstdint>

enum ePlayerProp : int32_t {
  PROP_RESERVED_0 = 0,
  PROP_RESERVED_1 = 1,
  PROP_RESERVED_2 = 2,
  PROP_RESERVED_3 = 3,
  PROP_RESERVED_4 = 4,
  // Best total score ever reached; only ever raised.
  PROP_BEST_GRADE = 5,
  // Day number of the very first start.
  PROP_FIRST_LOGIN_DAY = 6,
  // Day number of the latest login.
  PROP_LAST_LOGIN_DAY = 7,
  // 1: the blurred screenshot layer captures and reacts; nothing in the game writes it.
  PROP_BLUR_SCREEN = 8,
  PROP_RESERVED_9 = 9,
  // Nonzero: music and effects are muted.
  PROP_SOUND_OFF = 10,
  // Last day number of the current seven-day sign-in cycle.
  PROP_SIGN_CYCLE_END_DAY = 11,
  // Sign-in rewards claimed in the current cycle, 0 to 7.
  PROP_SIGN_COUNT = 12,
  // Day number of the latest sign-in claim.
  PROP_SIGN_LAST_DAY = 13,
  // 1 once the rate-for-reward offer has paid out.
  PROP_RATED = 14,
  // Seconds since the epoch from which the piggy bank can be emptied.
  PROP_BANK_READY_TIME = 15,
};

// Ids run from 0 to kPlayerPropCount - 1.
constexpr int32_t kPlayerPropCount = 16;

// The id's name as written above ("PROP_BEST_GRADE"); null for an id outside 0 to 15.
const char* GetPlayerPropName(int32_t id);
// The id of a name given by GetPlayerPropName; -1 when no property has that name.
int32_t FindPlayerPropByName(const char* name);
