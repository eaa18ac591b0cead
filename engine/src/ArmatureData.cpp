/*
 * Turns the JSON text of an armature file into checked data, or into one message naming the first
 * thing found wrong. parseArmatureFile parses the text, then readFile walks it from the top: the
 * picture names first, then an armature's bones, then its movements, because tracks and events are
 * checked against the names gathered before them. The small helpers check one value at a time and
 * throw a Problem carrying its path, such as armatures[0].bones[2].name. Bone names end up as
 * positions in the bone list, so tracks and events depend on that list keeping its order.
 */
#include "engine/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "JsonSyntax.h"

namespace ge {
namespace {

using nlohmann::json;

// The one version of the format this engine reads; a file of another version is
// refused rather than half understood.
constexpr int64_t kFormatVersion = 1;
// Movements play at 60 frames a second unless they say otherwise.
constexpr double kDefaultFrameRate = 60;
// Faster than a thousand frames a second means a frame shorter than a millisecond:
// surely a slip, and one that would make a loop spin.
constexpr double kMaxFrameRate = 1000;
// The same limit seen from the other side: 1 / 1000 gives 0.001 seconds, the shortest
// "frameDuration" readMovement accepts.
constexpr double kMinFrameDuration = 1.0 / kMaxFrameRate;
// Long enough for any movement (over four hours at 60 frames a second).
constexpr int64_t kMaxFrameCount = 1000000;

// Raised inside the parser only, caught by parseArmatureFile: the first problem found
// ends the read with a message that says where it is.
struct Problem {
  std::string message;
};

// Does not return, so code after a failed check can rely on the value. An empty path leaves the
// message bare: readFile passes one for the root object, giving just: missing "version".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw Problem{where.empty() ? what : where + ": " + what};
}

// Extends a path by a key: "armatures[0]" and "name" give "armatures[0].name". An empty base adds
// no leading dot.
std::string at(const std::string& base, const std::string& key) {
  return base.empty() ? key : base + "." + key;
}

std::string at(const std::string& base, size_t index) {
  return base + "[" + std::to_string(index) + "]";
}

// The result points into the parsed document and is valid as long as that document lives. A key
// whose value is null counts as present; the type check that follows is what refuses it.
const json& required(const json& object, const std::string& where, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) fail(where, std::string("missing \"") + key + "\"");
  return *it;
}

// An object with only the given keys (and "meta", free for the tools' notes): a misspelt
// key is an error rather than a value silently left at its default.
const json& objectAt(const json& value, const std::string& where, std::initializer_list<const char*> keys) {
  if (!value.is_object()) fail(where, "must be an object");
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.key() == "meta") continue;
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) fail(where, "unknown key \"" + it.key() + "\"");
  }
  return value;
}

const json& arrayAt(const json& value, const std::string& where) {
  if (!value.is_array()) fail(where, "must be an array");
  return value;
}

std::string nameAt(const json& value, const std::string& where) {
  if (!value.is_string()) fail(where, "must be a text");
  std::string s = value.get<std::string>();
  if (s.empty()) fail(where, "must not be empty");
  return s;
}

// Reads a whole number within lo and hi, both included. A number written as 3.0 is stored as
// floating point and is refused, even though it has no fraction.
int64_t integerAt(const json& value, const std::string& where, int64_t lo, int64_t hi) {
  if (!value.is_number_integer()) fail(where, "must be a whole number");
  int64_t v = 0;
  if (value.is_number_unsigned()) {
    // The library keeps non-negative numbers as unsigned. Those above INT64_MAX are clamped to it,
    // because a plain cast could wrap: 18446744073709551615 would become -1 and be reported as too
    // small. The message below prints the clamped value as "larger".
    uint64_t u = value.get<uint64_t>();
    v = u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  } else {
    v = value.get<int64_t>();
  }
  if (v < lo || v > hi)
    fail(where, "must be between " + std::to_string(lo) + " and " + std::to_string(hi) + " (is " +
                    (v == INT64_MAX ? std::string("larger") : std::to_string(v)) + ")");
  return v;
}

double numberAt(const json& value, const std::string& where) {
  if (!value.is_number()) fail(where, "must be a number");
  double d = value.get<double>();
  if (!std::isfinite(d)) fail(where, "must be a finite number");
  return d;
}

bool flagAt(const json& value, const std::string& where) {
  if (!value.is_boolean()) fail(where, "must be true or false");
  return value.get<bool>();
}

