// Armature files, their registry and armature playback, on frames of 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TestSupport.h"
#include "engine/Armature.h"
#include "engine/ArmatureData.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

// Pump hands this step to the director. At 1/60 s a movement of 60 frames a second moves one frame
// per update, and one of 20 a second needs three updates for a frame. The counts in the playback
// tests rest on that ratio.
constexpr float kFrame = 1.0f / 60.0f;

// Turns an event type into the word that Record writes into the log. The switch has no default, so
// a compiler that checks enum switches can point out a new enumerator. The "?" after it answers
// for a value outside the three listed.
std::string Describe(ge::MovementEventType type) {
  switch (type) {
    case ge::MovementEventType::START:
      return "START";
    case ge::MovementEventType::COMPLETE:
      return "COMPLETE";
    case ge::MovementEventType::LOOP_COMPLETE:
      return "LOOP_COMPLETE";
  }
  return "?";
}

// GoogleTest builds a new fixture object for each test, so errors and log start empty every time.
// The log sink and the callbacks set by Record write into these two lists through the captured
// this pointer.
class ArmatureTest : public glimmer_test::EngineFixture {
 protected:
  // The base set-up comes first because the rest needs its director and scene. The search path
  // lets tests name fixture files without a folder, while files made in a temporary folder are
  // named by their full path.
  void SetUp() override {
    EngineFixture::SetUp();
    RunScene(/*enter=*/true);
    ge::FileUtils::getInstance().addSearchPath(glimmer_test::SourcePath("tests/fixtures/armature"));
    // Keeps messages of level Error and drops the others, so a test can count failures exactly.
    // They stay in the order they were logged, which lets a test match errors[0], errors[1] and so
    // on to its calls.
    ge::setLogSink([this](ge::LogLevel level, const std::string& message) {
      if (level == ge::LogLevel::Error) errors.push_back(message);
    });
  }
  // Runs frames, letting the background workers finish between them, until `done`.
  void Pump(const std::function<bool()>& done, int maxFrames = 20) {
    // The condition is tested before each frame, so nothing runs if it already holds. The cap
    // turns a callback that never comes into a failed expectation after the loop instead of a test
    // that hangs.
    for (int i = 0; i < maxFrames && !done(); ++i) {
      // Both waits come before the frame, so the number of frames a load takes does not depend on
      // how fast the workers happen to be.
      ge::ArmatureDataManager::getInstance()->waitForPendingParses();
      ge::TextureCache::getInstance().waitForPendingDecodes();
      director->mainLoop(kFrame);
    }
  }
  ge::ArmatureDataManager* Manager() { return ge::ArmatureDataManager::getInstance(); }
  // An armature in the scene, past the frame that starts its update.
  ge::Armature* AddArmature(const std::string& name) {
    // Returns null for an unknown name without touching the scene, so a caller can assert on the
    // result. The one frame run here uses up the start of the armature's update; after it,
    // Frames(n) gives n playback updates. Tests that add an armature by hand count that frame
    // themselves, as in Frames(1 + 3).
    ge::Armature* a = ge::Armature::create(name);
    if (!a) return nullptr;
    scene->addChild(a);
    Frames(1);
    return a;
  }
  // Sends both kinds of callback into one list, so the order between movement events and frame
  // events is checked too. A test may later replace one of the two callbacks, and the other keeps
  // recording.
  void Record(ge::Armature* a) {
    a->getAnimation()->setMovementEventCallFunc(
        [this](ge::Armature*, ge::MovementEventType type, const std::string& id) {
          log.push_back(Describe(type) + " " + id);
        });
    a->getAnimation()->setFrameEventCallFunc(
        [this](ge::Bone* bone, const std::string& name, int origin, int current) {
          // The two numbers are the frame the event sits on and the frame the update had reached.
          // "event show spark 3/4" is an event of frame 3 reported by an update that went on to
          // frame 4.
          log.push_back("event " + name + " " + bone->getName() + " " + std::to_string(origin) + "/" +
                        std::to_string(current));
        });
  }
  std::vector<std::string> errors;
  // Shared by every armature recorded in a test. Tests with several parts clear it before the next
  // part, so that the expected list holds only the new events.
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// ---- the registry ----

TEST_F(ArmatureTest, SyncRegistrationRegistersEveryArmatureAndFindsPicturesNextToTheFile) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  EXPECT_TRUE(Manager()->isArmatureFileLoaded("explode.ExportJson"));
  EXPECT_EQ(Manager()->getArmatureCount(), 2u);
  ASSERT_NE(Manager()->getArmatureData("starsExplode_test"), nullptr);
  ASSERT_NE(Manager()->getArmatureData("Popup_test"), nullptr);
  // Loading it again is a no-op that still answers true.
  EXPECT_TRUE(
      Manager()->addArmatureFileInfo(glimmer_test::SourcePath("tests/fixtures/armature/explode.ExportJson")));
  // The count stays at 2 because the bare name used first and the full path used here lead to the
  // same file.
  EXPECT_EQ(Manager()->getArmatureCount(), 2u);

