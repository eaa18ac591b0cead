// The services most test hubs hold for real: an event engine, a timer axis, a script
// loader, and the INI files of the resource root, each read once.
#pragma once

#include "IniCache.h"
#include "TestHub.h"
#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "data/ScriptLoader.h"

namespace glimmer_test {

struct BasicServices {
  // Creates the services and puts them into the hub's slots.
  void Start(TestHub::Slots& slots) {
    events.Create();
    timers.Create();
    loader.Create();
    slots.scripts = &loader;
    slots.events = &events;
    slots.timers = &timers;
    slots.ini = [this](const char* name) { return ini.Get(name); };
  }

  CEventEngine events;
  TimerAxis timers;
  CScriptLoader loader;
  IniCache ini;
};

}  // namespace glimmer_test
