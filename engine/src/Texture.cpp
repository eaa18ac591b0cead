#include "engine/Texture.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace ge {
namespace {

// Atomic, so textures created on different threads at the same moment still get different ids.
std::atomic<uint64_t> g_nextTextureId{1};

}  // namespace

// ---- Texture2D ----

Texture2D::Texture2D() : id_(g_nextTextureId++), lifetime_(std::make_shared<const int>(0)) {}

Texture2D* Texture2D::createWithData(std::vector<uint8_t> rgba, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    logError("texture: %d x %d pixels do not match %zu bytes of RGBA data", width, height, rgba.size());
    return nullptr;
  }
  auto* t = new Texture2D();
  t->pixels_ = std::move(rgba);
  t->width_ = width;
  t->height_ = height;
  t->opaqueRect_ = findOpaqueRect(t->pixels_, width, height);
  t->autorelease();
  return t;
}

Texture2D::TexelRect Texture2D::findOpaqueRect(const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return {};
  // A texel read as one word, and the bits of its alpha in it (whatever the byte order).
  const uint8_t alphaBytes[4] = {0, 0, 0, 255};
  uint32_t alpha = 0;
  std::memcpy(&alpha, alphaBytes, 4);
  auto word = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, &rgba[(static_cast<size_t>(y) * w + x) * 4], 4);
    return v;
  };
  auto rowOpaque = [&](int y, int x0, int x1) {
    uint32_t all = ~0u;
    for (int x = x0; x < x1; ++x) all &= word(x, y);
    return (all & alpha) == alpha;
  };
  auto columnOpaque = [&](int x, int y0, int y1) {
    uint32_t all = ~0u;
    for (int y = y0; y < y1; ++y) all &= word(x, y);
    return (all & alpha) == alpha;
  };
  // Many pictures are opaque throughout (a screen's background): a look at every alpha,
  // row by row, answers that.
  bool whole = true;
  for (int y = 0; y < h && whole; ++y) whole = rowOpaque(y, 0, w);
  if (whole) return TexelRect{0, 0, w, h};
  if (w < kMinOpaqueSide || h < kMinOpaqueSide) return {};

  // The search runs on blocks of 4 x 4 texels (the last ones of a row or column may be
  // smaller), a block opaque when all its texels are: sixteen times fewer cells, and what
  // it finds is then grown texel by texel to where the opacity really ends.
  constexpr int kBlock = 4;
  static_assert(kBlock == 4, "a block's row is read as four words");
  const int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
  std::vector<uint32_t> blockAll(static_cast<size_t>(bw));
  std::vector<uint8_t> opaque(static_cast<size_t>(bw) * bh);
  for (int by = 0; by < bh; ++by) {
    std::fill(blockAll.begin(), blockAll.end(), ~0u);
    for (int y = by * kBlock; y < std::min(h, (by + 1) * kBlock); ++y) {
      const uint8_t* row = &rgba[static_cast<size_t>(y) * w * 4];
      int x = 0, bx = 0;
      for (; x + kBlock <= w; x += kBlock, ++bx) {
        uint32_t q[kBlock];
        std::memcpy(q, row + static_cast<size_t>(x) * 4, sizeof q);
        blockAll[bx] &= q[0] & q[1] & q[2] & q[3];
      }
      for (; x < w; ++x) blockAll[bx] &= word(x, y);
    }
    for (int bx = 0; bx < bw; ++bx)
      opaque[static_cast<size_t>(by) * bw + bx] = (blockAll[bx] & alpha) == alpha;
  }
  // Row by row, the run of opaque blocks above and including each block of the row (a
  // histogram), and the largest rectangle standing on that row found with a stack of the
  // columns whose runs rise from left to right: each column leaves the stack when a
  // shorter one comes, with the widest rectangle its run reaches.
  constexpr int kMinBlocks = kMinOpaqueSide / kBlock;
  std::vector<int> run(static_cast<size_t>(bw) + 1, 0);
  std::vector<int> starts, heights;
  starts.reserve(static_cast<size_t>(bw) + 1);
  heights.reserve(static_cast<size_t>(bw) + 1);
  int64_t bestArea = 0;
  int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // blocks, end exclusive
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) run[bx] = opaque[static_cast<size_t>(by) * bw + bx] ? run[bx] + 1 : 0;
    starts.clear();
    heights.clear();
    for (int bx = 0; bx <= bw; ++bx) {  // run[bw] stays 0 and empties the stack
      int start = bx;
      while (!heights.empty() && heights.back() >= run[bx]) {
        const int height = heights.back(), from = starts.back();
        heights.pop_back();
        starts.pop_back();
        // In texels, for the blocks at the edges may be smaller.
        const int x0 = from * kBlock, x1 = std::min(w, bx * kBlock);
        const int y0 = (by - height + 1) * kBlock, y1 = std::min(h, (by + 1) * kBlock);
        const int64_t area = static_cast<int64_t>(x1 - x0) * (y1 - y0);
        if (area > bestArea && height >= kMinBlocks && bx - from >= kMinBlocks) {
          bestArea = area;
          bx0 = from, by0 = by - height + 1, bx1 = bx, by1 = by + 1;
        }
        start = from;
      }
      if (run[bx] > 0) {
        starts.push_back(start);
        heights.push_back(run[bx]);
      }
    }
  }
  if (bestArea == 0) return {};
  int x0 = bx0 * kBlock, x1 = std::min(w, bx1 * kBlock), y0 = by0 * kBlock, y1 = std::min(h, by1 * kBlock);
  // Grown side by side while the next line of texels is opaque all along.
  for (int i = 0; i < kBlock - 1 && x0 > 0 && columnOpaque(x0 - 1, y0, y1); ++i) --x0;
  for (int i = 0; i < kBlock - 1 && x1 < w && columnOpaque(x1, y0, y1); ++i) ++x1;
  for (int i = 0; i < kBlock - 1 && y0 > 0 && rowOpaque(y0 - 1, x0, x1); ++i) --y0;
  for (int i = 0; i < kBlock - 1 && y1 < h && rowOpaque(y1, x0, x1); ++i) ++y1;
  return TexelRect{x0, y0, x1 - x0, y1 - y0};
}