  // The armature is held by a plain pointer until addChild further down, and no frame runs in
  // between. The test that keeps an armature outside the scene over several frames holds it in a
  // RefPtr instead.
  ge::Armature* a = ge::Armature::create("starsExplode_test");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getName(), "starsExplode_test");
  ASSERT_EQ(a->getBones().size(), 2u);
  // Bones are children drawn by their z: the spark (z 0) under the ring (z 1).
  ASSERT_EQ(a->getChildrenCount(), 2u);
  EXPECT_EQ(a->getChildren()[0]->getName(), "spark");
  EXPECT_EQ(a->getChildren()[1]->getName(), "ring");
  // Before any play the armature stands in its first movement's first frame.
  ge::Sprite* ring = a->getBone("ring")->getDisplaySprite();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->getContentSize(), ge::Size(16, 16));
  EXPECT_EQ(a->getBone("ring")->getScale(), 0.5f);
  // Standing in the first pose is not playing: the ring already has its starting scale of 0.5, yet
  // the movement id stays empty until play is called.
  EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "");
  EXPECT_TRUE(errors.empty());

  ge::setLogSilenced(true);
  EXPECT_EQ(ge::Armature::create("no_such_armature"), nullptr);
  ge::setLogSilenced(false);

  Manager()->removeArmatureFileInfo("explode.ExportJson");
  EXPECT_EQ(Manager()->getArmatureData("starsExplode_test"), nullptr);
  EXPECT_FALSE(Manager()->isArmatureFileLoaded("explode.ExportJson"));
  // An armature made before keeps its data and still plays.
  scene->addChild(a);
  // This frame starts the armature's update. The ten after it are the ten frames of "play", so the
  // movement is complete exactly when they are done.
  Frames(1);
  a->getAnimation()->play("play");
  Frames(10);
  EXPECT_TRUE(a->getAnimation()->isComplete());
}

TEST_F(ArmatureTest, AsyncRegistrationCallsBackOnceOnTheEngineThreadWithProgress) {
  std::vector<float> progress;
  Manager()->addArmatureFileInfoAsync("explode.ExportJson", [&](float p) { progress.push_back(p); });
  Manager()->addArmatureFileInfoAsync("tree.ExportJson", [&](float p) { progress.push_back(p); });
  EXPECT_TRUE(progress.empty());  // never inside the call
  // The data is not registered from inside the call either. It appears in a later frame, so code
  // that runs right after the request must not look it up yet.
  EXPECT_EQ(Manager()->getArmatureData("tree"), nullptr);
  Pump([&] { return progress.size() == 2; });
  // Progress is the share of the requested loads that have finished: 1 of 2 gives 0.5 and 2 of 2
  // gives 1. Both values are exact in a float, so the lists can be compared with ==.
  EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_NE(Manager()->getArmatureData("starsExplode_test"), nullptr);
  EXPECT_NE(Manager()->getArmatureData("tree"), nullptr);
  // The pictures were decoded in the background too.
  EXPECT_NE(ge::TextureCache::getInstance().getTextureForKey(
                glimmer_test::SourcePath("tests/fixtures/armature/spark.png")),
            nullptr);
  // More frames after the last callback would show up a load that reports twice.
  Frames(5);
  EXPECT_EQ(progress.size(), 2u);

  // A file already registered still calls back in a later frame, never inside the call.
  Manager()->addArmatureFileInfoAsync("tree.ExportJson", [&](float p) { progress.push_back(p); });
  EXPECT_EQ(progress.size(), 2u);
  // One plain frame is enough here, without Pump, because a registered file needs no reading by
  // the workers.
  Frames(1);
  EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f, 1.0f}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ArmatureTest, AsyncLoadsThatFailOrAreRemovedStillCallBackAndRegisterNothing) {
  // One counter runs through all three cases, and each Pump waits for its own total of 1, 2 and 3.
  // A load that fails has to call back as well, or a caller that counts its loads would wait for
  // ever.
  int calls = 0;
  Manager()->addArmatureFileInfoAsync("missing.ExportJson", [&](float) { ++calls; });
  Pump([&] { return calls == 1; });
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("missing.ExportJson"), std::string::npos);

  // Removed while it is being read: the load registers nothing.
  Manager()->addArmatureFileInfoAsync("tree.ExportJson", [&](float) { ++calls; });
  // The removal follows the request with no frame between them, so the result cannot have been
  // registered yet, even if a worker has already read the file.
  Manager()->removeArmatureFileInfo("tree.ExportJson");
  Pump([&] { return calls == 2; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Manager()->getArmatureData("tree"), nullptr);
  EXPECT_FALSE(Manager()->isArmatureFileLoaded("tree.ExportJson"));

  // A malformed file: reported with its name, nothing registered, still called back.
  glimmer_test::TempDir dir;
  // The stream is a temporary that closes at the end of this statement, so the whole text is on
  // disk before the load below opens the file.
  std::ofstream(dir.File("bad.ExportJson")) << R"({"version": 1, "armatures": [{"name": "x"}]})";
  Manager()->addArmatureFileInfoAsync(dir.File("bad.ExportJson"), [&](float) { ++calls; });
  Pump([&] { return calls == 3; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Manager()->getArmatureData("x"), nullptr);
  // The total is 2: one error from the missing file and one from this file. The load that was
  // removed on its way added none, since giving up a load is not a failure.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find(dir.File("bad.ExportJson")), std::string::npos);
  EXPECT_NE(errors[1].find("armatures[0]: missing \"bones\""), std::string::npos);
}

TEST_F(ArmatureTest, PicturesAreFoundNextToTheFileFirstThenInTheSearchPaths) {
  glimmer_test::TempDir dir;
  // A "ring.png" next to the file (8 × 8) wins over the one in the search paths (16 × 16);
  // "ghost.png" is nowhere.
  std::filesystem::copy_file(glimmer_test::SourcePath("tests/fixtures/armature/spark.png"),
                             dir.File("ring.png"));
  std::ofstream(dir.File("own.ExportJson")) << R"({
    "version": 1, "textures": ["ring.png", "spark.png", "ghost.png"],
    "armatures": [{"name": "own", "bones": [{"name": "a"}, {"name": "b"}, {"name": "c"}],
      "movements": [{"name": "play", "frameCount": 2, "events": [{"frame": 1, "name": "end"}],
        "tracks": {"a": [{"frame": 0, "image": "ring.png"}], "b": [{"frame": 0, "image": "spark.png"}],
                   "c": [{"frame": 0, "image": "ghost.png"}]}}]}]})";
  // A picture that cannot be found does not fail the file. The call answers true, the armature is
  // registered, and the one error names both the picture and the file that asked for it.
  ASSERT_TRUE(Manager()->addArmatureFileInfo(dir.File("own.ExportJson")));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ghost.png"), std::string::npos);
  EXPECT_NE(errors[0].find(dir.File("own.ExportJson")), std::string::npos);

  ge::Armature* a = AddArmature("own");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getBone("a")->getDisplaySprite()->getContentSize(), ge::Size(8, 8));
  // The folder of the file holds no spark.png, so this one comes from the search path, which shows
  // that the search goes on picture by picture.
  EXPECT_EQ(a->getBone("b")->getDisplaySprite()->getContentSize(), ge::Size(8, 8));
  // The missing picture shows nothing and is not reported again, and the movement's
  // events still come.
  EXPECT_EQ(a->getBone("c")->getDisplaySprite(), nullptr);
  EXPECT_EQ(a->getBone("c")->getDisplayImage(), "ghost.png");
  Record(a);
  a->getAnimation()->play("play");
  Frames(2);
  // The event names no bone in the file, so it is reported through the first bone, "a".
  EXPECT_EQ(log, (Log{"START play", "event end a 1/1", "COMPLETE play"}));
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ArmatureTest, AMalformedFileIsAClearFailureThatRegistersNothing) {
  glimmer_test::TempDir dir;
  // The first armature is sound; the second is not: neither is registered.
  std::ofstream(dir.File("half.ExportJson")) << R"({"version": 1, "armatures": [
    {"name": "good", "bones": [{"name": "b"}], "movements": [{"name": "m", "frameCount": 3, "tracks": {}}]},
    {"name": "bad", "bones": [{"name": "b"}], "movements": [{"name": "m", "frameCount": -5, "tracks": {}}]}]})";
  std::ofstream(dir.File("text.ExportJson")) << "this is not json";
  EXPECT_FALSE(Manager()->addArmatureFileInfo(dir.File("half.ExportJson")));
  EXPECT_FALSE(Manager()->addArmatureFileInfo(dir.File("text.ExportJson")));
  EXPECT_FALSE(Manager()->addArmatureFileInfo("nowhere.ExportJson"));
  EXPECT_EQ(Manager()->getArmatureCount(), 0u);
  EXPECT_FALSE(Manager()->isArmatureFileLoaded(dir.File("half.ExportJson")));
  // Each of the three loads that fail logs one error, in the order of the calls, so the index
  // tells which file a message belongs to.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find(dir.File("half.ExportJson")), std::string::npos);
  EXPECT_NE(errors[0].find("armatures[1].movements[0].frameCount: must be between 1"), std::string::npos);
  EXPECT_NE(errors[1].find(dir.File("text.ExportJson")), std::string::npos);
  EXPECT_NE(errors[1].find("not valid JSON"), std::string::npos);
  EXPECT_NE(errors[2].find("nowhere.ExportJson"), std::string::npos);
}

