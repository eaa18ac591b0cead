/*
 * Brings the app up and carries it into the background and back. Launch prepares the view, the
 * search paths and the frame rate, then runs the login scene. The two background handlers mirror
 * each other: the animation stops or starts in any case, while the events and the audio are
 * handled only once the client global exists.
 */
#include "app/AppDelegate.h"

#include "app/ClientGlobal.h"
#include "app/LoginScene.h"
#include "core/AudioEngine.h"
#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "player/PlayerAccess.h"
#include "player/SLObject.h"

namespace {
// Resource folders, searched in this order.
const char* const kSearchPaths[] = {"scp",   "res",      "UI",   "UIImage",       "Animation",
                                    "Music", "Levelmap", "Icon", "senceAnimation"};
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
  ge::GLContextAttrs attrs;
  attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  ge::GLView::setGLContextAttrs(attrs);
}

// The ratio is height over width, so a frame below the threshold fixes the height and one above it
// fixes the width. An exact match shows all, and so does a width of 0 or less, which is caught
// before the division.
ge::ResolutionPolicy AppDelegate::PolicyForFrame(float width, float height) {
  if (width <= 0) return ge::ResolutionPolicy::SHOW_ALL;
  float ratio = height / width;
  if (ratio < kAspectThreshold) return ge::ResolutionPolicy::FIXED_HEIGHT;
  if (ratio > kAspectThreshold) return ge::ResolutionPolicy::FIXED_WIDTH;
  return ge::ResolutionPolicy::SHOW_ALL;
}

bool AppDelegate::applicationDidFinishLaunching() {
  ge::Director* director = ge::Director::getInstance();
  ge::GLView* view = director->getOpenGLView();
  // A view that is already set on the director is kept.
  if (!view) {
    view = ge::GLView::create("client");
    director->setOpenGLView(view);
  }

  ge::FileUtils& files = ge::FileUtils::getInstance();
  // The folders are added before the login scene is created, so that files it loads can already be
  // found in them.
  for (const char* path : kSearchPaths) files.addSearchPath(path);

  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);

  const ge::Size frame = view->getFrameSize();
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, PolicyForFrame(frame.width, frame.height));

  CLoginScene* scene = CLoginScene::create();
  if (!scene) return false;
  director->runWithScene(scene);
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  ge::Director::getInstance()->stopAnimation();
  if (!GetClientGlobal()) return;
  // The board (when one is in play) snapshots itself on this event.
  if (IEventEngine* events = services::Events())
    events->FireExecute(EVENT_SYS_ENTER_BACKGROUND, EVENT_SRC_SYSTEM, 0, nullptr, 0);
  if (IAudioEngine* audio = services::Audio()) audio->Pause();
  // Each service is tested on its own, so a missing event or audio engine does not keep the player
  // from being saved.
  if (ISL_Player* player = GetMainPlayer()) player->Save();
}

void AppDelegate::applicationWillEnterForeground() {
  ge::Director::getInstance()->startAnimation();
  if (!GetClientGlobal()) return;
  if (IEventEngine* events = services::Events())
    events->FireExecute(EVENT_SYS_ENTER_FOREGROUND, EVENT_SRC_SYSTEM, 0, nullptr, 0);
  if (IAudioEngine* audio = services::Audio()) audio->Resume();
}
