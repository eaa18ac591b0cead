// Every event of the game: its source type, its id and the record it carries. An event
// id is unique only together with its source type. All are fired on the execute channel
// with source id 0, except EVENT_PROP_CHANGED, whose source id names the sending player.
//
// Payloads are plain records of signed 32-bit fields in the order listed, laid out as the
// little-endian memory of the devices the game runs on; an event without a record is
// fired with a null payload and length 0.
#pragma once

#include <cstdint>
#include <type_traits>

// Source types.
constexpr uint8_t EVENT_SRC_SYSTEM = 1;   // application life cycle and start-up
constexpr uint8_t EVENT_SRC_GAME = 2;     // player data and game logic
constexpr uint8_t EVENT_SRC_ELEMENT = 3;  // stars on the board

// Events of EVENT_SRC_SYSTEM.
// The service hub is up and the main scene exists. No payload.
constexpr uint16_t EVENT_SYS_STARTED = 0;
// The app goes to the background, before the audio pauses. No payload.
constexpr uint16_t EVENT_SYS_ENTER_BACKGROUND = 2;
// The app is back, before the audio resumes. No payload.
constexpr uint16_t EVENT_SYS_ENTER_FOREGROUND = 3;
// The player logs in, right after EVENT_SYS_STARTED. No payload.
constexpr uint16_t EVENT_SYS_LOGIN = 5;
// The engine reported a key released, before the Back key is handled. Payload sEventKeyReleased.
constexpr uint16_t EVENT_SYS_KEY_RELEASED = 7;

// Events of EVENT_SRC_GAME.
// A container's count of a good really changed. Payload sEventPackChanged.
constexpr uint16_t EVENT_PACK_CHANGED = 1;
// A numeric property changed with its notify flag set. Payload sEventPropChanged.
constexpr uint16_t EVENT_PROP_CHANGED = 2;
// The score or the level changed. No payload.
constexpr uint16_t EVENT_GRADE_CHANGED = 3;
// The score reached the level target and the level counter advanced. No payload.
constexpr uint16_t EVENT_LEVEL_PASSED = 4;
// The host reported an ad result and its reward was granted. Payload sEventAdResult.
constexpr uint16_t EVENT_AD_RESULT = 6;
// A star's appearance animation ended. No payload.
constexpr uint16_t EVENT_ELEMENT_INIT_END = 7;

// Events of EVENT_SRC_ELEMENT.
// A star is about to be released. Payload sEventElementDead.
constexpr uint16_t EVENT_ELEMENT_DEAD = 1;

// EVENT_SYS_KEY_RELEASED, 4 bytes.
struct sEventKeyReleased {
  int32_t keyCode = 0;  // the engine's key code
};

// EVENT_PACK_CHANGED, 16 bytes.
struct sEventPackChanged {
  int32_t containerType = 0;
  int32_t goodId = 0;
  int32_t countBefore = 0;
  int32_t countAfter = 0;
};

// EVENT_PROP_CHANGED, 12 bytes.
struct sEventPropChanged {
  int32_t propId = 0;
  int32_t oldValue = 0;
  int32_t newValue = 0;
};

// EVENT_AD_RESULT, 8 bytes.
struct sEventAdResult {
  int32_t resultCode = 0;  // the first number the host reported
  int32_t adType = 0;
};

// EVENT_ELEMENT_DEAD, 28 bytes.
struct sEventElementDead {
  int32_t elementId = 0;
  int32_t gridX = 0;
  int32_t gridY = 0;
  int32_t colour = 0;  // eElementValue
  int32_t elementClass = 0;
  int32_t effect = 0;
  int32_t reserved = 0;  // always 0
};

// The records are read by size and field order on both sides of a fire.
static_assert(sizeof(sEventKeyReleased) == 4, "key released record is 4 bytes");
static_assert(sizeof(sEventPackChanged) == 16, "pack changed record is 16 bytes");
static_assert(sizeof(sEventPropChanged) == 12, "property changed record is 12 bytes");
static_assert(sizeof(sEventAdResult) == 8, "ad result record is 8 bytes");
static_assert(sizeof(sEventElementDead) == 28, "element dead record is 28 bytes");
static_assert(std::is_trivially_copyable<sEventElementDead>::value &&
                  std::is_standard_layout<sEventElementDead>::value,
              "payload records are plain memory");
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "payload records are little-endian memory");
#endif