// ---- the parser ----

// A sound file to break one piece at a time.
nlohmann::json SoundFile() {
  // Parsed anew on each call, so a case that edits its copy cannot disturb the next one. Several
  // details serve the tests: bone "c" has no z and no track, the second keyframe omits its
  // picture, x and opacity, and the events stand out of frame order.
  return nlohmann::json::parse(R"({
    "version": 1, "textures": ["a.png"], "meta": {"exporter": "notes for tools are allowed"},
    "armatures": [{"name": "arm", "bones": [{"name": "b", "z": 2}, {"name": "c"}],
      "movements": [{"name": "m", "frameCount": 10, "frameRate": 30, "loop": true, "durationTo": 2,
        "tracks": {"b": [{"frame": 0, "image": "a.png", "x": 1.5, "opacity": 100},
                         {"frame": 9, "rotation": 90, "tween": false}]},
        "events": [{"frame": 9, "name": "end", "bone": "c"}, {"frame": 2, "name": "hit"}]}]}]})");
}

TEST(ArmatureParserTest, ASoundFileReadsIntoItsRecords) {
  ge::ArmatureFileData data;
  std::string error;
  ASSERT_TRUE(ge::parseArmatureFile(SoundFile().dump(), data, error)) << error;
  ASSERT_EQ(data.armatures.size(), 1u);
  const ge::ArmatureData& a = *data.armatures[0];
  EXPECT_EQ(data.pictures, (std::vector<std::string>{"a.png"}));
  ASSERT_EQ(a.bones.size(), 2u);
  EXPECT_EQ(a.bones[0].z, 2);
  EXPECT_EQ(a.bones[1].z, 1);  // unset: its place in the list
  const ge::MovementData& m = a.movements[0];
  EXPECT_EQ(m.frameCount, 10);
  EXPECT_FLOAT_EQ(m.frameDuration, 1.0f / 30);
  EXPECT_TRUE(m.loop);
  EXPECT_EQ(m.durationTo, 2);
  // Tracks are indexed by the bone's place in the list, not by name: 0 is "b" and 1 is "c". A bone
  // without keyframes still has its entry, an empty one, so the index stays valid for each bone.
  ASSERT_EQ(m.tracks[0].size(), 2u);
  EXPECT_TRUE(m.tracks[1].empty());
  // Omitted values carry over from the keyframe before.
  EXPECT_EQ(m.tracks[0][1].image, "a.png");
  EXPECT_EQ(m.tracks[0][1].x, 1.5f);
  EXPECT_EQ(m.tracks[0][1].opacity, 100);
  EXPECT_EQ(m.tracks[0][1].rotation, 90.0f);
  EXPECT_FALSE(m.tracks[0][1].tween);
  EXPECT_EQ(m.tracks[0][0].scaleX, 1.0f);
  // A keyframe showing the picture of the one before names that one's, so a pose tells
  // its bone of a new picture only where the picture changes.
  EXPECT_EQ(m.tracks[0][0].sameImageAs, 0);
  EXPECT_EQ(m.tracks[0][1].sameImageAs, 0);
  // Events come in frame order; one without a bone goes through the first bone.
  ASSERT_EQ(m.events.size(), 2u);
  // The file lists frame 9 before frame 2, and the parser sorts them: "hit" at 2 comes first, then
  // "end" at 9, whose bone "c" has become index 1.
  EXPECT_EQ(m.events[0].name, "hit");
  EXPECT_EQ(m.events[0].bone, 0);
  EXPECT_EQ(m.events[1].bone, 1);
}

