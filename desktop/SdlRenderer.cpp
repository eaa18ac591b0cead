#include "SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

namespace {

// Copies of pictures no frame has used for this many draws are dropped (two seconds of
// frames in a window); a picture that comes back is simply uploaded again.
constexpr uint64_t kKeepUnusedDraws = 120;
// Past this many bytes of uploaded copies, anything the current frame does not use goes
// at once, so a long session that walks through many screens stays small.
constexpr size_t kTextureBudgetBytes = 64u << 20;

// Fully transparent pixels take the colour of an opaque neighbour. They still show
// nothing, but a filtered (scaled) draw that blends them with their neighbours no longer
// pulls a dark fringe into the edges of a shape.
void BleedTransparentEdges(std::vector<uint8_t>& px, int w, int h) {
  auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
  const int dx[] = {-1, 1, 0, 0};
  const int dy[] = {0, 0, -1, 1};
  std::vector<uint8_t> source(px);
  auto src = [&](int x, int y) { return &source[(static_cast<size_t>(y) * w + x) * 4]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = at(x, y);
      if (p[3] != 0) continue;
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const uint8_t* q = src(nx, ny);
        if (q[3] == 0) continue;
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
        break;
      }
    }
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, ge::GLView* view,
                                                          std::string& error) {
  if (!window || !view) {
    error = "no window or no view to draw into";
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  r->window_ = window;
  r->view_ = view;
  // Any renderer SDL has, accelerated ones first; the software one when nothing else works.
  r->renderer_ = SDL_CreateRenderer(window, -1, 0);
  if (!r->renderer_) {
    error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  if (!r->Setup(error)) return nullptr;
  return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height, ge::GLView* view,
                                                          std::string& error) {
  if (!view) {
    error = "no view to draw";
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  r->view_ = view;
  r->deferred_ = true;
  if (!r->ResizeOffscreen(width, height, error)) return nullptr;
  return r;
}

bool SdlRenderer::ResizeOffscreen(int width, int height, std::string& error) {
  if (window_) {
    error = "a window's renderer follows its window";
    return false;
  }
  if (width <= 0 || height <= 0 || width > ge::Texture2D::kMaxSide || height > ge::Texture2D::kMaxSide) {
    error =
        "an off-screen frame of " + std::to_string(width) + "x" + std::to_string(height) + " is not possible";
    return false;
  }
  // Uploaded pictures belong to the renderer being replaced.
  for (auto& entry : textures_)
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
  textures_.clear();
  textureBytes_ = 0;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (surface_) SDL_FreeSurface(surface_);
  // ARGB8888 is the software renderer's own format: blits to it need no conversion.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error = std::string("cannot make an off-screen surface: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error = std::string("cannot make the software renderer: ") + SDL_GetError();
    return false;
  }
  frameDrawn_ = false;
  return Setup(error);
}

bool SdlRenderer::Setup(std::string& error) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) {
    error = std::string("the renderer does not describe itself: ") + SDL_GetError();
    return false;
  }
  rendererName_ = info.name ? info.name : "";
  software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return true;
}

SdlRenderer::~SdlRenderer() {
  for (auto& entry : textures_)
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::present(const ge::DrawList& list) {
  const std::vector<ge::DrawCommand>& commands = list.commands();
  // Reuse the kept frame's storage: a frame of a hundred sprites allocates nothing.
  frame_.resize(commands.size());
  std::vector<ge::Texture2D*> used;
  for (size_t i = 0; i < commands.size(); ++i) {
    frame_[i].texture = commands[i].texture;
    frame_[i].node = commands[i].node;
    frame_[i].vertices.assign(commands[i].vertices.begin(), commands[i].vertices.end());
    if (commands[i].texture) used.push_back(commands[i].texture);
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  // The new references are taken before the old ones go, so a texture in both frames
  // never drops to zero in between.
  std::vector<ge::RefPtr<ge::Texture2D>> held(used.begin(), used.end());
  frameTextures_.swap(held);
  hasFrame_ = true;
  frameDrawn_ = false;
  if (deferred_ && !window_) return;
  Draw(frame_);
  frameDrawn_ = true;
  if (window_) SDL_RenderPresent(renderer_);
}

void SdlRenderer::DrawLastFrame() {
  Draw(frame_);
  frameDrawn_ = true;
}

void SdlRenderer::Redisplay() {
  DrawLastFrame();
  if (window_) SDL_RenderPresent(renderer_);
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!hasFrame_) return false;
  // A window's back buffer is undefined once shown, so its frame is drawn again (and not
  // shown); the surface keeps what was drawn into it.
  if (window_ || !frameDrawn_) DrawLastFrame();
  int w = 0, h = 0;
  OutputSize(w, h);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    ge::logError("cannot read the frame back: %s", SDL_GetError());
    return false;
  }
  rgba.swap(pixels);
  width = w;
  height = h;
  return true;
}

