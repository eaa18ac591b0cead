/*
 * Cuts named pieces out of pictures: it reads frame lists written as XML property lists, keeps the
 * frames by name and turns a region into two textured triangles. A list is first parsed into plain
 * regions, then each is checked against the picture, and only when all have passed does the cache
 * change, so a bad list adds nothing. One map finds frames by name and a second remembers which
 * names each list brought, so that a list can be removed as a whole. A region's rectangle keeps
 * its upright size throughout; only the bounds check and the texture coordinates swap the sides of
 * a turned piece.
 */
#include "engine/SpriteFrame.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace ge {

// ---- TextureRegion ----

TextureRegion TextureRegion::whole(const Texture2D* texture) {
  // Without a texture the default region is returned.
  TextureRegion r;
  if (texture) {
    r.rect = Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                  static_cast<float>(texture->getPixelsHigh()));
    r.originalSize = r.rect.size;
  }
  return r;
}

// A turned piece takes up its height across and its width down: 30 x 40 at (10, 20) reaches x = 50
// and y = 50. Touching the far edge still fits, and so does an empty size; NaN fails the
// comparisons and does not.
bool TextureRegion::fitsIn(int textureWidth, int textureHeight) const {
  float w = rotated ? rect.size.height : rect.size.width;
  float h = rotated ? rect.size.width : rect.size.height;
  return rect.origin.x >= 0 && rect.origin.y >= 0 && w >= 0 && h >= 0 && rect.origin.x + w <= textureWidth &&
         rect.origin.y + h <= textureHeight;
}

void TextureRegion::draw(DrawList& list, Texture2D* texture, const AffineTransform& t, const Rect& dest,
                         const Color4B& color, bool flipX, bool flipY, const void* node) const {
  if (dest.size.width <= 0 || dest.size.height <= 0) return;
  // Where the trimmed piece sits inside the untrimmed area, scaled to the destination.
  float sx = originalSize.width > 0 ? dest.size.width / originalSize.width : 1;
  float sy = originalSize.height > 0 ? dest.size.height / originalSize.height : 1;
  // The offset runs from the centre of the untrimmed area to the centre of the piece, so mirroring
  // only changes its sign.
  float ox = flipX ? -offset.x : offset.x;
  float oy = flipY ? -offset.y : offset.y;
  // An example across: an original width of 100, a piece of 60, an offset of 10 and a destination
  // of 200 from 0 give a scale of 2, so the piece runs from (20 + 10) * 2 = 60 to 180. Flipped, it
  // runs from (20 - 10) * 2 = 20 to 140, the mirror image.
  float x0 = dest.origin.x + ((originalSize.width - rect.size.width) / 2 + ox) * sx;
  float y0 = dest.origin.y + ((originalSize.height - rect.size.height) / 2 + oy) * sy;
  float x1 = x0 + rect.size.width * sx, y1 = y0 + rect.size.height * sy;
  // With no untrimmed size there is nothing to place the piece in, so it fills the destination and
  // the values above are dropped.
  if (originalSize.width <= 0 || originalSize.height <= 0) {
    x0 = dest.minX(), y0 = dest.minY(), x1 = dest.maxX(), y1 = dest.maxY();
  }

  // Texture coordinates of the four corners (v grows down the picture).
  Vec2 bl, br, tr, tl;
  if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
    float tw = static_cast<float>(texture->getPixelsWide()),
          th = static_cast<float>(texture->getPixelsHigh());
    if (rotated) {
      // Turned a quarter clockwise in the sheet: the piece's left edge runs along the
      // stored area's top edge, its bottom edge down the stored area's left edge.
      float left = rect.origin.x / tw, right = (rect.origin.x + rect.size.height) / tw;
      float top = rect.origin.y / th, bottom = (rect.origin.y + rect.size.width) / th;
      // For 30 x 40 at (10, 20) in a 100 x 100 picture, left is 0.1, right 0.5, top 0.2 and bottom
      // 0.5. Going along the sprite's bottom edge, from bl to br, then moves down the picture from
      // 0.2 to 0.5.
      bl = {left, top};
      br = {left, bottom};
      tr = {right, bottom};
      tl = {right, top};
    } else {
      float left = rect.origin.x / tw, right = (rect.origin.x + rect.size.width) / tw;
      float top = rect.origin.y / th, bottom = (rect.origin.y + rect.size.height) / th;
      bl = {left, bottom};
      br = {right, bottom};
      tr = {right, top};
      tl = {left, top};
    }
  } else {
    // Without a usable picture the corners span the full unit square, so the shape is still drawn
    // with its colour.
    bl = {0, 1}, br = {1, 1}, tr = {1, 0}, tl = {0, 0};
  }
  // Flips exchange texture coordinates and leave the positions alone, so the corners keep their
  // order around the triangles. The two swaps are independent, and both together turn the piece by
  // half a circle.
  if (flipX) {
    std::swap(bl, br);
    std::swap(tl, tr);
  }
  if (flipY) {
    std::swap(bl, tl);
    std::swap(br, tr);
  }
  DrawVertex vbl{t.apply({x0, y0}), bl, color};
  DrawVertex vbr{t.apply({x1, y0}), br, color};
  DrawVertex vtr{t.apply({x1, y1}), tr, color};
  DrawVertex vtl{t.apply({x0, y1}), tl, color};
  // The two triangles share the diagonal from bottom left to top right.
  list.addTriangles(texture, {vbl, vbr, vtr, vbl, vtr, vtl}, node);
}