Texture2D* Texture2D::createWithPNGData(const std::string& bytes, const std::string& name) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  if (!decodePNG(bytes, rgba, w, h, error)) {
    logError("picture \"%s\": %s", name.c_str(), error.c_str());
    return nullptr;
  }
  return createWithData(std::move(rgba), w, h);
}

// Writes the picture and its size only on success; on failure the reason is in error. It uses no
// engine state, which lets the worker thread call it too.
bool Texture2D::decodePNG(const std::string& bytes, std::vector<uint8_t>& rgba, int& width, int& height,
                          std::string& error) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("broken PNG: ") + image.message;
    return false;
  }
  // The header already gives the size, so an oversized picture is refused before its pixel buffer
  // is allocated.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxPictureSide) ||
      image.height > static_cast<png_uint_32>(kMaxPictureSide)) {
    error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels is outside 1.." + std::to_string(kMaxPictureSide) + " per side";
    // After a successful begin, leaving without finishing the read would leak libpng's internal
    // state.
    png_image_free(&image);
    return false;
  }
  // Makes libpng convert whatever the file stores, palette or grey included, to 8-bit RGBA.
  // PNG_IMAGE_SIZE depends on the format, so it is set first.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("broken PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgba.swap(pixels);
  return true;
}

// Decodes the file again if releasePixels() dropped the pixels. A failure is remembered in
// reloadFailed_, so a missing file is not read and logged on every call; the caller then gets an
// empty vector.
const std::vector<uint8_t>& Texture2D::getData() const {
  if (!pixels_.empty() || path_.empty() || reloadFailed_) return pixels_;
  std::string bytes, error;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // A changed picture size counts as a failure, since getPixel() computes offsets from width_ and
  // height_.
  if (!FileUtils::readFileAtPath(path_, bytes))
    error = "cannot be read again";
  else if (!decodePNG(bytes, rgba, w, h, error))
    error = "cannot be decoded again: " + error;
  else if (w != width_ || h != height_)
    error = "is now " + std::to_string(w) + " x " + std::to_string(h) + " pixels instead of " +
            std::to_string(width_) + " x " + std::to_string(height_);
  if (!error.empty()) {
    logError("picture \"%s\" %s", path_.c_str(), error.c_str());
    reloadFailed_ = true;
    return pixels_;
  }
  pixels_.swap(rgba);
  return pixels_;
}