TEST(ArmatureParserTest, MalformedFilesAreRefusedWithWhereAndWhat) {
  using nlohmann::json;
  // The text is a function, so a broken file is built when its case runs. The error is a piece
  // that the message must contain, not the whole message.
  struct Case {
    const char* name;
    std::function<std::string()> text;
    const char* error;
  };
  // Wraps one change to the sound file into a function that produces the broken text. The inner
  // lambda copies the change, because the parameter is gone by the time the case is run.
  auto edit = [](std::function<void(json&)> change) {
    return [change] {
      json j = SoundFile();
      change(j);
      return j.dump();
    };
  };
  // The return type is spelled out because a lambda without it would return a copy of the
  // movement, and the edits made through it would never reach the file.
  auto mv = [](json& j) -> json& { return j["armatures"][0]["movements"][0]; };
  // Cases that a json object cannot express, such as cut-off text or the number 1e999, are given
  // as raw text. Frame limits follow from the sound file: with a frameCount of 10 the last frame
  // is 9, so 10 is the first value to be refused for a keyframe or an event.
  const Case kCases[] = {
      {"not JSON", [] { return std::string("{\"version\": 1,"); }, "not valid JSON (at byte"},
      {"empty", [] { return std::string(); }, "not valid JSON"},
      {"trailing text", [] { return SoundFile().dump() + " extra"; }, "not valid JSON"},
      {"not an object", [] { return std::string("[1, 2]"); }, "the file: must be an object"},
      {"no version", edit([](json& j) { j.erase("version"); }), "missing \"version\""},
      {"another version", edit([](json& j) { j["version"] = 2; }),
       "version: this engine reads version 1, not 2"},
      {"version as text", edit([](json& j) { j["version"] = "1"; }), "version: must be a whole number"},
      {"no armatures", edit([](json& j) { j.erase("armatures"); }), "missing \"armatures\""},
      {"armatures empty", edit([](json& j) { j["armatures"] = json::array(); }),
       "armatures: the file holds no armature"},
      {"armatures not a list", edit([](json& j) { j["armatures"] = json::object(); }),
       "armatures: must be an array"},
      {"armature name a number", edit([](json& j) { j["armatures"][0]["name"] = 7; }),
       "armatures[0].name: must be a text"},
      {"armature name empty", edit([](json& j) { j["armatures"][0]["name"] = ""; }),
       "armatures[0].name: must not be empty"},
      {"two armatures of one name", edit([](json& j) { j["armatures"].push_back(j["armatures"][0]); }),
       "armatures[1].name: a second armature named \"arm\""},
      {"textures not a list", edit([](json& j) { j["textures"] = "a.png"; }), "textures: must be an array"},
      {"texture name empty", edit([](json& j) { j["textures"][0] = ""; }), "textures[0]: must not be empty"},
      {"no bones", edit([](json& j) { j["armatures"][0].erase("bones"); }),
       "armatures[0]: missing \"bones\""},
      {"bones empty", edit([](json& j) { j["armatures"][0]["bones"] = json::array(); }), "at least one bone"},
      {"two bones of one name", edit([](json& j) { j["armatures"][0]["bones"][1]["name"] = "b"; }),
       "armatures[0].bones[1].name: a second bone named \"b\""},
      {"bone z a fraction", edit([](json& j) { j["armatures"][0]["bones"][0]["z"] = 1.5; }),
       "armatures[0].bones[0].z: must be a whole number"},
      {"no movements", edit([](json& j) { j["armatures"][0]["movements"] = json::array(); }),
       "at least one movement"},
      {"two movements of one name",
       edit([](json& j) { j["armatures"][0]["movements"].push_back(j["armatures"][0]["movements"][0]); }),
       "armatures[0].movements[1].name: a second movement named \"m\""},
      {"no frame count", edit([mv](json& j) { mv(j).erase("frameCount"); }),
       "armatures[0].movements[0]: missing \"frameCount\""},
      {"negative frame count", edit([mv](json& j) { mv(j)["frameCount"] = -3; }),
       "armatures[0].movements[0].frameCount: must be between 1 and 1000000 (is -3)"},
      {"zero frame count", edit([mv](json& j) { mv(j)["frameCount"] = 0; }), "frameCount: must be between 1"},
      {"frame count a fraction", edit([mv](json& j) { mv(j)["frameCount"] = 10.5; }),
       "frameCount: must be a whole number"},
      {"frame count as text", edit([mv](json& j) { mv(j)["frameCount"] = "10"; }),
       "frameCount: must be a whole number"},
      {"frame count beyond any integer", edit([mv](json& j) { mv(j)["frameCount"] = UINT64_MAX; }),
       "frameCount: must be between 1 and 1000000 (is larger)"},
      {"frame count beyond any number", [] { return std::string(R"({"version": 1e999})"); },
       "not valid JSON"},
      {"frame rate zero", edit([mv](json& j) { mv(j)["frameRate"] = 0; }), "frameRate: must be above 0"},
      {"frame rate negative", edit([mv](json& j) { mv(j)["frameRate"] = -60; }),
       "frameRate: must be above 0"},
      {"frame rate and duration", edit([mv](json& j) { mv(j)["frameDuration"] = 0.1; }), "not both"},
      {"frame duration too short", edit([mv](json& j) {
         // The sound file already has a frameRate, and giving both is refused with a different
         // message. It has to go first, so that the parser gets as far as the range of the
         // duration.
         mv(j).erase("frameRate");
         mv(j)["frameDuration"] = 0.0;
       }),
       "frameDuration: must be between 0.001 and 3600 seconds"},
      {"loop as text", edit([mv](json& j) { mv(j)["loop"] = "yes"; }), "loop: must be true or false"},
      {"negative durationTo", edit([mv](json& j) { mv(j)["durationTo"] = -1; }),
       "durationTo: must be between 0"},
      {"no tracks", edit([mv](json& j) { mv(j).erase("tracks"); }), "missing \"tracks\""},
      {"tracks a list", edit([mv](json& j) { mv(j)["tracks"] = json::array(); }),
       "tracks: must be an object"},
      {"track of no bone", edit([mv](json& j) { mv(j)["tracks"]["ghost"] = mv(j)["tracks"]["b"]; }),
       "tracks.ghost: no bone named \"ghost\""},
      {"track empty", edit([mv](json& j) { mv(j)["tracks"]["b"] = json::array(); }), "must not be empty"},
      {"keyframe not an object", edit([mv](json& j) { mv(j)["tracks"]["b"][0] = 3; }),
       "tracks.b[0]: must be an object"},
      {"keyframe without frame", edit([mv](json& j) { mv(j)["tracks"]["b"][1].erase("frame"); }),
       "tracks.b[1]: missing \"frame\""},
      {"keyframe past the last frame", edit([mv](json& j) { mv(j)["tracks"]["b"][1]["frame"] = 10; }),
       "tracks.b[1].frame: must be between 0 and 9 (is 10)"},
      {"keyframes out of order", edit([mv](json& j) { mv(j)["tracks"]["b"][1]["frame"] = 0; }),
       "rising frame order"},
      {"keyframe picture not listed", edit([mv](json& j) { mv(j)["tracks"]["b"][0]["image"] = "b.png"; }),
       "tracks.b[0].image: \"b.png\" is not in the file's \"textures\""},
      {"keyframe picture a number", edit([mv](json& j) { mv(j)["tracks"]["b"][0]["image"] = 4; }),
       "image: must be a text or null"},
      {"keyframe x as text", edit([mv](json& j) { mv(j)["tracks"]["b"][0]["x"] = "1"; }),
       "tracks.b[0].x: must be a number"},
      {"keyframe scale huge", edit([mv](json& j) { mv(j)["tracks"]["b"][0]["scaleY"] = 1e300; }),
       "scaleY: is out of range"},
      {"opacity above 255", edit([mv](json& j) { mv(j)["tracks"]["b"][0]["opacity"] = 300; }),
       "opacity: must be between 0 and 255 (is 300)"},
      {"misspelt keyframe key", edit([mv](json& j) { mv(j)["tracks"]["b"][0]["scalex"] = 2; }),
       "tracks.b[0]: unknown key \"scalex\""},
      {"unknown key of the file", edit([](json& j) { j["armature"] = json::array(); }),
       "the file: unknown key \"armature\""},
      {"tween as number", edit([mv](json& j) { mv(j)["tracks"]["b"][0]["tween"] = 1; }),
       "tween: must be true or false"},
      {"events not a list", edit([mv](json& j) { mv(j)["events"] = json::object(); }),
       "events: must be an array"},
      {"event past the last frame", edit([mv](json& j) { mv(j)["events"][0]["frame"] = 10; }),
       "events[0].frame: must be between 0 and 9 (is 10)"},
      {"event at a negative frame", edit([mv](json& j) { mv(j)["events"][1]["frame"] = -1; }),
       "events[1].frame: must be between 0 and 9 (is -1)"},
      {"event without name", edit([mv](json& j) { mv(j)["events"][0].erase("name"); }),
       "events[0]: missing \"name\""},
      {"event of no bone", edit([mv](json& j) { mv(j)["events"][0]["bone"] = "z"; }),
       "events[0].bone: no bone named \"z\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ge::ArmatureFileData data;
    // The record is handed over with something in it. The checks at the end of the loop then prove
    // that a refused parse empties the caller's record, not merely that it adds nothing.
    data.pictures.push_back("left over");
    std::string error;
    EXPECT_FALSE(ge::parseArmatureFile(c.text(), data, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << "error: " << error;
    EXPECT_TRUE(data.armatures.empty());
    EXPECT_TRUE(data.pictures.empty());
  }
}

// ---- playback ----

TEST_F(ArmatureTest, PlayWithDefaultsRunsOnceAndReportsStartEventsAndCompleteOnce) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  ge::Armature* a = AddArmature("starsExplode_test");
  Record(a);
  ge::ArmatureAnimation* anim = a->getAnimation();
  anim->play("play");
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_EQ(anim->getCurrentMovementID(), "play");
  EXPECT_TRUE(log.empty());  // START comes with the next update
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    frames.push_back(anim->getCurrentFrameIndex());
  }
  // Ten frames at 60 a second: the tenth update ends the movement on its last frame.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}));
  // Reaching the last frame and ending are separate steps. The ninth update arrives at frame 9 and
  // reports its event; the tenth gives that frame its full time and reports COMPLETE, with the
  // index held at 9.
  EXPECT_EQ(log, (Log{"START play", "event show spark 3/3", "event last ring 9/9", "COMPLETE play"}));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_TRUE(anim->isComplete());
  // An armature that stands still asks for no frames; one that plays asks for every one.
  EXPECT_EQ(director->nextFrameDueIn(), std::numeric_limits<double>::infinity());
  Frames(30);
  EXPECT_EQ(log.size(), 4u);
  anim->play("play");
  EXPECT_EQ(director->nextFrameDueIn(), 0);
}

TEST_F(ArmatureTest, LoopingMovementsReportEachLoopAndTheLoopArgumentOverridesTheFile) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  ge::Armature* a = AddArmature("starsExplode_test");
  Record(a);
  // "idle" loops by itself: 6 frames at 20 a second, 0.3 s a round.
  a->getAnimation()->play("idle");
  // One second is 60 updates and a round takes 18, so rounds end at updates 18, 36 and 54. The
  // first play does not blend in: a blend of 9 updates would push the third end to 63, out of
  // reach.
  Frames(60);
  EXPECT_EQ(log,
            (Log{"START idle", "event tick ring 0/0", "LOOP_COMPLETE idle", "event tick ring 0/0",
                 "LOOP_COMPLETE idle", "event tick ring 0/0", "LOOP_COMPLETE idle", "event tick ring 0/0"}));
  EXPECT_TRUE(a->getAnimation()->isPlaying());

  log.clear();
  a->getAnimation()->play("idle", 0, 0);  // once, no blending
  // The single round is over after 18 updates. The rest leave time for a second round to show
  // itself if the loop argument were ignored.
  Frames(40);
  EXPECT_EQ(log, (Log{"START idle", "event tick ring 0/0", "COMPLETE idle"}));

  log.clear();
  a->getAnimation()->play("play", -1, 1);  // looped although the file says once
  // Twenty updates just hold two rounds of ten, so the second LOOP_COMPLETE comes with the last of
  // them.
  Frames(20);
  EXPECT_EQ(log, (Log{"START play", "event show spark 3/3", "event last ring 9/9", "LOOP_COMPLETE play",
                      "event show spark 3/3", "event last ring 9/9", "LOOP_COMPLETE play"}));
}