// ---- SpriteFrame ----

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
  // An untrimmed frame: the original size is the piece's own and the offset is zero.
  return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  TextureRegion region{rect, rotated, offset, originalSize};
  // Checked before anything is allocated, so a frame that exists always lay inside its picture
  // when it was made. The pool releases the new frame later, so the caller must retain it to keep
  // it.
  if (!texture || !region.fitsIn(texture->getPixelsWide(), texture->getPixelsHigh())) {
    logError("sprite frame: the rectangle (%g, %g, %g, %g) is not inside the picture", rect.origin.x,
             rect.origin.y, rect.size.width, rect.size.height);
    return nullptr;
  }
  auto* f = new SpriteFrame();
  f->texture_ = texture;
  f->region_ = region;
  f->autorelease();
  return f;
}

// ---- frame lists ----

namespace {

using tinyxml2::XMLElement;

// The value element that follows <key>name</key> in a <dict>, or null.
const XMLElement* dictValue(const XMLElement* dict, const char* name) {
  // The first key that matches wins. The element after it is returned whatever its tag: if a value
  // is missing, that may be the next key, which the callers' tag checks turn down.
  for (const XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
    const char* text = k->GetText();
    if (text && std::string(text) == name) return k->NextSiblingElement();
  }
  return nullptr;
}

// Accepts null, so the result of dictValue can be tested without a check of its own.
bool isTag(const XMLElement* e, const char* tag) {
  return e && std::string(e->Name()) == tag;
}

bool parseNumber(const char* text, double& out) {
  if (!text) return false;
  char* end = nullptr;
  out = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
  // The whole text must be one finite number, apart from trailing white space: "12px", empty text
  // and "inf" are all refused.
  return end != text && end && *end == '\0' && std::isfinite(out);
}

// "{{x,y},{w,h}}" or "{x,y}": exactly `count` numbers between braces and commas.
bool parseNumbers(const XMLElement* e, int count, double* out) {
  if (!isTag(e, "string") || !e->GetText()) return false;
  std::string s;
  // Dropping braces and spaces turns "{{2,4},{30,40}}" into "2,4,30,40". How the braces were
  // nested is not checked.
  for (const char* p = e->GetText(); *p; ++p)
    if (*p != '{' && *p != '}' && *p != ' ') s += *p;
  size_t start = 0;
  for (int i = 0; i < count; ++i) {
    size_t comma = s.find(',', start);
    // A comma must follow every number but the last. For two numbers, "1" fails on the first for
    // want of a comma and "1,2,3" fails on the second for having one.
    if ((comma == std::string::npos) != (i == count - 1)) return false;
    std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!parseNumber(part.c_str(), out[i])) return false;
    // After the last number this wraps round to 0, which does no harm because the loop ends there.
    start = comma + 1;
  }
  return true;
}