// The position of a bone in the result is its index everywhere else: in a movement's tracks, in an
// event's bone and in getBoneIndex.
std::vector<BoneData> readBones(const json& list, const std::string& where) {
  arrayAt(list, where);
  if (list.empty()) fail(where, "an armature needs at least one bone");
  std::vector<BoneData> bones;
  std::set<std::string> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = at(where, i);
    const json& b = objectAt(list[i], w, {"name", "z"});
    BoneData bone;
    bone.name = nameAt(required(b, w, "name"), at(w, "name"));
    // Names must be unique because tracks and events find their bone by name and take the first
    // match; a second bone of that name could not be reached.
    if (!seen.insert(bone.name).second) fail(at(w, "name"), "a second bone named \"" + bone.name + "\"");
    auto z = b.find("z");
    // Without "z" a bone takes its list position, so three bones that leave it out get 0, 1 and 2.
    bone.z =
        z == b.end() ? static_cast<int>(i) : static_cast<int>(integerAt(*z, at(w, "z"), -100000, 100000));
    bones.push_back(bone);
  }
  return bones;
}

// One bone's keyframes. Omitted values carry over from the keyframe before (the first
// keyframe starts from the rest pose), so a keyframe lists only what changes.
std::vector<BoneKeyframe> readTrack(const json& list, const std::string& where, int frameCount,
                                    const std::set<std::string>& pictures) {
  arrayAt(list, where);
  if (list.empty()) fail(where, "a bone's keyframes must not be empty (leave the bone out instead)");
  std::vector<BoneKeyframe> keys;
  BoneKeyframe carried;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = at(where, i);
    const json& k = objectAt(
        list[i], w, {"frame", "image", "x", "y", "scaleX", "scaleY", "rotation", "opacity", "tween"});
    // Starts as a copy of the keyframe before, so the reads below overwrite just the values this
    // one gives.
    BoneKeyframe key = carried;
    // The exception to carrying over: a "tween" of false holds for its own keyframe, and the next
    // one is back to true unless it says otherwise.
    key.tween = true;
    // frameCount is at least 1, so the range is not empty; a movement of 10 frames takes frames 0
    // to 9.
    key.frame = static_cast<int>(integerAt(required(k, w, "frame"), at(w, "frame"), 0, frameCount - 1));
    // Two keyframes on the same frame are refused as well: 5 after 5 fails just as 4 after 5 does.
    if (!keys.empty() && key.frame <= keys.back().frame)
      fail(at(w, "frame"), "keyframes must be in rising frame order (" + std::to_string(key.frame) +
                               " after " + std::to_string(keys.back().frame) + ")");
    if (auto it = k.find("image"); it != k.end()) {
      if (it->is_null()) {
        // A null takes the picture away, whereas leaving "image" out keeps the one carried over.
        key.image.clear();
      } else {
        if (!it->is_string()) fail(at(w, "image"), "must be a text or null");
        key.image = it->get<std::string>();
        if (!key.image.empty() && !pictures.count(key.image))
          fail(at(w, "image"), "\"" + key.image + "\" is not in the file's \"textures\"");
      }
    }
    struct Field {
      const char* name;
      float* value;
    };
    // The table points into this round's key, so it has to be built anew for every keyframe.
    const Field fields[] = {{"x", &key.x},
                            {"y", &key.y},
                            {"scaleX", &key.scaleX},
                            {"scaleY", &key.scaleY},
                            {"rotation", &key.rotation}};
    for (const Field& f : fields) {
      auto it = k.find(f.name);
      if (it == k.end()) continue;
      double d = numberAt(*it, at(w, f.name));
      // Checked while still a double, so the narrowing to float below works on a value well within
      // its range.
      if (std::fabs(d) > 1e9) fail(at(w, f.name), "is out of range");
      *f.value = static_cast<float>(d);
    }
    if (auto it = k.find("opacity"); it != k.end())
      key.opacity = static_cast<int>(integerAt(*it, at(w, "opacity"), 0, 255));
    if (auto it = k.find("tween"); it != k.end()) key.tween = flagAt(*it, at(w, "tween"));
    const int index = static_cast<int>(keys.size());
    // Index of the first keyframe in an unbroken run with the same picture. Pictures a, a, b, a
    // give 0, 0, 2, 3: the last a starts a new run because b came between. Carried-over pictures
    // count too, since the comparison is made after the image was settled.
    key.sameImageAs = index > 0 && keys.back().image == key.image ? keys.back().sameImageAs : index;
    keys.push_back(key);
    carried = key;
  }
  return keys;
}

