/*
 * Owns the engine's shared services and the running scene, and drives each frame. A frame updates
 * the scheduler, switches to a waiting scene, rebuilds the draw list, presents it and then empties
 * the autorelease pool. The services live in a context that other code reaches through the
 * director, which is created on first use. Scenes and the view are reference counted: the director
 * retains what it stores and releases it on replacement or teardown.
 */
#include "engine/Director.h"

#include <limits>

#include "engine/Action.h"
#include "engine/Armature.h"
#include "engine/Clock.h"
#include "engine/DrawList.h"
#include "engine/Event.h"
#include "engine/GLView.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace ge {
namespace {
Director* g_director = nullptr;
bool g_tearingDown = false;
constexpr const char* kActionKey = "__action_manager";
}  // namespace

Director* Director::getInstance() {
  if (!g_director) g_director = new Director();
  return g_director;
}

// Unlike getInstance, this creates nothing, and it gives null while the services are being
// released, so callers must be ready for null.
Director* Director::peekInstance() {
  return g_tearingDown ? nullptr : g_director;
}

EngineContext& EngineContext::current() {
  return Director::getInstance()->context_;
}

EngineContext* EngineContext::peek() {
  Director* d = Director::peekInstance();
  return d ? &d->context_ : nullptr;
}

Size EngineContext::winSize() const {
  return view ? view->getDesignResolutionSize() : Size(640, 1136);
}

void Director::reset() {
  if (!g_director) {
    // Objects made without a director still wait in the pool for a frame that never comes.
    AutoreleasePool::current().clear();
    return;
  }
  // The global pointer is cleared only after the destructor has run, so cleanup code that asks for
  // the current context still reaches this one and does not create a second director.
  delete g_director;
  g_director = nullptr;
}

Director::Director() {
  context_.scheduler = new Scheduler();
  context_.actionManager = new ActionManager();
  context_.eventDispatcher = new EventDispatcher();
  drawList_ = new DrawList();
  ActionManager* am = context_.actionManager;
  context_.scheduler->schedule([am](float dt) { am->update(dt); }, am, 0, false, kActionKey);
  // The action manager has work only while some action runs; idle, it lets the loop sleep.
  context_.scheduler->setDueQuery(kActionKey, am, [am] {
    return am->hasActiveActions() ? 0.0f : std::numeric_limits<float>::infinity();
  });
}

// Seconds until a frame is needed: infinity while stopped, zero when a scene is waiting to be
// switched in, otherwise whatever the scheduler answers.
double Director::nextFrameDueIn() const {
  if (!animating_) return std::numeric_limits<double>::infinity();
  if (nextScene_) return 0;
  return context_.scheduler->nextDueIn();
}

Director::~Director() {
  // Scenes and their nodes go first while the services still exist, so their cleanup
  // can unregister what they registered.
  if (context_.runningScene) {
    if (context_.runningScene->isRunning()) context_.runningScene->onExit();
    context_.runningScene->cleanup();
    context_.runningScene->release();
    context_.runningScene = nullptr;
  }
  // A waiting scene was never entered, so it is released without onExit or cleanup.
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  AutoreleasePool::current().clear();
  context_.eventDispatcher->removeAllEventListeners();
  context_.actionManager->removeAllActions();
  context_.scheduler->unscheduleAll();
  // Drained again while the services still exist, for objects that the removals above put in the
  // pool.
  AutoreleasePool::current().clear();
  g_tearingDown = true;
  context_.eventDispatcher->release();
  context_.actionManager->release();
  context_.scheduler->release();
  if (context_.view) context_.view->release();
  delete drawList_;
  g_tearingDown = false;
}

void Director::setOpenGLView(GLView* view) {
  if (view == context_.view) return;
  // The new view is retained before the old one is released; null simply drops the current view.
  if (view) view->retain();
  if (context_.view) context_.view->release();
  context_.view = view;
}

// Starts the first scene only; with one already running the call does nothing.
void Director::runWithScene(Scene* scene) {
  if (!scene || context_.runningScene) return;
  scene->retain();
  context_.runningScene = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

// The switch waits for the next frame, so a scene can replace itself from its own update without
// being released under the running code. Of several calls before that frame, the last one wins.
void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  if (!context_.runningScene) {
    runWithScene(scene);
    return;
  }
  if (scene == nextScene_) return;
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

void Director::setNextScene() {
  Scene* next = nextScene_;
  // Cleared before the scene hooks run, so a replaceScene made from onExit or onEnter is kept for
  // a later frame. The reference taken in replaceScene passes to runningScene.
  nextScene_ = nullptr;
  if (context_.runningScene) {
    context_.runningScene->onExit();
    context_.runningScene->cleanup();
    context_.runningScene->release();
  }
  context_.runningScene = next;
  next->onEnter();
  next->onEnterTransitionDidFinish();
}

void Director::startAnimation() {
  animating_ = true;
  // The time spent stopped is not handed to the next frame.
  lastFrameMicros_ = -1;
}

void Director::mainLoop() {
  int64_t now = 0;
  // If the clock fails after the first frame, the last time is reused and the step becomes zero.
  if (!clock().nowMicros(now)) now = lastFrameMicros_ < 0 ? 0 : lastFrameMicros_;
  float dt = lastFrameMicros_ < 0 ? static_cast<float>(animationInterval_)
                                  : static_cast<float>(now - lastFrameMicros_) / 1e6f;
  if (dt < 0) dt = 0;
  lastFrameMicros_ = now;
  if (idleWait_) {
    idleWait_ = false;
    const float interval = static_cast<float>(animationInterval_);
    // After an idle wait, only one interval counts as frame time. With an interval of 0.02 and 0.5
    // seconds elapsed, the scheduler is told of 0.48 idle seconds and the frame advances by 0.02.
    if (dt > interval) {
      context_.scheduler->passIdleTime(dt - interval);
      dt = interval;
    }
  }
  mainLoop(dt);
}

void Director::mainLoop(float dt) {
  if (animating_) {
    context_.scheduler->update(dt);
    // Switching between the update and the drawing means the new scene is drawn in this same
    // frame.
    if (nextScene_) setNextScene();
    drawList_->clear();
    drawScene(*drawList_);
    // Armatures pose their bones as they are drawn; those that were not are posed now.
    ArmatureAnimation::applyDeferredPoses();
    if (context_.view && context_.view->getBackend()) context_.view->getBackend()->present(*drawList_);
    ++totalFrames_;
  }
  // The pool is emptied even while animation is stopped, so temporary objects do not pile up.
  AutoreleasePool::current().clear();
}

// The reference stays valid as long as the director, but its contents are rebuilt by each animated
// frame.
const DrawList& Director::getLastDrawList() const {
  return *drawList_;
}

void Director::drawScene(DrawList& list) const {
  if (context_.runningScene) context_.runningScene->visit(list, AffineTransform::identity());
}

Size Director::getWinSize() const {
  return context_.winSize();
}

Size Director::getVisibleSize() const {
  return context_.view ? context_.view->getVisibleSize() : Size(640, 1136);
}

Vec2 Director::getVisibleOrigin() const {
  return context_.view ? context_.view->getVisibleOrigin() : Vec2();
}

}  // namespace ge
