// Armatures, their bones and their animation (engine/Armature.h).
//
// Index of this file:
// [SECTION] Bone
// [SECTION] ArmatureAnimation: playing, stopping and moving the play head
// [SECTION] ArmatureAnimation: a bone's pose between keyframes
// [SECTION] ArmatureAnimation: poses deferred until the bones are needed
// [SECTION] ArmatureAnimation: events and the frame's update
// [SECTION] Armature

#include "engine/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace ge {
namespace {

// Float frame deltas add up to a hair under a whole frame; this much of a frame counts
// as having reached it.
constexpr double kFrameEpsilon = 1e-4;
// A huge delta against a short looping movement would report thousands of loops; past
// this many in one update the rest of the delta is dropped.
constexpr int kMaxRoundsPerUpdate = 100;

float lerp(float a, float b, double f) {
  return static_cast<float>(a + (b - a) * f);
}

}  // namespace

// [SECTION] Bone

namespace {

const std::string kNoImage;

}  // namespace

Bone* Bone::create(const std::string& name) {
  return createNode<Bone>(name);
}

bool Bone::init(const std::string& name) {
  if (!Sprite::init()) return false;
  setName(name);
  // The armature's opacity and tint reach its bones' pictures.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

Sprite* Bone::getDisplaySprite() const {
  return getTexture() ? const_cast<Bone*>(this) : nullptr;
}

Bone::Bone() : image_(&kNoImage) {}

void Bone::setDisplayImage(const std::string& image) {
  if (armature_ && armature_->getAnimation()) armature_->getAnimation()->forgetShownImage(this);
  if (image == *image_) return;
  Texture2D* texture = nullptr;
  const std::string* name = image.empty() ? &kNoImage : nullptr;
  if (!name && armature_) {
    const auto& paths = armature_->getArmatureData().picturePaths;
    auto path = paths.find(image);
    if (path != paths.end()) {
      name = &path->first;
      // A picture that could not be loaded was reported when the file was registered.
      if (!path->second.empty()) texture = TextureCache::getInstance().addImage(path->second);
    }
  }
  if (!name) {
    // Not a picture of the file: it shows nothing, but reads back as set.
    ownImage_ = std::make_unique<std::string>(image);
    name = ownImage_.get();
  }
  image_ = name;
  if (image_ != ownImage_.get()) ownImage_.reset();
  setTexture(texture);
}

void Bone::leaveArmature() {
  armature_ = nullptr;
  if (image_ == &kNoImage || image_ == ownImage_.get()) return;
  ownImage_ = std::make_unique<std::string>(*image_);
  image_ = ownImage_.get();
}

// [SECTION] ArmatureAnimation: playing, stopping and moving the play head

int ArmatureAnimation::getMovementCount() const {
  return armature_ ? static_cast<int>(armature_->data_->movements.size()) : 0;
}

std::string ArmatureAnimation::getCurrentMovementID() const {
  return movement_ ? movement_->name : std::string();
}

void ArmatureAnimation::setSpeedScale(float scale) {
  speedScale_ = std::isfinite(scale) && scale > 0 ? scale : 0.0f;
}

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop) {
  const MovementData* m = armature_->data_->getMovement(movementName);
  if (!m) {
    logError("armature \"%s\": no movement named \"%s\"", armature_->data_->name.c_str(),
             movementName.c_str());
    return;
  }
  start(m, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
  const auto& movements = armature_->data_->movements;
  if (index < 0 || static_cast<size_t>(index) >= movements.size()) {
    logError("armature \"%s\": no movement number %d (it has %zu)", armature_->data_->name.c_str(), index,
             movements.size());
    return;
  }
  start(&movements[static_cast<size_t>(index)], durationTo, loop);
}

void ArmatureAnimation::start(const MovementData* movement, int durationTo, int loop) {
  int blendFrames = durationTo < 0 ? movement->durationTo : durationTo;
  bool blend = hasPose_ && blendFrames > 0;
  if (blend) {
    applyPending();
    // Blend from wherever the bones stand now, mid-tween included.
    blendFrom_.clear();
    for (Bone* bone : armature_->bones_) {
      Pose p;
      p.visible = bone->isVisible();
      p.x = bone->getPositionX();
      p.y = bone->getPositionY();
      p.scaleX = bone->getScaleX();
      p.scaleY = bone->getScaleY();
      p.rotation = bone->getRotation();
      p.opacity = bone->getOpacity();
      blendFrom_.push_back(p);
    }
    blendTotal_ = blendLeft_ = static_cast<double>(blendFrames) * movement->frameDuration;
  } else {
    blendTotal_ = blendLeft_ = 0;
  }
  movement_ = movement;
  loop_ = loop < 0 ? movement->loop : loop > 0;
  elapsed_ = 0;
  currentFrame_ = 0;
  firedThrough_ = -1;
  playing_ = true;
  paused_ = false;
  complete_ = false;
  startPending_ = true;
  ++generation_;
  if (!blend) applyPose(*movement, 0);
}

void ArmatureAnimation::pause() {
  if (playing_) paused_ = true;
}

void ArmatureAnimation::resume() {
  paused_ = false;
}

void ArmatureAnimation::stop() {
  playing_ = false;
  paused_ = false;
  startPending_ = false;
  blendLeft_ = blendTotal_ = 0;
  ++generation_;
}

void ArmatureAnimation::placeHead(int frameIndex) {
  int frame = std::max(0, std::min(frameIndex, movement_->frameCount - 1));
  elapsed_ = static_cast<double>(frame) * movement_->frameDuration;
  currentFrame_ = frame;
  blendLeft_ = blendTotal_ = 0;
  complete_ = false;
  playing_ = true;
  ++generation_;
  applyPose(*movement_, frame);
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
  if (!movement_) {
    logError("armature \"%s\": gotoAndPause(%d) before any movement was played",
             armature_->data_->name.c_str(), frameIndex);
    return;
  }
  placeHead(frameIndex);
  firedThrough_ = currentFrame_;
  paused_ = true;
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
  if (!movement_) {
    logError("armature \"%s\": gotoAndPlay(%d) before any movement was played",
             armature_->data_->name.c_str(), frameIndex);
    return;
  }
  placeHead(frameIndex);
  firedThrough_ = currentFrame_ - 1;
  paused_ = false;
}

// [SECTION] ArmatureAnimation: a bone's pose between keyframes

ArmatureAnimation::Pose ArmatureAnimation::poseOf(const std::vector<BoneKeyframe>& track,
                                                  double position) const {
  Pose p;
  if (track.empty()) return p;
  // The last keyframe at or before the position; before the first, the first holds.
  size_t i = 0;
  while (i + 1 < track.size() && track[i + 1].frame <= position) ++i;
  const BoneKeyframe& k = track[i];
  p.visible = true;
  p.x = k.x;
  p.y = k.y;
  p.scaleX = k.scaleX;
  p.scaleY = k.scaleY;
  p.rotation = k.rotation;
  p.opacity = static_cast<float>(k.opacity);
  p.image = &track[static_cast<size_t>(k.sameImageAs)].image;
  if (k.tween && i + 1 < track.size() && position > k.frame) {
    const BoneKeyframe& n = track[i + 1];
    double f = std::min(1.0, (position - k.frame) / (n.frame - k.frame));
    p.x = lerp(k.x, n.x, f);
    p.y = lerp(k.y, n.y, f);
    p.scaleX = lerp(k.scaleX, n.scaleX, f);
    p.scaleY = lerp(k.scaleY, n.scaleY, f);
    p.rotation = lerp(k.rotation, n.rotation, f);
    p.opacity = lerp(static_cast<float>(k.opacity), static_cast<float>(n.opacity), f);
  }
  return p;
}

void ArmatureAnimation::forgetShownImage(const Bone* bone) {
  const auto& bones = armature_->bones_;
  for (size_t i = 0; i < bones.size() && i < shownImages_.size(); ++i)
    if (bones[i] == bone) shownImages_[i] = nullptr;
}

void ArmatureAnimation::setBone(size_t index, float x, float y, float sx, float sy, float rotation,
                                float opacity, const std::string& image) {
  Bone* bone = armature_->bones_[index];
  bone->setVisible(true);
  bone->setPosition(x, y);
  bone->setScale(sx, sy);
  bone->setRotation(rotation);
  bone->setOpacity(static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, opacity)))));
  if (shownImages_[index] != &image) {
    bone->setDisplayImage(image);
    shownImages_[index] = &image;
  }
}