// Reads one movement against the bones and pictures already read. The frame count comes before
// tracks and events because it sets the highest frame they may use.
MovementData readMovement(const json& m, const std::string& where, const std::vector<BoneData>& bones,
                          const std::set<std::string>& pictures) {
  objectAt(m, where,
           {"name", "frameCount", "frameRate", "frameDuration", "loop", "durationTo", "tracks", "events"});
  MovementData mv;
  mv.name = nameAt(required(m, where, "name"), at(where, "name"));
  mv.frameCount = static_cast<int>(
      integerAt(required(m, where, "frameCount"), at(where, "frameCount"), 1, kMaxFrameCount));

  auto rate = m.find("frameRate");
  auto perFrame = m.find("frameDuration");
  if (rate != m.end() && perFrame != m.end())
    fail(where, "give either \"frameRate\" or \"frameDuration\", not both");
  // Whichever way the speed is given, it is kept as seconds per frame: a "frameRate" of 25 becomes
  // 0.04, and with neither key the default gives 1/60.
  double seconds = 1.0 / kDefaultFrameRate;
  if (rate != m.end()) {
    double r = numberAt(*rate, at(where, "frameRate"));
    // Refusing zero here also keeps the division below from producing an infinite frame.
    if (r <= 0 || r > kMaxFrameRate) fail(at(where, "frameRate"), "must be above 0 and at most 1000");
    seconds = 1.0 / r;
  } else if (perFrame != m.end()) {
    double d = numberAt(*perFrame, at(where, "frameDuration"));
    if (d < kMinFrameDuration || d > 3600)
      fail(at(where, "frameDuration"), "must be between 0.001 and 3600 seconds");
    seconds = d;
  }
  mv.frameDuration = static_cast<float>(seconds);

  if (auto it = m.find("loop"); it != m.end()) mv.loop = flagAt(*it, at(where, "loop"));
  if (auto it = m.find("durationTo"); it != m.end())
    mv.durationTo = static_cast<int>(integerAt(*it, at(where, "durationTo"), 0, kMaxFrameCount));

  // One slot per bone, in bone order. Since readTrack refuses an empty list, a slot still empty at
  // the end means the file gave that bone no keyframes.
  mv.tracks.assign(bones.size(), {});
  std::string tw = at(where, "tracks");
  const json& tracks = required(m, where, "tracks");
  // The keys here are bone names, so objectAt with its fixed key list does not fit; a key "meta"
  // is looked up as a bone like any other.
  if (!tracks.is_object()) fail(tw, "must be an object");
  for (auto it = tracks.begin(); it != tracks.end(); ++it) {
    auto bone =
        std::find_if(bones.begin(), bones.end(), [&](const BoneData& b) { return b.name == it.key(); });
    if (bone == bones.end()) fail(at(tw, it.key()), "no bone named \"" + it.key() + "\"");
    mv.tracks[static_cast<size_t>(bone - bones.begin())] =
        readTrack(it.value(), at(tw, it.key()), mv.frameCount, pictures);
  }

  if (auto it = m.find("events"); it != m.end()) {
    std::string ew = at(where, "events");
    arrayAt(*it, ew);
    for (size_t i = 0; i < it->size(); ++i) {
      std::string w = at(ew, i);
      const json& e = objectAt((*it)[i], w, {"frame", "name", "bone"});
      FrameEventData ev;
      ev.frame = static_cast<int>(integerAt(required(e, w, "frame"), at(w, "frame"), 0, mv.frameCount - 1));
      ev.name = nameAt(required(e, w, "name"), at(w, "name"));
      // An event without "bone" keeps the default index that FrameEventData starts with.
      if (auto b = e.find("bone"); b != e.end()) {
        std::string boneName = nameAt(*b, at(w, "bone"));
        auto found =
            std::find_if(bones.begin(), bones.end(), [&](const BoneData& d) { return d.name == boneName; });
        if (found == bones.end()) fail(at(w, "bone"), "no bone named \"" + boneName + "\"");
        ev.bone = static_cast<int>(found - bones.begin());
      }
      mv.events.push_back(ev);
    }
    // Unlike keyframes, events may be listed in any order. The stable sort keeps events on the
    // same frame in file order: frames 8, 3, 8 come out as 3, first 8, second 8.
    std::stable_sort(mv.events.begin(), mv.events.end(),
                     [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
  }
  return mv;
}

// Adds to out as it goes, so a failure halfway leaves it partly filled; the caller passes a
// scratch object for that reason.
void readFile(const json& root, ArmatureFileData& out) {
  objectAt(root, "the file", {"version", "textures", "armatures"});
  // Accepts the full integer range so that a wrong version gets the message below rather than a
  // range error.
  int64_t version = integerAt(required(root, "", "version"), "version", INT64_MIN, INT64_MAX);
  if (version != kFormatVersion)
    fail("version",
         "this engine reads version " + std::to_string(kFormatVersion) + ", not " + std::to_string(version));

  std::set<std::string> pictures;
  // The list may be left out, but then a keyframe that names a picture fails, as the set stays
  // empty.
  if (auto it = root.find("textures"); it != root.end()) {
    arrayAt(*it, "textures");
    for (size_t i = 0; i < it->size(); ++i) {
      std::string name = nameAt((*it)[i], at("textures", i));
      // A repeated name is dropped without complaint, and the first mention decides its place.
      if (pictures.insert(name).second) out.pictures.push_back(name);
    }
  }

  const json& list = arrayAt(required(root, "", "armatures"), "armatures");
  if (list.empty()) fail("armatures", "the file holds no armature");
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string w = at("armatures", i);
    const json& a = objectAt(list[i], w, {"name", "bones", "movements"});
    auto data = std::make_shared<ArmatureData>();
    data->name = nameAt(required(a, w, "name"), at(w, "name"));
    if (!names.insert(data->name).second)
      fail(at(w, "name"), "a second armature named \"" + data->name + "\"");
    data->bones = readBones(required(a, w, "bones"), at(w, "bones"));
    std::string mw = at(w, "movements");
    const json& movements = arrayAt(required(a, w, "movements"), mw);
    if (movements.empty()) fail(mw, "an armature needs at least one movement");
    std::set<std::string> movementNames;
    for (size_t j = 0; j < movements.size(); ++j) {
      // The bones must be complete by now: the movement turns bone names into indices into this
      // very list.
      MovementData mv = readMovement(movements[j], at(mw, j), data->bones, pictures);
      if (!movementNames.insert(mv.name).second)
        fail(at(at(mw, j), "name"), "a second movement named \"" + mv.name + "\"");
      data->movements.push_back(std::move(mv));
    }
    out.armatures.push_back(std::move(data));
  }
}

}  // namespace