bool Texture2D::releasePixels() {
  if (path_.empty()) return false;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
  return true;
}

Color4B Texture2D::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  const std::vector<uint8_t>& pixels = getData();
  // Rows follow each other, four bytes a pixel: x 2, y 1 in a picture 10 wide starts at (1 * 10 +
  // 2) * 4 = 48.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  // After a failed reload the vector is empty, so the answer is transparent black.
  if (at + 4 > pixels.size()) return Color4B(0, 0, 0, 0);
  const uint8_t* p = &pixels[at];
  return Color4B(p[0], p[1], p[2], p[3]);
}

// ---- TextureCache ----

// One background load: filled by the worker, read by the engine thread once `done`.
struct TextureCache::Job {
  std::string path;
  std::atomic<bool> done{false};
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
};

TextureCache& TextureCache::getInstance() {
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
  worker_.stop();
  for (auto& kv : textures_) kv.second->release();
}

std::string TextureCache::keyFor(const std::string& fileName) const {
  std::string full = FileUtils::getInstance().fullPathForFilename(fileName);
  return full.empty() ? fileName : full;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
  if (fileName.empty()) {
    logError("picture: an empty file name");
    return nullptr;
  }
  FileUtils& files = FileUtils::getInstance();
  // Remembered paths hold for one lookup generation; in a new one the same name may lead to
  // another file.
  if (files.lookupGeneration() != foundAtGeneration_) {
    foundAt_.clear();
    foundAtGeneration_ = files.lookupGeneration();
  }
  auto seen = foundAt_.find(fileName);
  if (seen != foundAt_.end()) {
    // The path may still be remembered after its texture left the cache; then the file is loaded
    // again below.
    auto it = textures_.find(seen->second);
    if (it != textures_.end()) return it->second;
  }
  std::string full = files.fullPathForFilename(fileName);
  if (full.empty()) {
    // Textures added under a key of their own are found by that key.
    auto it = textures_.find(fileName);
    if (it != textures_.end()) return it->second;
    logError("picture \"%s\" not found in the search paths", fileName.c_str());
    return nullptr;
  }
  foundAt_[fileName] = full;
  auto it = textures_.find(full);
  if (it != textures_.end()) return it->second;
  std::string bytes;
  if (!FileUtils::readFileAtPath(full, bytes)) {
    logError("picture \"%s\" cannot be read", full.c_str());
    return nullptr;
  }
  Texture2D* t = Texture2D::createWithPNGData(bytes, full);
  if (!t) return nullptr;
  t->path_ = full;
  // The cache's own reference; without it the autoreleased texture would not outlive the pool.
  t->retain();
  textures_[full] = t;
  return t;
}

void TextureCache::addImageAsync(const std::string& fileName, Callback callback) {
  Scheduler* scheduler = EngineContext::current().scheduler;
  std::string full = fileName.empty() ? "" : FileUtils::getInstance().fullPathForFilename(fileName);
  auto known = textures_.find(full.empty() ? fileName : full);
  if (known != textures_.end() || full.empty()) {
    // Cached (or missing): nothing to decode, but the answer still comes in a frame.
    if (known == textures_.end()) logError("picture \"%s\" not found in the search paths", fileName.c_str());
    RefPtr<Texture2D> texture(known == textures_.end() ? nullptr : known->second);
    scheduler->runOnEngineThread([texture, callback] {
      if (callback) callback(texture.get());
    });
    return;
  }
  auto job = std::make_shared<Job>();
  job->path = full;
  worker_.post([job] { decode(*job); });
  // The worker never touches the scheduler: the engine thread looks for the result once
  // a frame. So a director reset while a picture is decoding leaves nothing dangling.
  scheduler->runOnEngineThread([job, full, callback] { poll(job, full, callback); });
}