// [SECTION] ArmatureAnimation: poses deferred until the bones are needed

namespace {

// The animations whose bones wait for their pose this frame (null where one was posed
// or went away since).
std::vector<ArmatureAnimation*>& deferredPoses() {
  static std::vector<ArmatureAnimation*> list;
  return list;
}

}  // namespace

ArmatureAnimation::~ArmatureAnimation() {
  unlist();
}

void ArmatureAnimation::defer(Pending pending) {
  pending_ = pending;
  if (listedAt_ != kNotListed) return;
  listedAt_ = deferredPoses().size();
  deferredPoses().push_back(this);
}

void ArmatureAnimation::unlist() {
  if (listedAt_ == kNotListed) return;
  deferredPoses()[listedAt_] = nullptr;
  listedAt_ = kNotListed;
}

void ArmatureAnimation::applyPending() {
  if (pending_ == Pending::NONE) return;
  // Either pose clears what is pending; an update only defers one while a movement plays.
  if (pending_ == Pending::POSE)
    applyPose(*movement_, pendingPosition_);
  else
    applyBlend();
}

void ArmatureAnimation::applyDeferredPoses() {
  // The list may not grow meanwhile: posing runs no callbacks and no updates.
  std::vector<ArmatureAnimation*>& list = deferredPoses();
  for (size_t i = 0; i < list.size(); ++i)
    if (ArmatureAnimation* animation = list[i]) animation->applyPending();
  list.clear();
}