TEST_F(ArmatureTest, BonesTweenBetweenKeyframesOrHoldWhenTheyDoNotTween) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  ge::Armature* a = AddArmature("starsExplode_test");
  ge::Bone* ring = a->getBone("ring");
  ge::Bone* spark = a->getBone("spark");
  a->getAnimation()->play("play");
  Frames(3);
  // The ring's keyframes lie on frames 0 and 9, so the way is divided by 9 and not by the ten
  // frames of the movement. Frame 3 is a third of the way from 0.5 to 1.4, which gives 0.8.
  EXPECT_NEAR(ring->getScaleX(), 0.5f + 0.9f * 3 / 9, 1e-4);
  EXPECT_NEAR(ring->getScaleY(), 0.5f + 0.9f * 3 / 9, 1e-4);
  EXPECT_EQ(ring->getOpacity(), 170);                 // 255 × (1 − 3/9)
  EXPECT_EQ(spark->getPosition(), ge::Vec2(-10, 4));  // held: its keyframe does not tween
  // The bone's opacity reaches its picture.
  EXPECT_EQ(ring->getDisplaySprite()->getDisplayedOpacity(), 170);
  Frames(1);
  // One frame later the spark is at 10, having jumped from -10 without passing through any value
  // between, because the next keyframe has been reached.
  EXPECT_EQ(spark->getPosition(), ge::Vec2(10, 4));
  ASSERT_NE(spark->getDisplaySprite(), nullptr);
  EXPECT_TRUE(spark->getDisplaySprite()->isVisible());
  Frames(2);  // frame 6 takes the spark's picture away
  EXPECT_EQ(spark->getDisplayImage(), "");
  EXPECT_EQ(spark->getDisplaySprite(), nullptr);
  Frames(10);
  // Compared exactly: at the end the bone has the value of the last keyframe itself, not a sum
  // that only comes near it.
  EXPECT_EQ(ring->getScaleX(), 1.4f);
  EXPECT_EQ(ring->getOpacity(), 0);
  // A bone without keyframes in a movement is not shown during it.
  a->getAnimation()->play("idle", 0);
  // No frame has run since play. Without a blend the first pose of the new movement can be read at
  // once, including which bones it hides.
  EXPECT_FALSE(spark->isVisible());
  EXPECT_TRUE(ring->isVisible());
  EXPECT_EQ(ring->getPositionX(), 20);
}