void SdlRenderer::OutputSize(int& width, int& height) const {
  width = height = 0;
  if (surface_) {
    width = surface_->w;
    height = surface_->h;
    return;
  }
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
}

void SdlRenderer::Draw(const std::vector<ge::DrawCommand>& commands) {
  ++drawn_;
  int outW = 0, outH = 0;
  OutputSize(outW, outH);
  const ge::Size frame = view_->getFrameSize();
  // Window coordinates to output pixels (more than one on a high-density screen).
  const float kx = frame.width > 0 ? outW / frame.width : 1.0f;
  const float ky = frame.height > 0 ? outH / frame.height : 1.0f;

  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
  SDL_RenderClear(renderer_);

  // Nothing leaves the view port: with the show-all policy the bars stay clear.
  const ge::Rect& vp = view_->getViewPortRect();
  SDL_Rect clip;
  clip.x = static_cast<int>(std::floor(vp.minX() * kx + 0.5f));
  clip.y = static_cast<int>(std::floor(vp.minY() * ky + 0.5f));
  clip.w = static_cast<int>(std::floor(vp.maxX() * kx + 0.5f)) - clip.x;
  clip.h = static_cast<int>(std::floor(vp.maxY() * ky + 0.5f)) - clip.y;
  bool fullFrame = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= outW && clip.y + clip.h >= outH;
  if (!fullFrame) SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  std::vector<SDL_Vertex> vertices;
  for (const ge::DrawCommand& cmd : commands) {
    size_t n = cmd.vertices.size() - cmd.vertices.size() % 3;
    if (n == 0) continue;
    SDL_Texture* texture = nullptr;
    if (cmd.texture) {
      texture = TextureFor(cmd.texture);
      if (!texture) continue;
    }
    vertices.resize(n);
    bool finite = true;
    for (size_t i = 0; i < n; ++i) {
      const ge::DrawVertex& v = cmd.vertices[i];
      ge::Vec2 p = view_->designToFrame(v.position);
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        // A node scaled by a broken number draws nothing rather than a streak.
        finite = false;
        break;
      }
      vertices[i].position = SDL_FPoint{p.x * kx, p.y * ky};
      vertices[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
      vertices[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
    }
    if (!finite) continue;
    if (n == 6 && DrawAsRectangle(vertices, texture, cmd.texture)) continue;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(n), nullptr, 0);
  }
  // The software renderer works through a queue; flush it so the surface holds the frame.
  SDL_RenderFlush(renderer_);
  DropUnusedTextures();
}