void ArmatureAnimation::applyPose(const MovementData& movement, double position) {
  pending_ = Pending::NONE;
  unlist();
  const auto& bones = armature_->bones_;
  // The bones lie all over memory: the ones two ahead are fetched while one is posed.
  auto fetch = [&bones](size_t i) {
    if (i >= bones.size()) return;
    const char* bone = reinterpret_cast<const char*>(bones[i]);
    __builtin_prefetch(bone);
    __builtin_prefetch(bone + 64);
    __builtin_prefetch(bone + 100);  // the end of what posing touches
  };
  fetch(0);
  fetch(1);
  for (size_t i = 0; i < bones.size(); ++i) {
    fetch(i + 2);
    Pose p = poseOf(movement.tracks[i], position);
    if (!p.visible) {
      bones[i]->setVisible(false);
      continue;
    }
    setBone(i, p.x, p.y, p.scaleX, p.scaleY, p.rotation, p.opacity, *p.image);
  }
  hasPose_ = true;
}

void ArmatureAnimation::applyBlend() {
  pending_ = Pending::NONE;
  unlist();
  double f = blendTotal_ > 0 ? 1.0 - blendLeft_ / blendTotal_ : 1.0;
  const auto& bones = armature_->bones_;
  for (size_t i = 0; i < bones.size(); ++i) {
    Pose to = poseOf(movement_->tracks[i], 0);
    const Pose& from = blendFrom_[i];
    if (!to.visible) {
      bones[i]->setVisible(false);
    } else if (!from.visible) {
      setBone(i, to.x, to.y, to.scaleX, to.scaleY, to.rotation, to.opacity, *to.image);
    } else {
      setBone(i, lerp(from.x, to.x, f), lerp(from.y, to.y, f), lerp(from.scaleX, to.scaleX, f),
              lerp(from.scaleY, to.scaleY, f), lerp(from.rotation, to.rotation, f),
              lerp(from.opacity, to.opacity, f), *to.image);
    }
  }
}

// [SECTION] ArmatureAnimation: events and the frame's update

bool ArmatureAnimation::interrupted(unsigned generation, bool wasRunning) const {
  return generation != generation_ || (wasRunning && !armature_->isRunning());
}

void ArmatureAnimation::emitMovement(MovementEventType type) {
  if (!movementCallback_) return;
  applyPending();  // the callback sees the bones where the movement has them
  // Copies: the callback may replace or clear itself, or play another movement.
  MovementEventCallback callback = movementCallback_;
  std::string id = movement_->name;
  callback(armature_, type, id);
}

bool ArmatureAnimation::emitFrameEvents(int first, int last, unsigned generation, bool wasRunning) {
  if (first > last) return true;
  const MovementData* m = movement_;
  for (const FrameEventData& e : m->events) {
    if (e.frame < first) continue;
    if (e.frame > last) break;
    if (!frameCallback_) return true;
    applyPending();
    FrameEventCallback callback = frameCallback_;
    callback(armature_->bones_[static_cast<size_t>(e.bone)], e.name, e.frame, currentFrame_);
    if (interrupted(generation, wasRunning)) return false;
  }
  return true;
}

