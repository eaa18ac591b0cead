// The ways from any part of the game to the services: the hub's interface, the hub itself,
// typed accessors for each service and for the main player's parts. This header sits at
// the bottom of the game's folders and pulls in nothing of them, so every folder may
// include it; the hub that creates and wires the services is app/ClientGlobal.h.
//
// Every accessor answers null while its service (or any step on the way to it) does not
// exist, so callers test the result once and need no hub of their own. Tests swap a
// service in one place: they install a hub of their own with SetClientGlobalForTesting.
#pragma once

#include "engine/Ref.h"

class IScriptLoader;
class IEventEngine;
class ITimerAxis;
class IFrameListener;
class ITrusteeshipEngine;
class IAsyncManage;
class IAudioEngine;
class CGameDataCenter;
class CPlatformSystem;
class CEntitySystem;
class CIniReader;
class IOssEngine;
class ISL_Player;
class ICommonPart;
class IPackPart;
class IFightPart;
class IContainer;

// The hub as the rest of the game sees it: one getter per service.
class IClientGlobal : public ge::Ref {
 public:
  ~IClientGlobal() override = default;
  virtual void Release() = 0;
  virtual IScriptLoader* GetScriptLoader() = 0;
  virtual IEventEngine* GetEventEngine() = 0;
  virtual ITimerAxis* GetTimerAxis() = 0;
  virtual IFrameListener* GetFrameListener() = 0;
  virtual ITrusteeshipEngine* GetTrusteeshipEngine() = 0;
  virtual IAsyncManage* GetAsyncManage() = 0;
  virtual IAudioEngine* GetAudioEngine() = 0;
  virtual CGameDataCenter* GetGameDataCenter() = 0;
  virtual CEntitySystem* GetEntitySystem() = 0;
  // Loads an INI file once by name and keeps the parsed reader; null when it cannot be read.
  virtual CIniReader* GetIniConfig(const char* name) = 0;
  virtual CPlatformSystem* GetPlatformSystem() = 0;
};

// The hub, or null before it exists.
IClientGlobal* GetClientGlobal();
// Installs another object as the hub and answers the previous one. The hub installs itself
// this way when it is created and leaves when it is released; unit tests use it to hand a
// subsystem a hub that holds only the services the test needs.
IClientGlobal* SetClientGlobalForTesting(IClientGlobal* hub);

// The hub's services, each null without the hub.
namespace services {

IScriptLoader* Scripts();
IEventEngine* Events();
ITimerAxis* Timers();
IFrameListener* Frames();
// The action channels.
ITrusteeshipEngine* Channels();
// The deferred tasks.
IAsyncManage* Tasks();
IAudioEngine* Audio();
CGameDataCenter* DataCenter();
CEntitySystem* Entities();
CPlatformSystem* Platform();
// The INI file of that name, read once and kept by the hub.
CIniReader* Ini(const char* name);
// "config.ini", the game's settings.
CIniReader* Config();
// The host's ads-and-analytics engine, through the platform system (defined with it).
IOssEngine* Oss();

}  // namespace services

// The main player and its parts (defined with the player): the player the tests installed,
// otherwise the entity system's main player.
ISL_Player* GetMainPlayer();
ICommonPart* GetMainCommonPart();
IPackPart* GetMainPackPart();
IFightPart* GetMainFightPart();
// Container 0 of the pack part, where the coins (goods 1000) are.
IContainer* GetMainPack();

// Installs a player that the game uses instead of the entity system's main player (null
// goes back to it) and answers the one installed before. Unit tests use it to play on a
// player of their own.
ISL_Player* SetMainPlayerForTesting(ISL_Player* pPlayer);