bool parseScalar(const XMLElement* e, double& out) {
  return (isTag(e, "real") || isTag(e, "integer")) && parseNumber(e->GetText(), out);
}

bool parseBool(const XMLElement* e, bool& out) {
  // The comma operator stores the value and then returns true. With any other tag, out keeps what
  // it held, so a default survives.
  if (isTag(e, "true")) return out = true, true;
  if (isTag(e, "false")) return out = false, true;
  return false;
}

// A frame as the list describes it, with no texture attached, so a list can be read before its
// picture is loaded.
struct ParsedFrame {
  std::string name;
  TextureRegion region;
};

// Reads one frame's dictionary, whatever format wrote it; the error names what is wrong.
bool parseFrame(const XMLElement* dict, TextureRegion& r, std::string& error) {
  // The keys present decide how the frame is read; the format number in the metadata plays no
  // part. The array is reused for each value, so its numbers must be copied out before the next
  // read. On failure the region may be half filled, and the caller discards it.
  double v[4];
  if (const XMLElement* e = dictValue(dict, "textureRect")) {  // format 3
    if (!parseNumbers(e, 4, v)) return error = "textureRect is not {{x,y},{w,h}}", false;
    r.rect = Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    if (const XMLElement* o = dictValue(dict, "spriteOffset")) {
      if (!parseNumbers(o, 2, v)) return error = "spriteOffset is not {x,y}", false;
      r.offset = Vec2(float(v[0]), float(v[1]));
    }
    // Set first as the default: a frame that names no source size counts as untrimmed.
    r.originalSize = r.rect.size;
    if (const XMLElement* s = dictValue(dict, "spriteSourceSize")) {
      if (!parseNumbers(s, 2, v)) return error = "spriteSourceSize is not {w,h}", false;
      r.originalSize = Size(float(v[0]), float(v[1]));
    }
    if (const XMLElement* b = dictValue(dict, "textureRotated"))
      if (!parseBool(b, r.rotated)) return error = "textureRotated is not <true/> or <false/>", false;
  } else if (const XMLElement* f = dictValue(dict, "frame")) {  // formats 1 and 2
    if (!parseNumbers(f, 4, v)) return error = "frame is not {{x,y},{w,h}}", false;
    r.rect = Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    if (const XMLElement* o = dictValue(dict, "offset")) {
      if (!parseNumbers(o, 2, v)) return error = "offset is not {x,y}", false;
      r.offset = Vec2(float(v[0]), float(v[1]));
    }
    r.originalSize = r.rect.size;
    if (const XMLElement* s = dictValue(dict, "sourceSize")) {
      if (!parseNumbers(s, 2, v)) return error = "sourceSize is not {w,h}", false;
      r.originalSize = Size(float(v[0]), float(v[1]));
    }
    if (const XMLElement* b = dictValue(dict, "rotated"))
      if (!parseBool(b, r.rotated)) return error = "rotated is not <true/> or <false/>", false;
  } else {  // format 0: plain numbers
    const char* keys[4] = {"x", "y", "width", "height"};
    // Here all four numbers are required, while the offset and original size below are optional
    // and start from zero and the piece's own size.
    for (int i = 0; i < 4; ++i)
      if (!parseScalar(dictValue(dict, keys[i]), v[i]))
        return error = std::string("no number for ") + keys[i], false;
    r.rect = Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    double ox = 0, oy = 0, ow = v[2], oh = v[3];
    if (const XMLElement* n = dictValue(dict, "offsetX"))
      if (!parseScalar(n, ox)) return error = "offsetX is not a number", false;
    if (const XMLElement* n = dictValue(dict, "offsetY"))
      if (!parseScalar(n, oy)) return error = "offsetY is not a number", false;
    if (const XMLElement* n = dictValue(dict, "originalWidth"))
      if (!parseScalar(n, ow)) return error = "originalWidth is not a number", false;
    if (const XMLElement* n = dictValue(dict, "originalHeight"))
      if (!parseScalar(n, oh)) return error = "originalHeight is not a number", false;
    r.offset = Vec2(float(ox), float(oy));
    // Only this layout takes a negative original size, reading -64 as 64; in the others it is an
    // error.
    r.originalSize = Size(std::fabs(float(ow)), std::fabs(float(oh)));
  }
  if (r.rect.size.width < 0 || r.rect.size.height < 0 || r.originalSize.width < 0 ||
      r.originalSize.height < 0)
    return error = "a negative size", false;
  // No frame of a picture can be larger than the largest picture the engine reads.
  const float most = static_cast<float>(Texture2D::kMaxPictureSide);
  // Limits sizes only. Whether the position lies inside the picture can be told once the texture
  // is known, which is left to fitsIn.
  if (!(r.rect.size.width <= most && r.rect.size.height <= most && r.originalSize.width <= most &&
        r.originalSize.height <= most))
    return error = "a frame larger than " + std::to_string(Texture2D::kMaxPictureSide) + " pixels a side",
           false;
  return true;
}

