// Pictures in memory and the cache that loads them.
//
// A Texture2D is a picture held as RGBA8 pixels, top row first, with straight (not
// premultiplied) alpha; a renderer back end uploads it however it likes. One pixel of a
// picture is one design unit on screen.
//
// The TextureCache loads pictures by file name through FileUtils' search paths, once:
// the same file asked for again gives the same texture. It can load in the background —
// the file is read and decoded on a worker thread, and the completion runs on the
// engine thread — and it can drop the textures nothing else holds any more.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/WorkerQueue.h"

namespace ge {

class Texture2D : public Ref {
 public:
  // A rectangle of texels: x to the right and y down from the top-left texel.
  struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const TexelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
  };

  // Larger pictures are refused: no phone can show them, and a corrupt header must not
  // make the engine allocate gigabytes.
  static constexpr int kMaxSide = 16384;
  // Pictures read from files are at most this many pixels a side: the largest the game
  // ships is a screen's width, and a file claiming more (a corrupt or hostile header) is
  // refused before gigabytes are decoded.
  static constexpr int kMaxPictureSide = 4096;

  // A texture of the given RGBA8 pixels (width × height × 4 bytes, top row first);
  // null when the sizes do not match. Autoreleased.
  static Texture2D* createWithData(std::vector<uint8_t> rgba, int width, int height);
  // A texture decoded from the bytes of a PNG file; null with an error report naming
  // `name` when the bytes are not a usable PNG. Autoreleased.
  static Texture2D* createWithPNGData(const std::string& bytes, const std::string& name);

  // Decodes PNG bytes to RGBA8. Touches no engine state, so any thread may call it.
  static bool decodePNG(const std::string& bytes, std::vector<uint8_t>& rgba, int& width, int& height,
                        std::string& error);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  // The pixels, width × height × 4 bytes. A picture whose copy in memory was let go
  // (releasePixels) is decoded again from its file first, and keeps that copy; empty, with
  // one error report, when the file can no longer be read or now holds another picture.
  const std::vector<uint8_t>& getData() const;
  // The pixel at (x, y), y down from the top row; transparent black outside the picture.
  Color4B getPixel(int x, int y) const;
  // Lets the copy of the pixels in memory go when they can be read again from the picture's
  // file: a back end that keeps its own copy (an uploaded texture) calls it so the picture
  // is not held twice. False, keeping them, for a picture made in memory.
  bool releasePixels();
  // Whether the pixels are in memory now (not let go, or decoded again since).
  bool hasPixelsInMemory() const { return !pixels_.empty(); }
  // Expires when the texture is freed: a back end that keeps an upload for as long as the
  // texture lives watches it.
  std::weak_ptr<const void> getLifetime() const { return lifetime_; }
  // The largest rectangle of the picture whose texels are all fully opaque (alpha 255),
  // found once when the texture is made (the pixels never change after): the whole picture
  // when it is opaque throughout; otherwise empty when it has no such rectangle of at least
  // kMinOpaqueSide texels a side. A back end
  // knows from it what the picture hides of whatever lies under it.
  const TexelRect& getOpaqueRect() const { return opaqueRect_; }
  // Whether no texel of the picture lets anything through.
  bool isOpaque() const { return opaqueRect_.w == width_ && opaqueRect_.h == height_; }
  static constexpr int kMinOpaqueSide = 16;
  // The largest rectangle of texels with alpha 255 in `rgba` (w × h RGBA8, top row first),
  // as getOpaqueRect describes it.
  static TexelRect findOpaqueRect(const std::vector<uint8_t>& rgba, int w, int h);

  // The full path the picture was loaded from ("" for pictures made in memory).
  const std::string& getPath() const { return path_; }
  // Never reused during a run, so a back end may key its uploaded copies by it.
  uint64_t getUniqueId() const { return id_; }

 private:
  friend class TextureCache;
  Texture2D();
  mutable std::vector<uint8_t> pixels_;  // empty while let go (releasePixels)
  mutable bool reloadFailed_ = false;    // decoding it again failed: not tried again
  int width_ = 0, height_ = 0;
  TexelRect opaqueRect_;
  std::string path_;
  uint64_t id_ = 0;
  std::shared_ptr<const int> lifetime_;
};

class TextureCache {
 public:
  using Callback = std::function<void(Texture2D*)>;

  static TextureCache& getInstance();

  // The texture of a picture file, loaded now if it is not cached. Null, with an error
  // naming the file, when it is missing or not a usable PNG. The cache holds the texture.
  Texture2D* addImage(const std::string& fileName);
  // Loads a picture in the background. The callback runs on the engine thread in a later
  // frame (never inside this call) with the texture, or with null after a reported error
  // — it is always called, once, unless the director is reset first.
  void addImageAsync(const std::string& fileName, Callback callback);
  // Puts a texture made in memory into the cache under a key of the caller's choosing.
  void addTexture(Texture2D* texture, const std::string& key);

  // The cached texture of a file (or a key given to addTexture), or null; loads nothing.
  Texture2D* getTextureForKey(const std::string& fileName) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& fileName);
  // Drops every texture that only the cache holds (no sprite, label or widget uses it).
  void removeUnusedTextures();
  void removeAllTextures();
  size_t getTextureCount() const { return textures_.size(); }

  // Background loads not yet decoded; and a wait for all of them (tests, shutdown).
  size_t getPendingDecodeCount() const;
  void waitForPendingDecodes();

  ~TextureCache();

 private:
  struct Job;
  TextureCache();
  std::string keyFor(const std::string& fileName) const;
  // Worker thread: reads and decodes the job's picture.
  static void decode(Job& job);
  static void poll(std::shared_ptr<Job> job, std::string key, Callback callback);
  // Releases the textures only the cache holds.
  void dropUnused();

  std::weak_ptr<int> resweep_;  // alive while a second look for unused textures is queued

  std::map<std::string, Texture2D*> textures_;  // retained; key: full path
  // The full path each name given to addImage was found at, while the search paths stay
  // as they were: a picture already cached is then found without asking the file system,
  // which a burst of new sprites would otherwise do once each.
  std::unordered_map<std::string, std::string> foundAt_;
  uint64_t foundAtGeneration_ = 0;  // the file lookups' generation foundAt_ belongs to
  WorkerQueue worker_;              // the jobs queued or being decoded
};

}  // namespace ge
