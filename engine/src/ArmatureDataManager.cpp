/*
 * Loads armature files and keeps their armatures findable by name, either at once or through a
 * background worker. Both routes resolve a file name to a full path, parse the text, locate the
 * pictures and end in registerFile, which links the path to the armature names it supplied. In the
 * background route the worker only reads and parses; the engine thread polls each job once a
 * frame, requests its pictures and registers the result in finish. A per-path removal count lets a
 * removal cancel a load that is still under way.
 */
#include "engine/ArmatureDataManager.h"

#include <algorithm>
#include <atomic>

#include "engine/EngineContext.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"

namespace ge {
namespace {

std::unique_ptr<ArmatureDataManager>& holder() {
  static std::unique_ptr<ArmatureDataManager> instance;
  return instance;
}

// Keeps the trailing slash so that a name can be appended directly: "a/b/c.json" gives "a/b/", and
// a path with no slash gives an empty string.
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// The background loads in flight together; progress is the share of them finished.
struct ArmatureDataManager::Batch {
  int total = 0;
  int done = 0;
};

// One background load. The worker fills `data` or `error` and then sets `parsed`; the
// engine thread reads them only after seeing `parsed`.
struct ArmatureDataManager::Job {
  std::string file;      // as given, for reports
  std::string fullPath;  // "" when not found
  // Value of the path's removal count when the load was requested; a different value later means
  // the file was removed in the meantime.
  unsigned removalStamp = 0;
  bool alreadyLoaded = false;
  LoadCallback callback;
  std::shared_ptr<Batch> batch;

  std::atomic<bool> parsed{false};
  ArmatureFileData data;
  std::string error;