bool SdlRenderer::DrawAsRectangle(const std::vector<SDL_Vertex>& v, SDL_Texture* texture,
                                  const ge::Texture2D* picture) {
  // The draw list's quads are bottom-left, bottom-right, top-right, bottom-left, top-right,
  // top-left. One that stays upright on screen, in one colour, showing an upright whole-
  // texel rectangle of its picture is a plain (possibly scaled or mirrored) copy, which
  // SDL's software renderer does many times faster than two triangles.
  constexpr float kEps = 1e-3f;
  auto same = [&](float a, float b) { return std::fabs(a - b) <= kEps; };
  const SDL_Vertex &bl = v[0], &br = v[1], &tr = v[2], &tl = v[5];
  if (!same(v[3].position.x, bl.position.x) || !same(v[3].position.y, bl.position.y) ||
      !same(v[4].position.x, tr.position.x) || !same(v[4].position.y, tr.position.y))
    return false;
  if (!same(bl.position.y, br.position.y) || !same(tl.position.y, tr.position.y) ||
      !same(bl.position.x, tl.position.x) || !same(br.position.x, tr.position.x))
    return false;
  for (int i = 1; i < 6; ++i)
    if (std::memcmp(&v[i].color, &bl.color, sizeof bl.color) != 0) return false;
  const SDL_Color c = bl.color;

  SDL_FRect dst;
  dst.x = std::min(bl.position.x, br.position.x);
  dst.y = std::min(bl.position.y, tl.position.y);
  dst.w = std::fabs(br.position.x - bl.position.x);
  dst.h = std::fabs(tl.position.y - bl.position.y);
  if (dst.w <= 0 || dst.h <= 0) return true;  // nothing to cover

  if (!texture) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
  }
  if (!same(bl.tex_coord.x, tl.tex_coord.x) || !same(br.tex_coord.x, tr.tex_coord.x) ||
      !same(bl.tex_coord.y, br.tex_coord.y) || !same(tl.tex_coord.y, tr.tex_coord.y))
    return false;  // a picture turned inside its atlas
  const float w = static_cast<float>(picture->getPixelsWide()),
              h = static_cast<float>(picture->getPixelsHigh());
  const float u0 = std::min(bl.tex_coord.x, br.tex_coord.x) * w,
              u1 = std::max(bl.tex_coord.x, br.tex_coord.x) * w;
  const float v0 = std::min(tl.tex_coord.y, bl.tex_coord.y) * h,
              v1 = std::max(tl.tex_coord.y, bl.tex_coord.y) * h;
  auto whole = [&](float t) { return same(t, std::round(t)); };
  if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1) || u1 - u0 < 1 || v1 - v0 < 1) return false;
  SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
               static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
  // Mirrored when the picture's left (top) lies on the screen's right (bottom).
  int flip = SDL_FLIP_NONE;
  if ((bl.position.x < br.position.x) != (bl.tex_coord.x < br.tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
  if ((tl.position.y < bl.position.y) != (tl.tex_coord.y < bl.tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  if (flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
  else
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

SDL_Texture* SdlRenderer::TextureFor(ge::Texture2D* texture) {
  auto it = textures_.find(texture->getUniqueId());
  if (it != textures_.end()) {
    it->second.lastUsed = drawn_;
    return it->second.texture;
  }
  Uploaded up;
  up.lastUsed = drawn_;
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  const std::vector<uint8_t>& data = texture->getData();
  if (w > 0 && h > 0 && data.size() == static_cast<size_t>(w) * h * 4) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
      std::vector<uint8_t> bled(data);
      BleedTransparentEdges(bled, w, h);
      scratch_.resize(bled.size());
      SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, bled.data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                        scratch_.data(), w * 4);
      SDL_UpdateTexture(t, nullptr, scratch_.data(), w * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      // Scaled pictures are smoothed; the off-screen frame at the design size maps one
      // picture pixel to one frame pixel either way.
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      up.texture = t;
      up.bytes = data.size();
      textureBytes_ += up.bytes;
    } else {
      ge::logError("cannot upload a %dx%d picture (%s): %s", w, h,
                   texture->getPath().empty() ? "made in memory" : texture->getPath().c_str(),
                   SDL_GetError());
    }
  }
  textures_.emplace(texture->getUniqueId(), up);
  return up.texture;
}

void SdlRenderer::DropUnusedTextures() {
  const bool overBudget = textureBytes_ > kTextureBudgetBytes;
  for (auto it = textures_.begin(); it != textures_.end();) {
    const Uploaded& up = it->second;
    bool stale = drawn_ - up.lastUsed > kKeepUnusedDraws || (overBudget && up.lastUsed != drawn_);
    if (!stale) {
      ++it;
      continue;
    }
    if (up.texture) SDL_DestroyTexture(up.texture);
    textureBytes_ -= up.bytes;
    it = textures_.erase(it);
  }
}