TEST_F(ArmatureTest, BonesHoldTheFramesPoseWhetherTheArmatureIsDrawnOrNot) {
  // The bones take the update's pose when the armature is drawn; one that is not drawn
  // (hidden here) has them posed by the end of the frame all the same, and a callback
  // sees the pose of the frame it reports.
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "drawn");
    ge::Armature* a = AddArmature("starsExplode_test");
    a->setVisible(!hidden);
    ge::Bone* ring = a->getBone("ring");
    a->getAnimation()->play("play");
    Frames(2);
    EXPECT_NEAR(ring->getScaleX(), 0.5f + 0.9f * 2 / 9, 1e-4);
    // Two ninths of the way down from 255 is 198.33, and the opacity keeps the whole part.
    EXPECT_EQ(ring->getOpacity(), 198);
    // Between the update and the drawing, the bones are posed when asked for.
    director->getScheduler()->update(1.0f / 60);
    // The bone is fetched through the armature again instead of read from ring, since the asking
    // is what brings the pose up to date between the update and the drawing.
    EXPECT_NEAR(a->getBone("ring")->getScaleX(), 0.5f + 0.9f * 3 / 9, 1e-4);
    float atLast = 0;
    a->getAnimation()->setFrameEventCallFunc([&](ge::Bone* bone, const std::string& name, int, int) {
      if (name == "last") atLast = bone->getScaleX();
    });
    // Two frames and the direct scheduler update have brought the movement to frame 3, so six more
    // reach frame 9, where "last" is reported. Inside that callback the ring must already have its
    // final scale.
    Frames(6);
    EXPECT_EQ(atLast, 1.4f);
    a->removeFromParent();
  }
}

