// The registry of armature files: reads `.ExportJson` files, now or in the background,
// and keeps their armatures by name for Armature::create.
//
// A file is known by its full path (found through FileUtils), so the same file named two
// ways is read once. Registering a file also loads its pictures into the texture cache;
// a picture is looked up next to the file first, then through the search paths. A file
// that cannot be read or is malformed is reported through ge::logError (naming the file
// and the problem) and registers nothing. Armatures already made keep their data when
// their file is removed. Engine thread only, except where said.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArmatureData.h"
#include "engine/WorkerQueue.h"

namespace ge {

class ArmatureDataManager {
 public:
  // Called once per background load, on the engine thread, with the share of the
  // background loads in flight that have finished (1 when this was the last).
  using LoadCallback = std::function<void(float progress)>;

  static ArmatureDataManager* getInstance();
  // Forgets every file and armature and stops the background worker (tests, shutdown).
  static void destroyInstance();

  // Reads and registers every armature of a file. True when the file is registered
  // (now or already); false, with a report, when it is missing or malformed.
  bool addArmatureFileInfo(const std::string& file);
  // The same in the background: the file is read and parsed on a worker thread, then
  // its pictures are decoded in the background too; the armatures are registered and the
  // callback runs on the engine thread in a later frame (never inside this call). The
  // callback runs once even when the load fails (after the report), so a preloader
  // waiting for it never stalls; it does not run if the director is reset first.
  void addArmatureFileInfoAsync(const std::string& file, LoadCallback callback);
  // Unregisters the armatures the file registered. A background load of the file still
  // in flight then registers nothing (its callback still runs).
  void removeArmatureFileInfo(const std::string& file);

  // The data of a registered armature, or null.
  std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
  bool isArmatureFileLoaded(const std::string& file) const;
  size_t getArmatureCount() const { return armatures_.size(); }

  // Background reads not yet parsed, and a wait for all of them; any thread (tests).
  size_t getPendingParseCount() const;
  void waitForPendingParses();

  ~ArmatureDataManager();

 private:
  struct Job;
  struct Batch;
  struct Entry {
    std::shared_ptr<ArmatureData> data;
    std::string file;  // the full path of the file that registered it
  };

  using PicturePaths = std::map<std::string, std::string>;

  ArmatureDataManager() = default;
  // Finds the pictures of a parsed file (next to it, then the search paths); a picture
  // found nowhere is reported and maps to "".
  static PicturePaths resolvePictures(const std::string& fullPath, const ArmatureFileData& data);
  void registerFile(const std::string& fullPath, const ArmatureFileData& data, const PicturePaths& paths);
  // The full path a file was registered or is found under; "" when neither.
  std::string keyFor(const std::string& file) const;
  // Worker thread: reads and parses the job's file.
  static void parse(Job& job);
  // Engine thread: looks for a finished parse once a frame, then finishes the load.
  static void poll(std::shared_ptr<Job> job);
  static void finish(std::shared_ptr<Job> job);

  std::map<std::string, Entry> armatures_;                 // by armature name
  std::map<std::string, std::vector<std::string>> files_;  // full path → armature names
  std::map<std::string, unsigned> removals_;               // full path → times removed
  std::map<std::string, std::string> aliases_;             // name as given → full path
  std::weak_ptr<Batch> batch_;                             // the background loads in flight

  WorkerQueue worker_;  // the jobs queued or being parsed
};

}  // namespace ge