// A movement of n frames lasts n frame times and reports COMPLETE when its last frame has
// had its time; the play head stays on the last frame. Frame events are reported in the
// update that reaches their frame (all of them, in order, when one update spans several
// frames) with the frame they sit on and the frame the head is on. START comes with the
// first update after play, never inside it, so no callback runs inside the caller's own
// call. Callbacks are copied before they are called (a callback may clear itself), and at
// most 100 loops are reported in one update; a larger delta skips the rest.
void ArmatureAnimation::update(float dt) {
  if (!movement_ || !playing_ || paused_) return;
  // The callbacks may remove the armature from its parent; it lives until we are done.
  RefPtr<Armature> keep(armature_);
  const unsigned generation = generation_;
  const bool wasRunning = armature_->isRunning();
  if (startPending_) {
    startPending_ = false;
    emitMovement(MovementEventType::START);
    if (interrupted(generation, wasRunning)) return;
  }
  double step = std::max(0.0, static_cast<double>(dt)) * speedScale_;
  if (blendLeft_ > 0) {
    if (step < blendLeft_) {
      blendLeft_ -= step;
      defer(Pending::BLEND);
      return;
    }
    step -= blendLeft_;
    blendLeft_ = 0;
  }
  const MovementData* m = movement_;
  const double frameTime = m->frameDuration;
  elapsed_ += step;
  for (int rounds = 1;; ++rounds) {
    double position = elapsed_ / frameTime;
    bool ended = position + kFrameEpsilon >= m->frameCount;
    int reached = ended ? m->frameCount - 1
                        : std::min(m->frameCount - 1, static_cast<int>(std::floor(position + kFrameEpsilon)));
    currentFrame_ = reached;
    // The bones are posed when next needed, mostly right before they are drawn.
    pendingPosition_ = ended ? m->frameCount - 1 : position;
    defer(Pending::POSE);
    if (!emitFrameEvents(firedThrough_ + 1, reached, generation, wasRunning)) return;
    firedThrough_ = reached;
    if (!ended) return;
    if (!loop_) {
      playing_ = false;
      complete_ = true;
      elapsed_ = m->getDuration();
      emitMovement(MovementEventType::COMPLETE);
      return;
    }
    // The time past the end starts the next round.
    elapsed_ = std::max(0.0, elapsed_ - m->getDuration());
    if (rounds >= kMaxRoundsPerUpdate) elapsed_ = std::fmod(elapsed_, m->getDuration());
    firedThrough_ = -1;
    emitMovement(MovementEventType::LOOP_COMPLETE);
    if (interrupted(generation, wasRunning)) return;
  }
}

// [SECTION] Armature

Armature::Armature() {
  drawGate_ = DrawGate::NEVER;
}

Armature::~Armature() {
  // A bone still held elsewhere outlives the data its picture's name was borrowed from.
  for (Bone* bone : bones_)
    if (bone->getReferenceCount() > 1)
      bone->leaveArmature();
    else
      bone->armature_ = nullptr;
  if (animation_) animation_->release();
}

Armature* Armature::create(const std::string& name) {
  return createNode<Armature>(name);
}

bool Armature::init(const std::string& name) {
  data_ = ArmatureDataManager::getInstance()->getArmatureData(name);
  if (!data_) {
    logError("armature \"%s\" is not registered (add its armature file first)", name.c_str());
    return false;
  }
  if (!Node::init()) return false;
  setName(name);
  // Fading or tinting the armature fades or tints every bone.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  animation_ = new ArmatureAnimation();
  animation_->armature_ = this;
  bones_.reserve(data_->bones.size());
  children_.reserve(data_->bones.size());
  for (const BoneData& b : data_->bones) {
    Bone* bone = Bone::create(b.name);
    bone->armature_ = this;
    addChild(bone, b.z);
    bones_.push_back(bone);
  }
  animation_->shownImages_.assign(bones_.size(), nullptr);
  // Until a movement plays, the armature stands in the first frame of its first movement.
  animation_->applyPose(data_->movements.front(), 0);
  animation_->hasPose_ = false;
  return true;
}

Bone* Armature::getBone(const std::string& name) const {
  animation_->applyPending();
  for (Bone* bone : bones_)
    if (bone->getName() == name) return bone;
  return nullptr;
}

void Armature::onEnter() {
  Node::onEnter();
  // Scheduled here rather than at creation: a clean-up (removal) unschedules it, and an
  // armature added again must move again.
  scheduleUpdate();
}

const std::vector<Bone*>& Armature::getBones() const {
  animation_->applyPending();
  return bones_;
}

void Armature::update(float dt) {
  animation_->update(dt);
}

void Armature::willWalkChildren() {
  animation_->applyPending();
}

bool Armature::hasUpdateWork() const {
  return animation_ && animation_->isPlaying();
}

}  // namespace ge