TEST_F(ArmatureTest, ThePlayingMovementTakesBackABonePictureChangedFromOutside) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  ge::Armature* a = AddArmature("starsExplode_test");
  ge::Bone* ring = a->getBone("ring");
  a->getAnimation()->play("play");
  Frames(1);
  ASSERT_EQ(ring->getDisplayImage(), "ring.png");
  ge::Texture2D* ringPicture = ring->getTexture();
  ASSERT_NE(ringPicture, nullptr);
  // Keyframes tell a bone of a picture only where it changes, so this change from outside has to
  // be noticed separately. Otherwise the spark would stay on the ring although its keyframes ask
  // for ring.png.
  ring->setDisplayImage("spark.png");
  ASSERT_NE(ring->getTexture(), nullptr);
  ASSERT_NE(ring->getTexture(), ringPicture);
  // The next frame poses the bone from its keyframe again, picture included.
  Frames(1);
  EXPECT_EQ(ring->getDisplayImage(), "ring.png");
  EXPECT_EQ(ring->getTexture(), ringPicture);
  EXPECT_EQ(ring->getContentSize(), ge::Size(16, 16));
  EXPECT_EQ(ring->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, ABonesPictureNameReadsBackAfterItsArmatureIsGone) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  // Declared outside the block, so these references keep the two bones alive after the armature
  // that owned them has been freed.
  ge::RefPtr<ge::Bone> ring;
  ge::RefPtr<ge::Bone> spark;
  {
    ge::Armature* a = AddArmature("starsExplode_test");
    ring = a->getBone("ring");
    spark = a->getBone("spark");
    spark->setDisplayImage("not_in_the_file.png");  // shows nothing, reads back as set
    EXPECT_EQ(spark->getDisplaySprite(), nullptr);
    a->removeFromParent();
    Frames(1);  // the armature is freed
  }
  // The bone's link to its armature is cleared when the armature goes, so a bone that outlives it
  // answers null here instead of a stale pointer.
  EXPECT_EQ(ring->getArmature(), nullptr);
  EXPECT_EQ(ring->getDisplayImage(), "ring.png");
  EXPECT_EQ(spark->getDisplayImage(), "not_in_the_file.png");
  // Now the registry has let go of the file's data as well, and the name must still be readable.
  Manager()->removeArmatureFileInfo("explode.ExportJson");
  EXPECT_EQ(ring->getDisplayImage(), "ring.png");
}

TEST_F(ArmatureTest, DurationToBlendsFromThePoseBeforeIntoTheNewMovement) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  ge::Armature* a = AddArmature("starsExplode_test");
  Record(a);
  ge::Bone* ring = a->getBone("ring");
  a->getAnimation()->play("play");
  Frames(5);
  ASSERT_EQ(ring->getPositionX(), 0);
  ASSERT_NEAR(ring->getScaleX(), 1.0f, 1e-5);
  // "idle" blends over its own 3 frames (0.15 s at 20 a second) into x 20.
  log.clear();
  a->getAnimation()->play("idle");
  // The blend lasts 9 updates and starts from the pose that was interrupted, x 0. Three updates
  // are a third of the way, x 6.67. Meanwhile the index stays at 0 and the event of frame 0 is
  // held back. The interrupted "play" reports no COMPLETE.
  Frames(3);
  EXPECT_NEAR(ring->getPositionX(), 20.0f * 3 / 9, 1e-3);
  EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 0);
  EXPECT_EQ(log, (Log{"START idle"}));
  Frames(6);
  EXPECT_NEAR(ring->getPositionX(), 20, 1e-3);
  // The ninth update finished the blend. This one starts the movement proper, and with it comes
  // the event of frame 0.
  Frames(1);
  EXPECT_EQ(log, (Log{"START idle", "event tick ring 0/0"}));
  // An explicit 0 jumps straight to the first frame.
  a->getAnimation()->play("play", 0);
  EXPECT_EQ(ring->getPositionX(), 0);
  EXPECT_EQ(ring->getScaleX(), 0.5f);
}

TEST_F(ArmatureTest, FrameEventsSkippedOverInOneUpdateAreStillReported) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  ge::Armature* a = AddArmature("starsExplode_test");
  Record(a);
  a->getAnimation()->setSpeedScale(4);
  a->getAnimation()->play("play");
  Frames(1);  // frames 0 to 4 in one go
  EXPECT_EQ(log, (Log{"START play", "event show spark 3/4"}));
  // At four times the speed the updates go to frame 8 and then to 12, past the end. The index is
  // held at 9, so the event reads 9/9 and COMPLETE follows in the same update.
  Frames(2);  // on to the end
  EXPECT_EQ(log, (Log{"START play", "event show spark 3/4", "event last ring 9/9", "COMPLETE play"}));
}