// The pointer leads into the movements vector, so it holds only until that vector changes or the
// armature is freed.
const MovementData* ArmatureData::getMovement(const std::string& movementName) const {
  int i = getMovementIndex(movementName);
  return i < 0 ? nullptr : &movements[static_cast<size_t>(i)];
}

// Compares the names one after another and gives -1 when none matches.
int ArmatureData::getMovementIndex(const std::string& movementName) const {
  for (size_t i = 0; i < movements.size(); ++i)
    if (movements[i].name == movementName) return static_cast<int>(i);
  return -1;
}

int ArmatureData::getBoneIndex(const std::string& boneName) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == boneName) return static_cast<int>(i);
  return -1;
}

// out is emptied at once and filled only on success, so after a failure it holds nothing from an
// earlier read. error is left untouched on success.
bool parseArmatureFile(const std::string& text, ArmatureFileData& out, std::string& error) {
  out = ArmatureFileData();
  // The false turns exceptions off: broken text comes back as a discarded value, which is tested
  // next.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    // Only a failed parse pays for this second look at the text, which supplies the byte position
    // for the message.
    const JsonSyntaxError syntax = locateJsonSyntaxError(text);
    error =
        syntax.found ? "not valid JSON (at byte " + std::to_string(syntax.position) + ")" : "not valid JSON";
    return false;
  }
  try {
    // Built aside and moved out at the end, so a Problem thrown midway cannot leave half a file in
    // out.
    ArmatureFileData data;
    readFile(root, data);
    out = std::move(data);
    return true;
  } catch (const Problem& p) {
    error = p.message;
  } catch (const std::exception& e) {
    // The checks above come before every read, so this is a safety net only.
    error = e.what();
  }
  return false;
}

}  // namespace ge