// The slash is kept so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// a bare name gives an empty string.
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Reads the frame list; `textureName` receives the picture named by its metadata.
bool parseFrameList(const std::string& text, const std::string& source, std::vector<ParsedFrame>& frames,
                    std::string* textureName) {
  // Frames are appended as they are read, so after a failure the vector may hold the first few;
  // the callers drop it.
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    logError("frame list %s: not valid XML (%s)", source.c_str(), doc.ErrorStr());
    return false;
  }
  const XMLElement* plist = doc.RootElement();
  const XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
  if (!isTag(plist, "plist") || !root) {
    logError("frame list %s: not a property list (<plist><dict>...)", source.c_str());
    return false;
  }
  // Metadata is optional: without it no format is checked and the texture name stays as the caller
  // passed it.
  if (const XMLElement* meta = dictValue(root, "metadata")) {
    if (!isTag(meta, "dict")) {
      logError("frame list %s: metadata is not a <dict>", source.c_str());
      return false;
    }
    double format = 0;
    if (const XMLElement* f = dictValue(meta, "format")) {
      // This only turns away lists that cannot be read: 2.5, 4 and -1 all fail.
      if (!parseScalar(f, format) || format < 0 || format > 3 || format != std::floor(format)) {
        logError("frame list %s: unsupported format (0 to 3 are read)", source.c_str());
        return false;
      }
    }
    if (textureName) {
      // The real file name takes precedence over the plain one when both are given.
      const XMLElement* t = dictValue(meta, "realTextureFileName");
      if (!t) t = dictValue(meta, "textureFileName");
      if (isTag(t, "string") && t->GetText()) *textureName = t->GetText();
    }
  }
  const XMLElement* list = dictValue(root, "frames");
  if (!isTag(list, "dict")) {
    logError("frame list %s: no <dict> of frames", source.c_str());
    return false;
  }
  for (const XMLElement* k = list->FirstChildElement(); k; k = k->NextSiblingElement()) {
    // The walk visits values as well as keys, and this skips the values.
    if (!isTag(k, "key")) continue;
    const char* name = k->GetText();
    const XMLElement* dict = k->NextSiblingElement();
    if (!name || !*name) {
      logError("frame list %s: a frame without a name", source.c_str());
      return false;
    }
    std::string error;
    ParsedFrame pf;
    pf.name = name;
    if (!isTag(dict, "dict")) {
      error = "no <dict> for the frame";
    } else {
      // The result can be ignored because every failing path sets the error text, which is tested
      // below for both branches.
      parseFrame(dict, pf.region, error);
    }
    if (!error.empty()) {
      logError("frame list %s: frame \"%s\": %s", source.c_str(), name, error.c_str());
      return false;
    }
    frames.push_back(std::move(pf));
  }
  return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  return cache;
}