TEST_F(ArmatureTest, GotoAndPauseHoldsAFrameAndGotoAndPlayGoesOnFromOne) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("tree.ExportJson"));
  ge::Armature* a = AddArmature("tree");
  Record(a);
  ge::Bone* crown = a->getBone("crown");
  ge::ArmatureAnimation* anim = a->getAnimation();
  // The decoration: movement 0, paused at once at frame 60, then moved frame by frame.
  anim->playWithIndex(0);
  // No update runs between play and this call, so START is still waiting and the log stays empty
  // while the armature is paused. It is reported once the movement really runs, after gotoAndPlay
  // below.
  anim->gotoAndPause(60);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 60);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(crown->getRotation(), 0, 1e-4);
  Frames(10);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 60);
  EXPECT_TRUE(log.empty());
  anim->playWithIndex(0);
  anim->gotoAndPause(67);
  // The crown turns from -30 to 30 over 120 frames, half a degree a frame, so frame 67 stands at
  // 3.5. The pose can be read without running a frame.
  EXPECT_NEAR(crown->getRotation(), -30 + 60.0f * 67 / 120, 1e-4);
  anim->gotoAndPause(500);  // clamped to the last frame
  EXPECT_EQ(anim->getCurrentFrameIndex(), 120);
  EXPECT_EQ(crown->getRotation(), 30);
  anim->gotoAndPause(-4);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 0);

  anim->gotoAndPlay(10);
  EXPECT_TRUE(anim->isPlaying());
  Frames(1);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 11);
  // The frame that playback starts from counts as passed, so its own event is reported by the
  // first update, which has already moved on to 11.
  EXPECT_EQ(log, (Log{"START sway", "event ten crown 10/11"}));
  // With the update before, these make 50, which takes the movement from frame 10 to frame 60.
  Frames(49);
  EXPECT_EQ(log, (Log{"START sway", "event ten crown 10/11", "event upright crown 60/60"}));
}

TEST_F(ArmatureTest, PauseResumeStopAndTheSceneGovernPlayback) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  // Outside the running scene nothing moves.
  ge::RefPtr<ge::Armature> a(ge::Armature::create("starsExplode_test"));
  Record(a.get());
  ge::ArmatureAnimation* anim = a->getAnimation();
  anim->play("play");
  Frames(5);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
  scene->addChild(a.get());
  Frames(1 + 3);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 3);

  anim->pause();
  EXPECT_FALSE(anim->isPlaying());
  Frames(5);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 3);
  anim->resume();
  Frames(1);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 4);

  a->pause();  // the node's pause holds the animation too
  Frames(5);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 4);
  a->resume();
  Frames(1);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 5);

  anim->stop();
  Frames(20);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 5);
  EXPECT_EQ(log, (Log{"START play", "event show spark 3/3"}));  // no COMPLETE after a stop
  anim->setSpeedScale(0.5f);
  anim->play("play");
  // Four updates at half speed move the movement two frames. The speed is a setting of the
  // animation and was set before play, which leaves it as it is.
  Frames(4);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 2);

  // Removed and added again, it goes on moving.
  a->removeFromParentAndCleanup(true);
  scene->addChild(a.get());
  // The first frame starts the update again after the return to the scene. Two more at half speed
  // add one frame, from 2 to 3, so the removal has kept both position and speed.
  Frames(1 + 2);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 3);

  ge::setLogSilenced(true);
  ge::resetErrorCount();
  // An unknown name and an index past the last movement are each reported as an error and
  // otherwise ignored, so the movement chosen before stays current.
  anim->play("no such movement");
  anim->playWithIndex(2);
  EXPECT_EQ(ge::errorCount(), 2);
  ge::setLogSilenced(false);
  EXPECT_EQ(anim->getCurrentMovementID(), "play");
}

TEST_F(ArmatureTest, CallbacksMayRemoveTheArmatureOrPlayTheNextMovement) {
  ASSERT_TRUE(Manager()->addArmatureFileInfo("explode.ExportJson"));
  // An explosion that clears its own callback and leaves the scene when it completes.
  ge::Armature* a = AddArmature("starsExplode_test");
  int completes = 0;
  a->getAnimation()->setMovementEventCallFunc(
      [&](ge::Armature* arm, ge::MovementEventType type, const std::string&) {
        if (type != ge::MovementEventType::COMPLETE) return;
        // The callback is cleared and its armature removed while it is still running, and the next
        // lines go on to use arm and the captured counter. Whoever calls it must therefore keep
        // both the function and the armature alive until it returns.
        arm->getAnimation()->setMovementEventCallFunc(nullptr);
        arm->removeFromParentAndCleanup(true);
        ++completes;
      });
  a->getAnimation()->play("play");
  Frames(20);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);

  // A frame event that removes the armature ends that update: the later event of the
  // same update and the end are not reported.
  ge::Armature* b = AddArmature("starsExplode_test");
  Record(b);
  // Replaces only the frame callback set by Record. The movement callback stays, so a COMPLETE
  // reported after the removal would appear in the log.
  b->getAnimation()->setFrameEventCallFunc([&](ge::Bone* bone, const std::string& name, int, int) {
    log.push_back("event " + name);
    bone->getArmature()->removeFromParent();
  });
  // At this speed a single update passes frames 3 and 9 and the end together, which puts "show",
  // "last" and COMPLETE in one update.
  b->getAnimation()->setSpeedScale(20);
  b->getAnimation()->play("play");
  Frames(3);
  EXPECT_EQ(log, (Log{"START play", "event show"}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);

  // The end of one movement starts the next.
  log.clear();
  ge::Armature* c = AddArmature("starsExplode_test");
  Record(c);
  c->getAnimation()->setMovementEventCallFunc(
      [&](ge::Armature* arm, ge::MovementEventType type, const std::string& id) {
        log.push_back(Describe(type) + " " + id);
        // The new movement is started from inside the report of the old one's end, so the
        // animation must not finish its own bookkeeping afterwards in a way that overwrites it.
        // Testing the id keeps the end of "idle" from starting it again.
        if (type == ge::MovementEventType::COMPLETE && id == "play") arm->getAnimation()->play("idle", 0, 0);
      });
  c->getAnimation()->play("play");
  // The tenth update completes "play" and starts "idle"; the eleventh reports the new START and
  // the event of its frame 0.
  Frames(11);
  EXPECT_EQ(log, (Log{"START play", "event show spark 3/3", "event last ring 9/9", "COMPLETE play",
                      "START idle", "event tick ring 0/0"}));
  EXPECT_EQ(c->getAnimation()->getCurrentMovementID(), "idle");
}

}  // namespace
