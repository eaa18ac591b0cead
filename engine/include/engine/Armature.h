// Armatures: animated figures made of bones, built by name from the data that
// ArmatureDataManager registered, and their animation.
//
// An Armature is a node whose children are its bones, in draw order. A Bone is a sprite
// posed by the animation (position, scale, rotation, opacity) that shows one picture at a
// time, centred on its position. ArmatureAnimation plays the armature's movements on the frame
// delta: it tweens every bone between its keyframes, reports frame events as the play
// head passes them and reports the start and end of movements. It is advanced by the
// armature's per-frame update while the armature is in the running scene, so it stops
// with the scene, obeys Node::pause and runs on the engine's manual clock in tests.
//
// The update works out where the movement is; the bones take that pose when they are
// next needed: when the armature is drawn, when its bones are asked for, before a
// callback runs and when another movement blends in, and at the latest when the frame
// has been drawn (an armature that is not drawn). Posing right before drawing finds the
// bones in the cache, which matters when a clearing bursts hundreds of armatures.
//
// Callbacks run on the engine thread from inside the update; they may play another
// movement, stop, or remove the armature from its parent: the animation holds the
// armature for the rest of the update and drops what is left of that update.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArmatureData.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace ge {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// One bone of an armature: a sprite that shows the picture its keyframe names. It is
// one node, not a node holding a picture node, because an explosion has a dozen bones
// and a clearing bursts dozens of explosions: every node fewer is less for each frame
// to pose, walk and draw.
class Bone : public Sprite {
 public:
  static Bone* create(const std::string& name);
  using Node::init;
  bool init(const std::string& name);

  Armature* getArmature() const { return armature_; }
  // Shows the named picture of the armature's file ("" shows nothing). A picture that
  // could not be loaded shows nothing but still reads back as the current picture.
  void setDisplayImage(const std::string& image);
  const std::string& getDisplayImage() const { return *image_; }
  // The sprite showing the current picture (the bone itself), or null when it shows none.
  Sprite* getDisplaySprite() const;

  Bone();

 private:
  friend class Armature;
  // The armature is going: a name borrowed from its data becomes the bone's own copy.
  void leaveArmature();

  Armature* armature_ = nullptr;  // the parent; not retained
  // The picture's name: while the armature lives, the string of its file's data (an
  // explosion makes dozens of bones, and each would copy a name onto the heap), else
  // ownImage_, or an empty string.
  const std::string* image_;
  std::unique_ptr<std::string> ownImage_;
};

class ArmatureAnimation : public Ref {
 public:
  using MovementEventCallback =
      std::function<void(Armature*, MovementEventType, const std::string& movementID)>;
  using FrameEventCallback = std::function<void(Bone*, const std::string& frameEventName,
                                                int originFrameIndex, int currentFrameIndex)>;

  // Plays a movement from its first frame. `durationTo`: frames of blending from the
  // current pose into the movement's first frame; `loop`: 0 plays once, above 0 loops;
  // −1 for either takes the movement's own setting. An unknown name is reported and
  // changes nothing. START is reported by the next update.
  void play(const std::string& movementName, int durationTo = -1, int loop = -1);
  void playWithIndex(int index, int durationTo = -1, int loop = -1);
  // Holds the play head where it is; resume goes on from there.
  void pause();
  void resume();
  // Ends the movement where it is: no further events; play starts again.
  void stop();
  // Puts the play head on a frame (clamped to the movement) and pauses there; the events
  // of the frames skipped are not reported.
  void gotoAndPause(int frameIndex);
  // Puts the play head on a frame and plays on from it; the frame's own events are
  // reported by the next update.
  void gotoAndPlay(int frameIndex);

  // The movement last played ("" before any).
  std::string getCurrentMovementID() const;
  int getCurrentFrameIndex() const { return currentFrame_; }
  int getMovementCount() const;
  // True while a movement advances: not paused, stopped or complete.
  bool isPlaying() const { return movement_ && playing_ && !paused_; }
  bool isPause() const { return paused_; }
  // True when a movement that does not loop has reached its end.
  bool isComplete() const { return complete_; }