std::string SpriteFrameCache::keyFor(const std::string& plist) const {
  // Lists loaded from files are stored under their full path, so a short name and a full one lead
  // to the same list. A name that is not found is used as it stands, which reaches lists added
  // from a string under that name.
  std::string full = FileUtils::getInstance().fullPathForFilename(plist);
  return full.empty() ? plist : full;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  std::string full = FileUtils::getInstance().fullPathForFilename(plist);
  std::string text;
  if (full.empty() || !FileUtils::getInstance().getContents(full, text)) {
    logError("frame list \"%s\" not found in the search paths", plist.c_str());
    return false;
  }
  std::vector<ParsedFrame> frames;
  std::string textureName;
  // This first reading is mainly for the picture's name; addSpriteFramesWithString parses the same
  // text again to make the frames.
  if (!parseFrameList(text, full, frames, &textureName)) return false;
  std::string picture;
  if (!textureName.empty()) {
    // The picture's name is taken relative to the folder of the list, not to the working
    // directory.
    picture = directoryOf(full) + textureName;
  } else {
    size_t dot = full.rfind('.');
    picture = (dot == std::string::npos || dot < full.rfind('/') ? full : full.substr(0, dot)) + ".png";
  }
  Texture2D* texture = TextureCache::getInstance().addImage(picture);
  if (!texture) return false;
  return addSpriteFramesWithString(text, texture, full);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
  // The picture is loaded before the list is opened, and the one named in the list's metadata is
  // not used.
  Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
  if (!texture) return false;
  return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
  std::string full = FileUtils::getInstance().fullPathForFilename(plist);
  std::string text;
  if (full.empty() || !FileUtils::getInstance().getContents(full, text)) {
    logError("frame list \"%s\" not found in the search paths", plist.c_str());
    return false;
  }
  return addSpriteFramesWithString(text, texture, full);
}

bool SpriteFrameCache::addSpriteFramesWithString(const std::string& plistText, Texture2D* texture,
                                                 const std::string& sourceName) {
  if (!texture) {
    logError("frame list %s: no picture to take the frames from", sourceName.c_str());
    return false;
  }
  std::vector<ParsedFrame> frames;
  if (!parseFrameList(plistText, sourceName, frames, nullptr)) return false;
  // Holds the finished frames until all have been made; leaving early releases them and leaves the
  // cache as it was.
  std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> made;
  for (const ParsedFrame& pf : frames) {
    // create makes the same check, but here the message can name the list and the frame.
    if (!pf.region.fitsIn(texture->getPixelsWide(), texture->getPixelsHigh())) {
      logError("frame list %s: frame \"%s\" is not inside the %d x %d picture", sourceName.c_str(),
               pf.name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
      return false;
    }
    SpriteFrame* f = SpriteFrame::create(texture, pf.region.rect, pf.region.rotated, pf.region.offset,
                                         pf.region.originalSize);
    if (!f) return false;
    made.emplace_back(pf.name, f);
  }
  std::vector<std::string> names;
  for (auto& entry : made) {
    // A name already in use gets the new frame, as does a name that appears twice in one list,
    // where the later one wins. Holders of the old frame keep it.
    frames_[entry.first] = entry.second;
    names.push_back(entry.first);
  }
  framesOfFile_[sourceName] = std::move(names);
  return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  // Frames added one by one are not entered under any list. Null frames and empty names are
  // ignored.
  if (frame && !name.empty()) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  // The caller gets a borrowed pointer, or null for an unknown name, and must retain it to keep it
  // beyond a removal from the cache.
  return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  // Asks whether the list was added, not whether its frames are still there: removing frames by
  // name leaves this record alone.
  return framesOfFile_.count(keyFor(plist)) > 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto it = framesOfFile_.find(keyFor(plist));
  if (it == framesOfFile_.end()) return;
  // Some names may have been removed already; erasing a missing one does nothing.
  for (const std::string& name : it->second) frames_.erase(name);
  framesOfFile_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of 1 means that the cache is the only holder. A frame just created still has its
    // release pending in the pool, so it survives until the pool has been cleared.
    if (it->second->getReferenceCount() == 1)
      it = frames_.erase(it);
    else
      ++it;
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
  framesOfFile_.clear();
}

}  // namespace ge