  // Engine thread only, after the parse.
  PicturePaths pictures;
  size_t picturesLeft = 0;
};

ArmatureDataManager* ArmatureDataManager::getInstance() {
  // Held by reference so that the instance can be created again after destroyInstance has emptied
  // the holder.
  auto& instance = holder();
  if (!instance) instance.reset(new ArmatureDataManager());
  return instance.get();
}

void ArmatureDataManager::destroyInstance() {
  holder().reset();
}

ArmatureDataManager::~ArmatureDataManager() {
  // Loads never parsed end as failures (see the dropped hook in addArmatureFileInfoAsync),
  // so the engine thread stops looking for them.
  worker_.stop();
}

// A name that was loaded before keeps its recorded path, even if the search paths would now lead
// elsewhere. An empty result means the name is empty or cannot be found.
std::string ArmatureDataManager::keyFor(const std::string& file) const {
  if (file.empty()) return "";
  auto alias = aliases_.find(file);
  if (alias != aliases_.end()) return alias->second;
  return FileUtils::getInstance().fullPathForFilename(file);
}

// Maps each picture name, as written in the armature file, to a full path. A missing picture is
// logged and stays in the map with an empty path, so it does not fail the load.
ArmatureDataManager::PicturePaths ArmatureDataManager::resolvePictures(const std::string& fullPath,
                                                                       const ArmatureFileData& data) {
  PicturePaths paths;
  FileUtils& files = FileUtils::getInstance();
  const std::string dir = directoryOf(fullPath);
  for (const std::string& name : data.pictures) {
    std::string found;
    // The armature file's own folder wins over the search paths; a name starting with a slash
    // skips this step.
    if (!name.empty() && name[0] != '/' && files.isFileExist(dir + name)) found = dir + name;
    if (found.empty()) found = files.fullPathForFilename(name);
    if (found.empty())
      logError("armature file \"%s\": picture \"%s\" not found next to it or in the search paths",
               fullPath.c_str(), name.c_str());
    paths[name] = found;
  }
  return paths;
}

void ArmatureDataManager::registerFile(const std::string& fullPath, const ArmatureFileData& data,
                                       const PicturePaths& paths) {
  std::vector<std::string>& names = files_[fullPath];
  for (const std::shared_ptr<ArmatureData>& armature : data.armatures) {
    armature->picturePaths = paths;
    auto old = armatures_.find(armature->name);
    if (old != armatures_.end() && old->second.file != fullPath) {
      logWarning("armature \"%s\" of \"%s\" replaces the one of \"%s\"", armature->name.c_str(),
                 fullPath.c_str(), old->second.file.c_str());
      auto& oldNames = files_[old->second.file];
      oldNames.erase(std::remove(oldNames.begin(), oldNames.end(), armature->name), oldNames.end());
    }
    armatures_[armature->name] = Entry{armature, fullPath};
    if (std::find(names.begin(), names.end(), armature->name) == names.end()) names.push_back(armature->name);
  }
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
  if (file.empty()) {
    logError("armature file: an empty file name");
    return false;
  }
  std::string full = FileUtils::getInstance().fullPathForFilename(file);
  if (full.empty()) {
    logError("armature file \"%s\" not found in the search paths", file.c_str());
    return false;
  }
  if (files_.count(full)) return true;
  std::string text;
  if (!FileUtils::readFileAtPath(full, text)) {
    logError("armature file \"%s\" cannot be read", full.c_str());
    return false;
  }
  ArmatureFileData data;
  std::string error;
  if (!parseArmatureFile(text, data, error)) {
    logError("armature file \"%s\": %s", full.c_str(), error.c_str());
    return false;
  }
  PicturePaths paths = resolvePictures(full, data);
  // Pictures are loaded before registration, and one that fails only has its path emptied; the
  // armatures are still registered.
  for (auto& kv : paths)
    if (!kv.second.empty() && !TextureCache::getInstance().addImage(kv.second)) kv.second.clear();
  registerFile(full, data, paths);
  aliases_[file] = full;
  return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, LoadCallback callback) {
  auto job = std::make_shared<Job>();
  job->file = file;
  job->callback = std::move(callback);
  // A load requested while others are in flight joins their batch and raises the total, so
  // progress can stand still or fall: 1 of 2 done is 0.5, and with two more added the next one to
  // finish reports 2 of 4, again 0.5.
  std::shared_ptr<Batch> batch = batch_.lock();
  if (!batch) {
    batch = std::make_shared<Batch>();
    batch_ = batch;
  }
  ++batch->total;
  job->batch = batch;

  job->fullPath = file.empty() ? "" : FileUtils::getInstance().fullPathForFilename(file);
  if (job->fullPath.empty()) {
    // Early failures and files already loaded are marked as parsed and still go through poll, so
    // the callback comes from there and not from inside this call.
    job->error = file.empty() ? "an empty file name" : "not found in the search paths";
    job->parsed.store(true, std::memory_order_release);
  } else if (files_.count(job->fullPath)) {
    job->alreadyLoaded = true;
    job->parsed.store(true, std::memory_order_release);
  } else {
    // A path that was never removed gets the count 0 here.
    job->removalStamp = removals_[job->fullPath];
    worker_.post([job] { parse(*job); },
                 [job] {
                   job->error = "the armature registry was shut down before the file was read";
                   job->parsed.store(true, std::memory_order_release);
                 });
  }
  // The worker never touches the scheduler: the engine thread looks for the result once
  // a frame, so a director reset while a file is parsing leaves nothing dangling.
  EngineContext::current().scheduler->runOnEngineThread([job] { poll(job); });
}

void ArmatureDataManager::poll(std::shared_ptr<Job> job) {
  // The acquire load pairs with the release store that set the flag, which makes the worker's
  // writes to data and error visible here.
  if (!job->parsed.load(std::memory_order_acquire)) {
    EngineContext::current().scheduler->runOnEngineThread([job] { poll(job); });
    return;
  }
  ArmatureDataManager* self = getInstance();
  if (!job->error.empty()) {
    logError("armature file \"%s\": %s", job->fullPath.empty() ? job->file.c_str() : job->fullPath.c_str(),
             job->error.c_str());
    finish(job);
    return;
  }
  // Checked before any picture is requested, so that no decoding is spent on a file that was
  // loaded by another call or removed during the parse. The job still counts as done and its
  // callback runs.
  if (job->alreadyLoaded || self->files_.count(job->fullPath) ||
      self->removals_[job->fullPath] != job->removalStamp) {
    finish(job);
    return;
  }
  // Decode the pictures in the background too, then register.
  job->pictures = resolvePictures(job->fullPath, job->data);
  std::vector<std::string> toLoad;
  for (auto& kv : job->pictures)
    if (!kv.second.empty() && !TextureCache::getInstance().getTextureForKey(kv.second))
      toLoad.push_back(kv.first);
  // Set to the full count before the first request, so a picture that completes immediately cannot
  // bring it to zero while others are still to be requested.
  job->picturesLeft = toLoad.size();
  if (toLoad.empty()) {
    finish(job);
    return;
  }
  for (const std::string& name : toLoad) {
    TextureCache::getInstance().addImageAsync(job->pictures[name], [job, name](Texture2D* texture) {
      if (!texture) job->pictures[name].clear();  // reported by the texture cache
      if (--job->picturesLeft == 0) finish(job);
    });
  }
}

void ArmatureDataManager::finish(std::shared_ptr<Job> job) {
  ArmatureDataManager* self = getInstance();
  bool ready = job->error.empty() && !job->alreadyLoaded && !job->data.armatures.empty();
  // Tested again because frames may have passed while the pictures were decoding, and the file may
  // have been registered or removed since poll looked.
  if (ready && !self->files_.count(job->fullPath) && self->removals_[job->fullPath] == job->removalStamp) {
    self->registerFile(job->fullPath, job->data, job->pictures);
    self->aliases_[job->file] = job->fullPath;
  }
  ++job->batch->done;
  float progress = static_cast<float>(job->batch->done) / static_cast<float>(job->batch->total);
  if (job->callback) {
    LoadCallback callback = job->callback;  // the callback may start another load
    callback(progress);
  }
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
  std::string full = keyFor(file);
  if (full.empty()) return;
  // Counted even when the file is not loaded, which is what cancels a load in flight: a job
  // stamped 0 finds 1 here and finishes without registering.
  ++removals_[full];
  auto it = files_.find(full);
  if (it != files_.end()) {
    for (const std::string& name : it->second) {
      auto a = armatures_.find(name);
      if (a != armatures_.end() && a->second.file == full) armatures_.erase(a);
    }
    files_.erase(it);
  }
  // Several names may have led to the same path, so every alias of it goes.
  for (auto alias = aliases_.begin(); alias != aliases_.end();)
    alias = alias->second == full ? aliases_.erase(alias) : std::next(alias);
}

// The caller shares ownership, so the data stays valid for it after the file is removed. An
// unknown name gives null.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : it->second.data;
}

bool ArmatureDataManager::isArmatureFileLoaded(const std::string& file) const {
  std::string full = keyFor(file);
  return !full.empty() && files_.count(full) > 0;
}

void ArmatureDataManager::parse(Job& job) {
  std::string text;
  if (!FileUtils::readFileAtPath(job.fullPath, text)) {
    job.error = "cannot be read";
  } else if (!parseArmatureFile(text, job.data, job.error) && job.error.empty()) {
    // poll recognises failure by a non-empty error, so a parser that fails without a message must
    // still leave one.
    job.error = "cannot be parsed";
  }
  job.parsed.store(true, std::memory_order_release);
}

size_t ArmatureDataManager::getPendingParseCount() const {
  return worker_.pending();
}

// Waits for the worker alone. Registration still needs later frames, in which poll picks up the
// results.
void ArmatureDataManager::waitForPendingParses() {
  worker_.waitIdle();
}

}  // namespace ge
