// What an armature file (`.ExportJson`, our own JSON format; docs/armature-format.md)
// holds once read: the pictures it uses and its armatures, each with bones in draw
// order and movements made of keyframes per bone and named frame events.
//
// The records are plain values, built by the parser and then shared read-only by every
// armature made from them. The parser is a pure function of the text, so any thread may
// run it, and it checks everything an armature relies on (names, frame ranges, types)
// so that playing a movement never meets a bad value.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ge {

// One keyframe of one bone: the pose from this frame on. Values tween linearly to the
// next keyframe unless `tween` is false, in which case they hold until it.
struct BoneKeyframe {
  int frame = 0;
  std::string image;  // a picture of the file's list; "" shows nothing
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;  // degrees, clockwise
  int opacity = 255;   // 0..255
  bool tween = true;
  // The first keyframe of the run of keyframes before this one that show the same
  // picture (this one's own index when the picture changes here). A pose names its
  // picture by that keyframe's `image`, so a bone is told of a new picture only when it
  // changes, not at every keyframe of an animation that keys every frame.
  int sameImageAs = 0;
};

// A named event at a frame of a movement, reported through a bone.
struct FrameEventData {
  int frame = 0;
  std::string name;
  int bone = 0;  // index into the armature's bones
};

// A movement plays once unless its file says "loop": true, at 60 frames a second unless the
// file gives a rate or a frame duration, and blends in only when played with a durationTo
// or when the file gives one. A forgotten loop flag then ends a movement rather than
// looping it, so whatever waits for its end (a level's last explosion) still gets it. Bones
// are flat, each posed in the armature's own space; a keyframe lists only what changes, the
// rest carrying over from the keyframe before (the first from the rest pose).
struct MovementData {
  std::string name;
  int frameCount = 1;               // frames 0 .. frameCount − 1
  float frameDuration = 1 / 60.0f;  // seconds per frame
  bool loop = false;
  int durationTo = 0;  // frames of blending from the pose before, when played with −1
  // Keyframes per bone (indexed like ArmatureData::bones), in frame order; a bone
  // without keyframes is not shown during this movement.
  std::vector<std::vector<BoneKeyframe>> tracks;
  std::vector<FrameEventData> events;  // in frame order (file order within a frame)

  // The whole movement, in seconds.
  double getDuration() const { return static_cast<double>(frameCount) * frameDuration; }
};

struct BoneData {
  std::string name;
  int z = 0;  // draw order: lower first, ties in listing order
};

struct ArmatureData {
  std::string name;
  std::vector<BoneData> bones;          // as listed; at least one
  std::vector<MovementData> movements;  // as listed; at least one
  // Picture name → full path, filled when the file is registered; "" for a picture that
  // could not be found or read (its bones then show nothing).
  std::map<std::string, std::string> picturePaths;

  const MovementData* getMovement(const std::string& name) const;
  int getMovementIndex(const std::string& name) const;  // −1 when missing
  int getBoneIndex(const std::string& name) const;      // −1 when missing
};

// Everything one armature file holds.
struct ArmatureFileData {
  std::vector<std::string> pictures;  // as listed, duplicates dropped
  std::vector<std::shared_ptr<ArmatureData>> armatures;
};

// Reads the text of an armature file. On success fills `out` and answers true; otherwise
// answers false, leaves `out` empty and puts into `error` where and what the problem is
// ("armatures[0].movements[1].frameCount: must be at least 1"). Never throws.
bool parseArmatureFile(const std::string& text, ArmatureFileData& out, std::string& error);

}  // namespace ge