void TextureCache::poll(std::shared_ptr<Job> job, std::string key, Callback callback) {
  if (!job->done.load(std::memory_order_acquire)) {
    EngineContext::current().scheduler->runOnEngineThread([job, key, callback] { poll(job, key, callback); });
    return;
  }
  TextureCache& cache = getInstance();
  Texture2D* texture = nullptr;
  auto it = cache.textures_.find(key);
  if (it != cache.textures_.end()) {
    texture = it->second;  // loaded meanwhile, or by an earlier request for the same file
  } else if (!job->error.empty()) {
    logError("picture \"%s\": %s", key.c_str(), job->error.c_str());
  } else if ((texture = Texture2D::createWithData(std::move(job->rgba), job->width, job->height))) {
    texture->path_ = key;
    texture->retain();
    cache.textures_[key] = texture;
  }
  if (callback) {
    RefPtr<Texture2D> keep(texture);  // the callback may drop it from the cache
    callback(texture);
  }
}

void TextureCache::decode(Job& job) {
  std::string bytes;
  if (!FileUtils::readFileAtPath(job.path, bytes))
    job.error = "cannot be read";
  else if (!Texture2D::decodePNG(bytes, job.rgba, job.width, job.height, job.error) && job.error.empty())
    job.error = "cannot be decoded";
  // Has to be the last write, since poll() may read the other fields as soon as it sees the flag.
  job.done.store(true, std::memory_order_release);
}

// Counts decodes queued or running; a finished one still waiting for its poll() is no longer
// included.
size_t TextureCache::getPendingDecodeCount() const {
  return worker_.pending();
}

// Waits for the decoding only; the textures enter the cache when the scheduler runs the polls.
void TextureCache::waitForPendingDecodes() {
  worker_.waitIdle();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
  if (!texture || key.empty()) return;
  // Retained before the old entry is released, so adding the same texture under the same key again
  // cannot free it in between.
  texture->retain();
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    it->second->release();
    it->second = texture;
  } else {
    textures_[key] = texture;
  }
}

// The second search finds a texture added under a plain name that also resolves to a file.
Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
  auto it = textures_.find(keyFor(fileName));
  if (it == textures_.end()) it = textures_.find(fileName);
  return it == textures_.end() ? nullptr : it->second;
}

// Walks the whole map, because one texture may be stored under several keys, each with its own
// reference.
void TextureCache::removeTexture(Texture2D* texture) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second == texture) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
  auto it = textures_.find(keyFor(fileName));
  if (it == textures_.end()) it = textures_.find(fileName);
  if (it == textures_.end()) return;
  it->second->release();
  textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
  dropUnused();
  // A renderer keeps the last frame it drew (to draw it again), and with it the pictures of
  // what was just taken off screen. Two frames later they are the cache's alone, and a
  // second look lets them go. One such look is queued at a time.
  EngineContext* engine = EngineContext::peek();
  if (!engine || !resweep_.expired()) return;
  auto token = std::make_shared<int>(0);
  resweep_ = token;
  engine->scheduler->runOnEngineThread([token] {
    EngineContext::current().scheduler->runOnEngineThread([token] { getInstance().dropUnused(); });
  });
}

// A reference count of 1 is the cache's own, so nothing else holds the texture.
void TextureCache::dropUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A texture made this frame is also held by the autorelease pool, so it counts as
    // used until the frame ends.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Textures held elsewhere live on but are no longer found here, so the next request loads the file
// anew.
void TextureCache::removeAllTextures() {
  for (auto& kv : textures_) kv.second->release();
  textures_.clear();
}

}  // namespace ge
