// How the player's parts announce changes: an execute event through the service hub's event
// engine. Without a hub or an event engine nothing is announced.
#pragma once

#include <cstdint>

#include "core/EventEngine.h"
#include "core/Services.h"

inline void FireGameEvent(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const void* pPayload,
                          int nLen) {
  IEventEngine* events = services::Events();
  if (!events) return;
  events->FireExecute(wEventID, bSrcType, dwSrcID, static_cast<const char*>(pPayload), nLen);
}