  // Scales the speed of play (1 = as exported; negative counts as 0).
  void setSpeedScale(float scale);
  float getSpeedScale() const { return speedScale_; }

  void setMovementEventCallFunc(MovementEventCallback callback) { movementCallback_ = std::move(callback); }
  void setFrameEventCallFunc(FrameEventCallback callback) { frameCallback_ = std::move(callback); }

  // Advances by dt seconds (the armature calls it every frame).
  void update(float dt);
  // Poses the bones where the last update left the movement, if that is still to do.
  void applyPending();
  // Poses every armature's bones that still wait for this frame's pose (the director
  // calls it once the frame is drawn).
  static void applyDeferredPoses();
  ~ArmatureAnimation() override;

 private:
  friend class Armature;
  friend class Bone;
  struct Pose {
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    float opacity = 255;
    bool visible = false;
    const std::string* image = nullptr;  // the keyframe's picture (visible poses only)
  };

  ArmatureAnimation() = default;
  void start(const MovementData* movement, int durationTo, int loop);
  void placeHead(int frameIndex);
  // Poses every bone at a position of a movement, in frames.
  void applyPose(const MovementData& movement, double position);
  void applyBlend();
  Pose poseOf(const std::vector<BoneKeyframe>& track, double position) const;
  void setBone(size_t index, float x, float y, float sx, float sy, float rotation, float opacity,
               const std::string& image);
  // Called when a bone's picture is set: its keyframe name no longer tells what it shows.
  void forgetShownImage(const Bone* bone);
  // Reports the frame events of frames first..last; false when a callback interrupted.
  bool emitFrameEvents(int first, int last, unsigned generation, bool wasRunning);
  void emitMovement(MovementEventType type);
  bool interrupted(unsigned generation, bool wasRunning) const;

  Armature* armature_ = nullptr;  // the owner; not retained
  const MovementData* movement_ = nullptr;
  double elapsed_ = 0;  // seconds into the current round
  int currentFrame_ = 0;
  int firedThrough_ = -1;  // the last frame whose events were reported this round
  bool playing_ = false;
  bool paused_ = false;
  bool complete_ = false;
  bool loop_ = false;
  bool startPending_ = false;
  bool hasPose_ = false;
  // What the last update left for the bones: a pose at pendingPosition_, or a step of the
  // blend. Any pose applied directly supersedes it.
  enum class Pending : uint8_t { NONE, POSE, BLEND };
  Pending pending_ = Pending::NONE;
  double pendingPosition_ = 0;
  static constexpr size_t kNotListed = static_cast<size_t>(-1);
  size_t listedAt_ = kNotListed;  // where in the list of deferred poses
  void defer(Pending pending);
  void unlist();
  double blendLeft_ = 0, blendTotal_ = 0;
  std::vector<Pose> blendFrom_;
  float speedScale_ = 1;
  unsigned generation_ = 0;  // changes whenever play, stop or a jump changes the course
  // Per bone, the keyframe's picture name (the object in the shared data) the bone was last
  // given; the same object again means the same picture, known without comparing names or
  // reading the bone. Null when unknown.
  std::vector<const std::string*> shownImages_;
  MovementEventCallback movementCallback_;
  FrameEventCallback frameCallback_;
};

class Armature : public Node {
 public:
  // The armature registered under `name`, or null (reported) when none is.
  static Armature* create(const std::string& name);
  using Node::init;
  bool init(const std::string& name);

  ArmatureAnimation* getAnimation() const { return animation_; }
  const ArmatureData& getArmatureData() const { return *data_; }
  Bone* getBone(const std::string& name) const;
  // The bones as listed in the file (their draw order is their z-order among the children).
  const std::vector<Bone*>& getBones() const;

  void onEnter() override;
  void update(float dt) override;
  void willWalkChildren() override;
  bool hasUpdateWork() const override;
  // An armature draws nothing itself (its bones do).
  void draw(DrawList&, const AffineTransform&) final {}

  Armature();
  ~Armature() override;

 private:
  friend class ArmatureAnimation;
  std::shared_ptr<const ArmatureData> data_;
  ArmatureAnimation* animation_ = nullptr;  // owned
  std::vector<Bone*> bones_;                // children
};

}  // namespace ge
