// The SDL2 drawing back end; SdlRenderer.h says what it does and what it holds.
//
// Index of this file:
// [SECTION] Tuning constants and the guard for the X server's errors
// [SECTION] Making the renderer
// [SECTION] Putting the picture on screen (a copy of the changed parts, or a swap), and teardown
// [SECTION] A frame: what changed since the last, drawn again in part
// [SECTION] Reading the pixels back; the frame's place in the output
// [SECTION] Drawing a whole frame
// [SECTION] The backdrop round the frame (and the test for an opaque copy)
// [SECTION] Upright quads as rectangle copies
// [SECTION] Uploads and the texture cache

#include "SdlRenderer.h"

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

// [SECTION] Tuning constants and the guard for the X server's errors

namespace {

// Copies of pictures no frame has used for this many draws are dropped (two seconds of
// frames in a window); a picture that comes back is simply uploaded again.
constexpr uint64_t kKeepUnusedDraws = 120;
// Past this many bytes of uploaded copies, anything the current frame does not use goes
// at once, so a long session that walks through many screens stays small.
constexpr size_t kTextureBudgetBytes = 64u << 20;

// The backdrop: the frame shrunk by halves until its longer side is at most this many
// pixels, blurred with a radius of this share of the frame's height, and kept at this
// share of its brightness beside the frame and at the window's far edges. A window
// makes it again every this many draws.
constexpr int kBackdropDetail = 160;
constexpr float kBlurShare = 18.0f;
// The share of the frame's width (or height) along each edge that the backdrop repeats.
constexpr float kEdgeBand = 0.25f;
constexpr float kBackdropNear = 0.58f;
constexpr float kBackdropFar = 0.36f;
constexpr uint64_t kBackdropEveryDraws = 4;
// Above this level (of 255) the backdrop's brightness grows at half the rate.
constexpr float kBackdropKnee = 96.0f;
// While only small parts of the frame change, the backdrop (a blur that soft shows little
// of them) is made again at most every this many draws.
constexpr uint64_t kBackdropEveryPartialDraws = 30;
// A change that covers more than this share of the frame is drawn as a whole frame.
constexpr double kWholeFrameShare = 0.6;
// The changed places of a frame are drawn again as at most this many rectangles; past
// this many changed places they are one. A drawing pass of its own is taken to cost as
// much as this many pixels drawn.
constexpr size_t kMaxDamageParts = 8;
// A changed place cut by occluders into more pieces than this keeps its last pieces.
constexpr size_t kMostPiecesOfAChange = 16;
// Only a quad hiding at least this many pixels counts as an occluder: a small one saves
// little and each costs every change behind it a look.
constexpr int64_t kMinOccluderPixels = 64 * 64;
// Drawing, each command is checked against at most this many occluders (the front ones).
constexpr size_t kMostOccludersDrawn = 16;
constexpr size_t kMostPartsSortedOut = 48;
constexpr int64_t kPartCost = 2048;

// GL's and GLX's names for what the back buffer copy asks of the driver.
constexpr unsigned int kGlRenderer = 0x1F01;
constexpr int kGlxScreen = 0x800C;

// The X server refuses a copy of part of the back buffer that reaches past the window
// (the window shrank between the driver's last look at its size and the copy). Xlib's
// own handler would end the program for that; this one notes it, the renderer swaps a
// whole picture instead next time, and every other error goes to the handler before.
struct XErrorReport {  // Xlib's XErrorEvent, as far as it is read here
  int type;
  void* display;
  unsigned long resourceid;
  unsigned long serial;
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
};
using XErrorHandlerFn = int (*)(void*, XErrorReport*);
XErrorHandlerFn gEarlierXErrorHandler = nullptr;
int gShmOpcode = -1;
// Xlib's XFlush: the copies wait in the connection's buffer until something sends it.
int (*gXFlush)(void*) = nullptr;
std::atomic<bool> gPutImageRefused{false};
constexpr unsigned char kXPutImage = 72, kXShmPutImage = 3;

int NoteRefusedPutImage(void* display, XErrorReport* error) {
  if (error && (error->request_code == kXPutImage || (gShmOpcode >= 0 && error->request_code == gShmOpcode &&
                                                      error->minor_code == kXShmPutImage))) {
    gPutImageRefused = true;
    return 0;
  }
  return gEarlierXErrorHandler ? gEarlierXErrorHandler(display, error) : 0;
}

// Installs NoteRefusedPutImage once for the X library SDL loaded; false when there is none.
bool GuardPutImage(void* display) {
  static bool installed = false;
  if (installed) return true;
#ifdef __EMSCRIPTEN__
  // The browser has no X library (and a page loads none).
  (void)display;
  return false;
#endif
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return false;
  using SetHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
  using QueryExtensionFn = int (*)(void*, const char*, int*, int*, int*);
  const auto setHandler = reinterpret_cast<SetHandlerFn>(dlsym(x11, "XSetErrorHandler"));
  const auto queryExtension = reinterpret_cast<QueryExtensionFn>(dlsym(x11, "XQueryExtension"));
  if (!setHandler || !queryExtension) {
    dlclose(x11);
    return false;
  }
  int opcode = 0, event = 0, error = 0;
  if (queryExtension(display, "MIT-SHM", &opcode, &event, &error)) gShmOpcode = opcode;
  gXFlush = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFlush"));
  gEarlierXErrorHandler = setHandler(NoteRefusedPutImage);
  installed = true;  // the library stays loaded (SDL holds it) and the handler with it
  return true;
}

// Whether `word` is one of the space-separated words of `list`.
bool HasWord(const char* list, const char* word) {
  const size_t n = std::strlen(word);
  for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Whether `cmd` is an upright quad (every corner at one of two x and one of two y places)
// in full colour.
bool UprightInFullColour(const ge::DrawCommand& cmd) {
  if (cmd.vertices.size() != 6) return false;
  constexpr float kEps = 1e-3f;
  float x0 = cmd.vertices[0].position.x, x1 = x0, y0 = cmd.vertices[0].position.y, y1 = y0;
  for (const ge::DrawVertex& v : cmd.vertices) {
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  auto near = [&](float a, float b) { return std::fabs(a - b) <= kEps; };
  for (const ge::DrawVertex& v : cmd.vertices)
    if (v.color.a != 255 || !(near(v.position.x, x0) || near(v.position.x, x1)) ||
        !(near(v.position.y, y0) || near(v.position.y, y1)))
      return false;
  return true;
}

bool SameRect(const ge::Rect& a, const ge::Rect& b) {
  return a.origin == b.origin && a.size == b.size;
}

}  // namespace

// [SECTION] Making the renderer

// SDL's OpenGL renderer keeps its shaders. It compiles every program it has when it starts,
// which Mesa's software rasteriser keeps (19 MiB of heap); through the fixed pipeline
// (SDL_RENDER_OPENGL_SHADERS=0) the pixels are the same and the window peaks 8 MiB lower,
// but it took 2 to 8 % more CPU time over five interleaved rounds, and the CPU time is the
// further from its target.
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
  r->SetupBackBufferCopy();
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
  DropTargets();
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
  targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  return true;
}

void SdlRenderer::SetupBackBufferCopy() {
  // Only a software GL gains: there a swap copies the whole picture into the window every
  // frame, by the processor. A graphics card swaps for next to nothing.
  if (!window_ || rendererName_ != "opengl" || !targets_ ||
      !(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL))
    return;
  using GetStringFn = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  const char* gl = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!gl) return;
  const bool softwareGl = std::strstr(gl, "llvmpipe") || std::strstr(gl, "softpipe") ||
                          std::strstr(gl, "Software Rasterizer") || std::strstr(gl, "swrast");
  if (!softwareGl) return;
  // GLX's own calls, looked up through SDL (SDL loaded the GL library); with EGL they are
  // missing or have no current context, and the window swaps as before.
  using CurrentContextFn = void* (*)();
  using QueryContextFn = int (*)(void*, void*, int, int*);
  using QueryExtensionsFn = const char* (*)(void*, int);
  const auto display = reinterpret_cast<CurrentDisplayFn>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  const auto drawable = reinterpret_cast<CurrentDrawableFn>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  const auto context = reinterpret_cast<CurrentContextFn>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
  const auto queryContext = reinterpret_cast<QueryContextFn>(SDL_GL_GetProcAddress("glXQueryContext"));
  const auto extensions =
      reinterpret_cast<QueryExtensionsFn>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  const auto copy = reinterpret_cast<CopySubBufferFn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!display || !drawable || !context || !queryContext || !extensions || !copy) return;
  void* dpy = display();
  void* ctx = context();
  if (!dpy || !ctx || !drawable()) return;
  // The context's screen; the first (almost always the only one) when the driver will not say.
  int screen = 0;
  if (queryContext(dpy, ctx, kGlxScreen, &screen) != 0) screen = 0;
  const char* list = extensions(dpy, screen);
  if (!list || !HasWord(list, "GLX_MESA_copy_sub_buffer")) return;
  if (!GuardPutImage(dpy)) return;
  copySubBuffer_ = copy;
  currentDisplay_ = display;
  currentDrawable_ = drawable;
}

// [SECTION] Putting the picture on screen (a copy of the changed parts, or a swap), and teardown

void SdlRenderer::Show(const std::vector<PixelRect>& changed, int outW, int outH) {
  if (copySubBuffer_) {
    const std::vector<PixelRect>* shown = &changed;
    std::vector<PixelRect> whole;
    if (gPutImageRefused.exchange(false) || outW != backW_ || outH != backH_) {
      // The driver takes the window's size again only at a swap: swap once, then put the
      // whole picture together again in the back buffer that now has the window's size.
      SDL_RenderPresent(renderer_);
      backW_ = outW;
      backH_ = outH;
      if (frameTarget_ && targets_ && frameDrawn_) {
        Composite(FramePixels(outW, outH), outW, outH);
        whole.assign(1, PixelRect{0, 0, outW, outH});
        shown = &whole;
      } else {
        targetHolds_ = false;  // nothing to put together from: the next frame is drawn whole
        return;
      }
    }
    SDL_RenderFlush(renderer_);
    void* dpy = currentDisplay_();
    const unsigned long drawable = currentDrawable_();
    if (dpy && drawable) {
      for (const PixelRect& part : *shown) {
        const int x0 = std::max(0, part.x), y0 = std::max(0, part.y);
        const int x1 = std::min(outW, part.x + part.w), y1 = std::min(outH, part.y + part.h);
        if (x1 <= x0 || y1 <= y0) continue;
        // GL counts rows from the bottom; the copy flushes the drawing first.
        copySubBuffer_(dpy, drawable, x0, outH - y1, x1 - x0, y1 - y0);
        shownPixels_ += static_cast<uint64_t>(x1 - x0) * (y1 - y0);
      }
      // Sent now: the game may be busy for a while before it next asks the server for
      // anything (loading the menu right after its first picture, say).
      if (gXFlush) gXFlush(dpy);
      return;
    }
    // The context is gone from under us: swap from now on, and draw the next frame whole,
    // since a swap leaves the back buffer undefined.
    copySubBuffer_ = nullptr;
    targetHolds_ = false;
  }
  SDL_RenderPresent(renderer_);
  shownPixels_ += static_cast<uint64_t>(outW) * outH;
}

void SdlRenderer::DropTargets() {
  if (frameTarget_) SDL_DestroyTexture(frameTarget_);
  frameTarget_ = nullptr;
  targetHolds_ = false;
  for (SDL_Texture* t : steps_)
    if (t) SDL_DestroyTexture(t);
  steps_.clear();
  if (backdrop_) SDL_DestroyTexture(backdrop_);
  backdrop_ = nullptr;
  backdropFrame_ = PixelRect();
}

SdlRenderer::~SdlRenderer() {
  DropUploads();
  DropTargets();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// [SECTION] A frame: what changed since the last, drawn again in part

void SdlRenderer::present(const ge::DrawList& list) {
  const std::vector<ge::DrawCommand>& commands = list.commands();
  const bool immediate = !(deferred_ && !window_);
  int outW = 0, outH = 0;
  OutputSize(outW, outH);
  const PixelRect fr = FramePixels(outW, outH);
  const PixelRect target{0, 0, fr.w, fr.h};
  // Whether the frame target still holds the last frame as this view would draw it.
  const bool kept = partial_ && immediate && targets_ && targetHolds_ && frameDrawn_ && frameTarget_ &&
                    frameBoxes_.size() == frame_.commands().size() &&
                    frameOccluders_.size() == frameBoxes_.size() && keptTarget_ == target &&
                    keptFrameSize_ == view_->getFrameSize() && keptWindowSize_ == view_->getWindowSize() &&
                    SameRect(keptViewport_, view_->getViewPortRect()) &&
                    SameRect(keptFrameRect_, view_->getFrameRect()) && keptClear_ == clear_;
  std::vector<PixelRect>& damage = damage_;
  damage.clear();
  bool changed = true;
  if (partial_ && immediate) {
    const ge::Size frame = view_->getFrameSize();
    const float kx = frame.width > 0 ? fr.w / frame.width : 1.0f;
    const float ky = frame.height > 0 ? fr.h / frame.height : 1.0f;
    newBoxes_.resize(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) newBoxes_[i] = BoundsOf(commands[i], kx, ky);
    newOccluders_.assign(commands.size(), PixelRect{});
    if (Occludes())
      for (size_t i = 0; i < commands.size(); ++i) newOccluders_[i] = OccluderOf(commands[i], kx, ky);
    if (kept) changed = Damage(commands, target, damage);
    // SDL's software renderer draws the change as one part (see Damage).
    if (kept && changed && software_ && !damage.empty()) WholePicturesIn(commands, target, damage.front());
  }

  // The copy reuses the kept frame's storage: a frame of a hundred sprites allocates nothing.
  frame_ = list;
  std::vector<ge::Texture2D*> used;
  for (const ge::DrawCommand& cmd : commands)
    if (cmd.texture) used.push_back(cmd.texture);
  if (partial_ && immediate) {
    frameBoxes_.swap(newBoxes_);
    frameOccluders_.swap(newOccluders_);
  } else {
    frameBoxes_.clear();
    frameOccluders_.clear();
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  // The new references are taken before the old ones go, so a texture in both frames
  // never drops to zero in between.
  std::vector<ge::RefPtr<ge::Texture2D>> held(used.begin(), used.end());
  frameTextures_.swap(held);
  hasFrame_ = true;
  if (!immediate) {
    frameDrawn_ = false;
    targetHolds_ = false;
    frameBoxes_.clear();  // not measured for this frame
    frameOccluders_.clear();
    return;
  }
  // Nothing visible changed: the window keeps showing what it shows.
  if (kept && !changed) return;
  // A change over most of the frame costs no less drawn in part.
  uint64_t area = 0;
  for (const PixelRect& part : damage) area += static_cast<uint64_t>(part.w) * part.h;
  const bool small = kept && static_cast<double>(area) <= kWholeFrameShare * target.w * target.h;
  if (small) damagedPixels_ += area;
  if (!small || !DrawDamaged(frame_.commands(), &damage)) Draw(frame_.commands());
  frameDrawn_ = true;
  ++shown_;
  if (window_) Show(changed_, outW, outH);
}

SdlRenderer::Box SdlRenderer::BoundsOf(const ge::DrawCommand& cmd, float kx, float ky) const {
  Box b;
  const size_t n = cmd.vertices.size() - cmd.vertices.size() % 3;
  for (size_t i = 0; i < n; ++i) {
    const ge::Vec2 p = view_->designToFrame(cmd.vertices[i].position);
    const float x = p.x * kx, y = p.y * ky;
    if (!std::isfinite(x) || !std::isfinite(y)) return Box{};  // drawn as nothing
    if (b.empty) {
      b = Box{x, y, x, y, false};
    } else {
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  }
  return b;
}

SdlRenderer::PixelRect SdlRenderer::OccluderOf(const ge::DrawCommand& cmd, float kx, float ky) const {
  // The draw list's quads are bottom-left, bottom-right, top-right, bottom-left, top-right,
  // top-left (see DrawAsRectangle). One that stays upright on screen, at full opacity at
  // every corner, covers its rectangle with its picture's colours times its tint.
  if (cmd.vertices.size() != 6 || (cmd.texture && cmd.texture->getOpaqueRect().empty())) return {};
  for (const ge::DrawVertex& v : cmd.vertices)
    if (v.color.a != 255) return {};
  ge::Vec2 p[6];
  for (int i = 0; i < 6; ++i) {
    const ge::Vec2 f = view_->designToFrame(cmd.vertices[i].position);
    p[i] = ge::Vec2(f.x * kx, f.y * ky);
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return {};
  }
  constexpr float kEps = 1e-3f;
  auto same = [&](float a, float b) { return std::fabs(a - b) <= kEps; };
  const ge::Vec2 &bl = p[0], &br = p[1], &tr = p[2], &tl = p[5];
  if (!same(p[3].x, bl.x) || !same(p[3].y, bl.y) || !same(p[4].x, tr.x) || !same(p[4].y, tr.y)) return {};
  if (!same(bl.y, br.y) || !same(tl.y, tr.y) || !same(bl.x, tl.x) || !same(br.x, tr.x)) return {};
  float x0 = std::min(bl.x, br.x), x1 = std::max(bl.x, br.x);
  float y0 = std::min(bl.y, tl.y), y1 = std::max(bl.y, tl.y);
  // Sides of the opaque part that lie inside the quad, where the filter may blend in the
  // see-through texels beyond: a pixel more is left out there.
  bool cutLeft = false, cutRight = false, cutTop = false, cutBottom = false;
  if (cmd.texture) {
    const ge::Texture2D::TexelRect& o = cmd.texture->getOpaqueRect();
    const ge::DrawVertex &vbl = cmd.vertices[0], &vbr = cmd.vertices[1], &vtr = cmd.vertices[2],
                         &vtl = cmd.vertices[5];
    // u must run along x alone and v along y alone (not a picture turned in its atlas).
    if (!same(vbl.texCoord.x, vtl.texCoord.x) || !same(vbr.texCoord.x, vtr.texCoord.x) ||
        !same(vbl.texCoord.y, vbr.texCoord.y) || !same(vtl.texCoord.y, vtr.texCoord.y))
      return {};
    const float tw = static_cast<float>(cmd.texture->getPixelsWide());
    const float th = static_cast<float>(cmd.texture->getPixelsHigh());
    // The opaque texels, a texel in from each side that is not the picture's edge (the
    // filter reads a texel's neighbours; past the edge it repeats the edge's texels).
    const float ou0 = (o.x + (o.x > 0 ? 1 : 0)) / tw;
    const float ou1 = (o.x + o.w - (o.x + o.w < tw ? 1 : 0)) / tw;
    const float ov0 = (o.y + (o.y > 0 ? 1 : 0)) / th;
    const float ov1 = (o.y + o.h - (o.y + o.h < th ? 1 : 0)) / th;
    // Maps the run [t0, t1] of the picture, shown from screen place `a` (where it shows
    // ta) to `b` (tb), to the screen as [lo, hi]; false when the quad shows none of it. A
    // side is cut where the run ends inside what the quad shows.
    auto span = [](float ta, float tb, float a, float b, float t0, float t1, float& lo, float& hi,
                   bool& cutLo, bool& cutHi) {
      const float tmin = std::min(ta, tb), tmax = std::max(ta, tb);
      cutLo = cutHi = false;
      if (tmax - tmin < 1e-6f) {  // one texel's line stretched over the quad
        if (ta < t0 || ta > t1) return false;
        lo = std::min(a, b), hi = std::max(a, b);
        return true;
      }
      const bool cut0 = t0 > tmin, cut1 = t1 < tmax;
      const float s0 = cut0 ? t0 : tmin, s1 = cut1 ? t1 : tmax;
      if (s1 <= s0) return false;
      const float e0 = a + (s0 - ta) / (tb - ta) * (b - a), e1 = a + (s1 - ta) / (tb - ta) * (b - a);
      if (e0 <= e1) {
        lo = e0, hi = e1, cutLo = cut0, cutHi = cut1;
      } else {
        lo = e1, hi = e0, cutLo = cut1, cutHi = cut0;
      }
      return true;
    };
    if (!span(vbl.texCoord.x, vbr.texCoord.x, bl.x, br.x, ou0, ou1, x0, x1, cutLeft, cutRight)) return {};
    if (!span(vbl.texCoord.y, vtl.texCoord.y, bl.y, tl.y, ov0, ov1, y0, y1, cutTop, cutBottom)) return {};
  }
  // The pixels wholly inside, less one where a side is cut inside the picture (a copy of a
  // rectangle rounds its edges by up to half a pixel, and samples the picture as shifted).
  const int px0 = static_cast<int>(std::ceil(x0)) + (cutLeft ? 1 : 0);
  const int px1 = static_cast<int>(std::floor(x1)) - (cutRight ? 1 : 0);
  const int py0 = static_cast<int>(std::ceil(y0)) + (cutTop ? 1 : 0);
  const int py1 = static_cast<int>(std::floor(y1)) - (cutBottom ? 1 : 0);
  if (px1 <= px0 || py1 <= py0 || static_cast<int64_t>(px1 - px0) * (py1 - py0) < kMinOccluderPixels)
    return {};
  return PixelRect{px0, py0, px1 - px0, py1 - py0};
}

namespace {

// What is left of `r` outside `hole`, as up to four rectangles added to `out`: the bands
// above and below the hole, and those beside it between them.
void Subtract(const SdlRenderer::PixelRect& r, const SdlRenderer::PixelRect& hole,
              std::vector<SdlRenderer::PixelRect>& out) {
  const int x0 = std::max(r.x, hole.x), y0 = std::max(r.y, hole.y);
  const int x1 = std::min(r.x + r.w, hole.x + hole.w), y1 = std::min(r.y + r.h, hole.y + hole.h);
  if (x1 <= x0 || y1 <= y0) {
    out.push_back(r);
    return;
  }
  if (y0 > r.y) out.push_back(SdlRenderer::PixelRect{r.x, r.y, r.w, y0 - r.y});
  if (y1 < r.y + r.h) out.push_back(SdlRenderer::PixelRect{r.x, y1, r.w, r.y + r.h - y1});
  if (x0 > r.x) out.push_back(SdlRenderer::PixelRect{r.x, y0, x0 - r.x, y1 - y0});
  if (x1 < r.x + r.w) out.push_back(SdlRenderer::PixelRect{x1, y0, r.x + r.w - x1, y1 - y0});
}

bool SameCommand(const ge::DrawCommand& a, const ge::DrawCommand& b) {
  return a.texture == b.texture && a.vertices.size() == b.vertices.size() &&
         (a.vertices.empty() ||
          std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(ge::DrawVertex)) == 0);
}

}  // namespace

bool SdlRenderer::Damage(const std::vector<ge::DrawCommand>& commands, const PixelRect& target,
                         std::vector<PixelRect>& damage) {
  const std::vector<ge::DrawCommand>& old = frame_.commands();
  changes_.clear();
  oldSame_.assign(old.size(), false);
  newSame_.assign(commands.size(), false);
  auto add = [&](const Box& b, bool inOld, size_t index) {
    if (b.empty) return;
    // A pixel the edge of a shape only touches is drawn again too.
    const int x0 = std::max(target.x, static_cast<int>(std::floor(b.x0)) - 1);
    const int y0 = std::max(target.y, static_cast<int>(std::floor(b.y0)) - 1);
    const int x1 = std::min(target.x + target.w, static_cast<int>(std::ceil(b.x1)) + 1);
    const int y1 = std::min(target.y + target.h, static_cast<int>(std::ceil(b.y1)) + 1);
    if (x1 > x0 && y1 > y0) changes_.push_back(Change{PixelRect{x0, y0, x1 - x0, y1 - y0}, inOld, index});
  };
  bool changed = false;
  // Most frames list the same nodes in the same order: compare them side by side.
  size_t i = 0;
  const size_t common = std::min(old.size(), commands.size());
  for (; i < common && old[i].node == commands[i].node; ++i) {
    if (SameCommand(old[i], commands[i])) {
      oldSame_[i] = newSame_[i] = true;
      continue;
    }
    changed = true;
    add(frameBoxes_[i], true, i);
    add(newBoxes_[i], false, i);
  }
  if (i < old.size() || i < commands.size()) {
    // The rest was added, removed or reordered: a node's n-th command is matched with the
    // same node's n-th one of the last frame. One that now comes before a command it used
    // to follow changed the order where they overlap, so its places count as changed too.
    changed = true;
    std::unordered_map<const void*, std::vector<size_t>> before;
    for (size_t k = i; k < old.size(); ++k) before[old[k].node].push_back(k);
    std::unordered_map<const void*, size_t> taken;
    std::vector<bool> matched(old.size(), false);
    size_t latest = 0;
    bool any = false;
    for (size_t j = i; j < commands.size(); ++j) {
      auto it = before.find(commands[j].node);
      const size_t nth = taken[commands[j].node]++;
      if (it == before.end() || nth >= it->second.size()) {
        add(newBoxes_[j], false, j);
        continue;
      }
      const size_t k = it->second[nth];
      matched[k] = true;
      if (!SameCommand(old[k], commands[j]) || (any && k < latest)) {
        add(frameBoxes_[k], true, k);
        add(newBoxes_[j], false, j);
      } else {
        oldSame_[k] = newSame_[j] = true;
      }
      if (!any || k > latest) latest = k;
      any = true;
    }
    for (size_t k = i; k < old.size(); ++k)
      if (!matched[k]) add(frameBoxes_[k], true, k);
  }
  if (!changed) return false;

  // What an occluder that stayed as it was covers in both frames shows its own pixels
  // whatever changed behind it. The commands that stayed keep their order (one that moved
  // before another is a change), so behind such an occluder a change of a command before
  // it, in the frame the change belongs to, changes no pixel: that part of its place is
  // left out. (The pixels behind it stay as the kept frame has them, which is right for
  // both frames.)
  auto hiders = [](const std::vector<PixelRect>& occluders, const std::vector<bool>& same,
                   std::vector<std::pair<size_t, PixelRect>>& out) {
    out.clear();
    for (size_t k = 0; k < occluders.size(); ++k)
      if (same[k] && occluders[k].w > 0) out.emplace_back(k, occluders[k]);
  };
  hiders(frameOccluders_, oldSame_, oldHiders_);
  hiders(newOccluders_, newSame_, newHiders_);
  for (const Change& c : changes_) {
    const auto& list = c.inOld ? oldHiders_ : newHiders_;
    pieces_.assign(1, c.place);
    // The occluders after the command, nearest the front first.
    for (auto h = list.rbegin(); h != list.rend() && h->first > c.index && !pieces_.empty(); ++h) {
      cut_.clear();
      for (const PixelRect& piece : pieces_) Subtract(piece, h->second, cut_);
      if (cut_.size() > kMostPiecesOfAChange) break;  // too ragged to be worth it: keep the pieces
      pieces_.swap(cut_);
    }
    damage.insert(damage.end(), pieces_.begin(), pieces_.end());
  }
  // With nothing left, only commands that draw nothing, or hidden ones, changed.
  if (damage.empty()) {
    ++hiddenFrames_;
    return false;
  }
  MergeParts(damage, software_ ? 1 : kMaxDamageParts);
  return true;
}

namespace {

SdlRenderer::PixelRect Union(const SdlRenderer::PixelRect& a, const SdlRenderer::PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return SdlRenderer::PixelRect{x0, y0, x1 - x0, y1 - y0};
}

int64_t Area(const SdlRenderer::PixelRect& r) {
  return static_cast<int64_t>(r.w) * r.h;
}

}  // namespace

// Up to eight changed rectangles a frame (SDL's software renderer keeps one, see Damage):
// the menu's spinning button and its piggy bank so redraw 26,000 pixels a frame instead of
// the 66,000 of one rectangle round both.
void SdlRenderer::MergeParts(std::vector<PixelRect>& parts, size_t most) {
  // Many small changes (a board of falling stars) are one part: what parts save there is
  // less than the sorting out costs.
  if (parts.size() > kMostPartsSortedOut || most <= 1) {
    if (parts.empty()) return;
    PixelRect all = parts[0];
    for (const PixelRect& r : parts) all = Union(all, r);
    parts.assign(1, all);
    return;
  }
  // Two parts become one wherever one drawing pass over both costs no more pixels than two
  // passes (each pass has its cost of its own, counted as kPartCost pixels); then, while
  // there are too many, the two whose joining adds the fewest pixels.
  for (;;) {
    size_t bestI = 0, bestJ = 0;
    int64_t bestExtra = 0;
    bool found = false;
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const int64_t extra = Area(Union(parts[i], parts[j])) - Area(parts[i]) - Area(parts[j]);
        if (!found || extra < bestExtra) {
          bestExtra = extra;
          bestI = i;
          bestJ = j;
          found = true;
        }
      }
    if (!found || (bestExtra > kPartCost && parts.size() <= most)) return;
    parts[bestI] = Union(parts[bestI], parts[bestJ]);
    parts[bestJ] = parts.back();
    parts.pop_back();
  }
}

namespace {

// Whether a command copies its picture one pixel to one pixel at whole-pixel places,
// which a clip cuts without changing what the pixels inside get.
bool PixelForPixel(const ge::DrawCommand& cmd, const SdlRenderer::Box& b) {
  if (cmd.vertices.size() != 6 || !cmd.texture) return false;
  float u0 = cmd.vertices[0].texCoord.x, u1 = u0, v0 = cmd.vertices[0].texCoord.y, v1 = v0;
  for (const ge::DrawVertex& v : cmd.vertices) {
    u0 = std::min(u0, v.texCoord.x);
    u1 = std::max(u1, v.texCoord.x);
    v0 = std::min(v0, v.texCoord.y);
    v1 = std::max(v1, v.texCoord.y);
  }
  const float sw = (u1 - u0) * static_cast<float>(cmd.texture->getPixelsWide());
  const float sh = (v1 - v0) * static_cast<float>(cmd.texture->getPixelsHigh());
  auto whole = [](float t) { return std::fabs(t - std::round(t)) < 1e-3f; };
  return std::fabs((b.x1 - b.x0) - sw) < 1e-3f && std::fabs((b.y1 - b.y0) - sh) < 1e-3f && whole(b.x0) &&
         whole(b.y0);
}

}  // namespace

void SdlRenderer::WholePicturesIn(const std::vector<ge::DrawCommand>& commands, const PixelRect& target,
                                  PixelRect& damage) const {
  // SDL's software renderer draws a picture as a scaled copy, and a copy cut by the clip
  // samples its picture a little differently from a whole one. So every picture the part
  // reaches is drawn whole: the part grows until it holds all of them.
  for (int round = 0; round < 16 && damage.w > 0 && damage.h > 0; ++round) {
    bool grew = false;
    for (size_t i = 0; i < newBoxes_.size(); ++i) {
      const Box& b = newBoxes_[i];
      if (b.empty || !commands[i].texture || PixelForPixel(commands[i], b)) continue;
      const float dx0 = static_cast<float>(damage.x), dy0 = static_cast<float>(damage.y);
      const float dx1 = static_cast<float>(damage.x + damage.w),
                  dy1 = static_cast<float>(damage.y + damage.h);
      if (b.x1 < dx0 || b.y1 < dy0 || b.x0 > dx1 || b.y0 > dy1) continue;      // does not reach it
      if (b.x0 >= dx0 && b.y0 >= dy0 && b.x1 <= dx1 && b.y1 <= dy1) continue;  // inside already
      const int x0 = std::max(target.x, std::min(damage.x, static_cast<int>(std::floor(b.x0)) - 1));
      const int y0 = std::max(target.y, std::min(damage.y, static_cast<int>(std::floor(b.y0)) - 1));
      const int x1 =
          std::min(target.x + target.w, std::max(damage.x + damage.w, static_cast<int>(std::ceil(b.x1)) + 1));
      const int y1 =
          std::min(target.y + target.h, std::max(damage.y + damage.h, static_cast<int>(std::ceil(b.y1)) + 1));
      const PixelRect grown{x0, y0, x1 - x0, y1 - y0};
      if (grown != damage) {
        damage = grown;
        grew = true;
      }
    }
    if (!grew) return;
  }
}

bool SdlRenderer::DrawDamaged(const std::vector<ge::DrawCommand>& commands,
                              const std::vector<PixelRect>* damage) {
  if (!frameTarget_ || !targets_) return false;
  int outW = 0, outH = 0;
  OutputSize(outW, outH);
  if (outW <= 0 || outH <= 0) return false;
  const PixelRect fr = FramePixels(outW, outH);
  ++drawn_;
  // Pictures of the kept frame stay uploaded, drawn again this time or not.
  for (const ge::RefPtr<ge::Texture2D>& t : frameTextures_) {
    auto it = textures_.find(t->getUniqueId());
    if (it != textures_.end()) it->second.lastUsed = drawn_;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (damage && !damage->empty()) {
    if (SDL_SetRenderTarget(renderer_, frameTarget_) != 0) return false;
    for (const PixelRect& part : *damage) DrawFrame(commands, PixelRect{0, 0, fr.w, fr.h}, &part);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  changed_.clear();
  if (damage && KeepsBackBuffer() &&
      (!BackdropDue(fr, outW, outH) || RemakeBackdropInBands(fr, outW, outH))) {
    // The back buffer still holds the rest of the picture: only the changed parts go in.
    SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeNearest);
    for (const PixelRect& part : *damage) {
      const SDL_Rect src{part.x, part.y, part.w, part.h};
      const SDL_Rect dst{fr.x + part.x, fr.y + part.y, part.w, part.h};
      SDL_RenderCopy(renderer_, frameTarget_, &src, &dst);
      changed_.push_back(PixelRect{dst.x, dst.y, dst.w, dst.h});
    }
  } else {
    Composite(fr, outW, outH);
  }
  SDL_RenderFlush(renderer_);
  DropUnusedTextures();
  ++partialDraws_;
  return true;
}

void SdlRenderer::Composite(const PixelRect& fr, int outW, int outH) {
  changed_.assign(1, PixelRect{0, 0, outW, outH});
  if (!(fr == PixelRect{0, 0, outW, outH})) DrawBackdrop(fr, outW, outH);
  // The frame goes in as it is, transparent pixels included, pixel for pixel (sampling
  // without filtering gives the same pixels at a fraction of the cost on a software GL).
  SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeNearest);
  SDL_Rect dst{fr.x, fr.y, fr.w, fr.h};
  SDL_RenderCopy(renderer_, frameTarget_, nullptr, &dst);
}

void SdlRenderer::DrawLastFrame() {
  Draw(frame_.commands());
  frameDrawn_ = true;
}

void SdlRenderer::Redisplay() {
  // The frame target still holds the frame: the window only needs putting together again.
  if (!partial_ || !targetHolds_ || !frameDrawn_ || !DrawDamaged(frame_.commands(), nullptr)) DrawLastFrame();
  if (!window_) return;
  int outW = 0, outH = 0;
  OutputSize(outW, outH);
  changed_.assign(1, PixelRect{0, 0, outW, outH});
  Show(changed_, outW, outH);
}

// [SECTION] Reading the pixels back; the frame's place in the output

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!hasFrame_) return false;
  if (!frameDrawn_ || !frameTarget_) DrawLastFrame();
  int outW = 0, outH = 0;
  OutputSize(outW, outH);
  const PixelRect fr = FramePixels(outW, outH);
  if (fr.w <= 0 || fr.h <= 0) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(fr.w) * fr.h * 4);
  int status = 0;
  if (frameTarget_) {
    // The frame target keeps the frame, shown or not.
    SDL_SetRenderTarget(renderer_, frameTarget_);
    status = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), fr.w * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
  } else {
    SDL_Rect area{fr.x, fr.y, fr.w, fr.h};
    status = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), fr.w * 4);
  }
  if (status != 0) {
    ge::logError("cannot read the frame back: %s", SDL_GetError());
    return false;
  }
  rgba.swap(pixels);
  width = fr.w;
  height = fr.h;
  return true;
}

bool SdlRenderer::ReadWindowPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!hasFrame_) return false;
  // A window's back buffer is undefined once shown, so its picture is put together again
  // (and not shown); the surface keeps what was drawn into it.
  if (window_ || !frameDrawn_) DrawLastFrame();
  int w = 0, h = 0;
  OutputSize(w, h);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    ge::logError("cannot read the window's picture back: %s", SDL_GetError());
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

SdlRenderer::PixelRect SdlRenderer::FramePixels(int outW, int outH) const {
  const ge::Size window = view_->getWindowSize();
  const ge::Rect& frame = view_->getFrameRect();
  // Window units to output pixels (more than one on a high-density screen).
  const float kx = window.width > 0 ? outW / window.width : 1.0f;
  const float ky = window.height > 0 ? outH / window.height : 1.0f;
  PixelRect r;
  r.x = static_cast<int>(std::lround(frame.minX() * kx));
  r.y = static_cast<int>(std::lround(frame.minY() * ky));
  r.w = std::min(outW, static_cast<int>(std::lround(frame.maxX() * kx))) - r.x;
  r.h = std::min(outH, static_cast<int>(std::lround(frame.maxY() * ky))) - r.y;
  if (r.w <= 0 || r.h <= 0) r = PixelRect{0, 0, outW, outH};
  return r;
}

// [SECTION] Drawing a whole frame

bool SdlRenderer::EnsureTexture(SDL_Texture*& slot, int width, int height, int access) {
  if (slot) {
    int w = 0, h = 0, a = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(slot, &format, &a, &w, &h) == 0 && w == width && h == height && a == access)
      return true;
    SDL_DestroyTexture(slot);
    slot = nullptr;
  }
  if (width <= 0 || height <= 0) return false;
  slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (!slot) {
    ge::logError("cannot make a %dx%d texture to draw into: %s", width, height, SDL_GetError());
    return false;
  }
  SDL_SetTextureScaleMode(slot, SDL_ScaleModeLinear);
  return true;
}

void SdlRenderer::Draw(const std::vector<ge::DrawCommand>& commands) {
  ++drawn_;
  int outW = 0, outH = 0;
  OutputSize(outW, outH);
  if (outW <= 0 || outH <= 0) return;
  const PixelRect fr = FramePixels(outW, outH);
  changed_.assign(1, PixelRect{0, 0, outW, outH});

  SDL_RenderSetClipRect(renderer_, nullptr);
  targetHolds_ = false;
  if (targets_ && EnsureTexture(frameTarget_, fr.w, fr.h, SDL_TEXTUREACCESS_TARGET) &&
      SDL_SetRenderTarget(renderer_, frameTarget_) == 0) {
    DrawFrame(commands, PixelRect{0, 0, fr.w, fr.h});
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    wholeSinceBackdrop_ = true;
    Composite(fr, outW, outH);
    // What the target now holds, and for which view: the next present may draw in part.
    targetHolds_ = &commands == &frame_.commands();
    keptTarget_ = PixelRect{0, 0, fr.w, fr.h};
    keptFrameSize_ = view_->getFrameSize();
    keptWindowSize_ = view_->getWindowSize();
    keptViewport_ = view_->getViewPortRect();
    keptFrameRect_ = view_->getFrameRect();
    keptClear_ = clear_;
  } else {
    // No texture to draw into: the frame goes straight to its place, and one dark colour
    // round it.
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
    frameTarget_ = nullptr;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 24, 20, 44, 255);
    SDL_RenderClear(renderer_);
    DrawFrame(commands, fr);
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  // The software renderer works through a queue; flush it so the surface holds the frame.
  SDL_RenderFlush(renderer_);
  DropUnusedTextures();
}

void SdlRenderer::DrawFrame(const std::vector<ge::DrawCommand>& commands, const PixelRect& at,
                            const PixelRect* only) {
  const ge::Size frame = view_->getFrameSize();
  // Frame units to pixels of the target.
  const float kx = frame.width > 0 ? at.w / frame.width : 1.0f;
  const float ky = frame.height > 0 ? at.h / frame.height : 1.0f;

  SDL_Rect area{at.x, at.y, at.w, at.h};
  if (only) {
    const SDL_Rect part{only->x, only->y, only->w, only->h};
    if (!SDL_IntersectRect(&part, &area, &area)) return;
  }
  // Only the commands that reach the part are drawn again, the same way as in a whole frame.
  const bool boxed = only && frameBoxes_.size() == commands.size();
  // With a GL, a picture without a see-through pixel, in full colour, is drawn over what
  // is there instead of blended with it (the same pixels, without reading the old ones).
  // The last such picture that covers the whole part hides the clear and everything drawn
  // before it there (a screen's background, drawn again by each window over the one
  // behind), so drawing starts with it. SDL's software blending of an opaque pixel is not
  // quite a copy, so it blends everything as ever.
  const bool opaqueCopies = !software_ && opaqueCopies_;
  bool covered = false;
  size_t first = 0;
  for (size_t c = 0; opaqueCopies && c < commands.size(); ++c) {
    if (commands[c].vertices.size() != 6 || !commands[c].texture) continue;
    Box b = frameBoxes_.size() == commands.size() ? frameBoxes_[c] : BoundsOf(commands[c], kx, ky);
    if (b.empty) continue;
    b.x0 += at.x, b.x1 += at.x, b.y0 += at.y, b.y1 += at.y;
    if (b.x0 <= area.x && b.y0 <= area.y && b.x1 >= area.x + area.w && b.y1 >= area.y + area.h &&
        OpaqueCopy(commands[c])) {
      covered = true;
      first = c;
    }
  }
  if (!covered) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderFillRect(renderer_, &area);
  }

  // Nothing leaves the view port: with the show-all policy the bars stay clear.
  const ge::Rect& vp = view_->getViewPortRect();
  SDL_Rect clip;
  clip.x = at.x + static_cast<int>(std::floor(vp.minX() * kx + 0.5f));
  clip.y = at.y + static_cast<int>(std::floor(vp.minY() * ky + 0.5f));
  clip.w = at.x + static_cast<int>(std::floor(vp.maxX() * kx + 0.5f)) - clip.x;
  clip.h = at.y + static_cast<int>(std::floor(vp.maxY() * ky + 0.5f)) - clip.y;
  SDL_Rect clipped;
  if (!SDL_IntersectRect(&clip, &area, &clipped)) return;
  SDL_RenderSetClipRect(renderer_, &clipped);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  // What an occluder in front hides within the part is not drawn.
  bool anyHidden = false;
  if (Occludes()) {
    const std::vector<Box>* boxes = &frameBoxes_;
    const std::vector<PixelRect>* occluders = &frameOccluders_;
    if (&commands != &frame_.commands() || frameBoxes_.size() != commands.size() ||
        frameOccluders_.size() != commands.size()) {
      drawBoxes_.resize(commands.size());
      drawOccluders_.resize(commands.size());
      for (size_t c = 0; c < commands.size(); ++c) {
        drawBoxes_[c] = BoundsOf(commands[c], kx, ky);
        drawOccluders_[c] = OccluderOf(commands[c], kx, ky);
      }
      boxes = &drawBoxes_;
      occluders = &drawOccluders_;
    }
    anyHidden = FindHidden(commands, *boxes, *occluders,
                           PixelRect{clipped.x - at.x, clipped.y - at.y, clipped.w, clipped.h});
  }

  std::vector<SDL_Vertex> vertices;
  for (size_t c = first; c < commands.size(); ++c) {
    const ge::DrawCommand& cmd = commands[c];
    size_t n = cmd.vertices.size() - cmd.vertices.size() % 3;
    if (n == 0) continue;
    if (boxed) {
      const Box& b = frameBoxes_[c];
      if (b.empty || b.x1 < clipped.x || b.y1 < clipped.y || b.x0 > clipped.x + clipped.w ||
          b.y0 > clipped.y + clipped.h)
        continue;
    }
    if (anyHidden && hidden_[c]) {
      ++skippedCommands_;
      continue;
    }
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    if (cmd.texture) {
      const Uploaded& up = UploadFor(cmd.texture);
      texture = up.texture;
      if (!texture) continue;
      opaque = opaqueCopies && up.opaque && UprightInFullColour(cmd);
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
      vertices[i].position = SDL_FPoint{at.x + p.x * kx, at.y + p.y * ky};
      vertices[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
      vertices[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
    }
    if (!finite) continue;
    if (texture && !software_)
      SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (n == 6 && DrawAsRectangle(vertices, texture, cmd.texture)) continue;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(n), nullptr, 0);
  }
}

bool SdlRenderer::FindHidden(const std::vector<ge::DrawCommand>& commands, const std::vector<Box>& boxes,
                             const std::vector<PixelRect>& occluders, const PixelRect& area) {
  hidden_.assign(commands.size(), false);
  drawHiders_.clear();
  bool any = false;
  // From the front back: each command against the occluders drawn after it.
  for (size_t c = commands.size(); c-- > 0;) {
    const Box& b = boxes[c];
    if (!b.empty && !drawHiders_.empty()) {
      // Its pixels in the part, with those its edges only touch.
      const int x0 = std::max(area.x, static_cast<int>(std::floor(b.x0)) - 1);
      const int y0 = std::max(area.y, static_cast<int>(std::floor(b.y0)) - 1);
      const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(b.x1)) + 1);
      const int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(b.y1)) + 1);
      if (x1 > x0 && y1 > y0)
        for (const auto& h : drawHiders_) {
          const PixelRect& o = h.second;
          if (x0 >= o.x && y0 >= o.y && x1 <= o.x + o.w && y1 <= o.y + o.h) {
            hidden_[c] = true;
            any = true;
            break;
          }
        }
    }
    if (occluders[c].w > 0 && drawHiders_.size() < kMostOccludersDrawn)
      drawHiders_.emplace_back(c, occluders[c]);
  }
  return any;
}

// [SECTION] The backdrop round the frame (and the test for an opaque copy)

bool SdlRenderer::RemakeBackdropInBands(const PixelRect& fr, int outW, int outH) {
  MakeBackdrop(fr, outW, outH);
  if (!backdrop_) return false;  // one colour round the frame: the whole picture again
  // The new backdrop goes in its bands beside the frame. They end on whole backdrop
  // pixels, a little inside the frame; the frame's own pixels go back over that edge.
  DrawBackdrop(fr, outW, outH, &changed_);
  const SDL_Rect frame{fr.x, fr.y, fr.w, fr.h};
  SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeNearest);
  for (const PixelRect& band : changed_) {
    const SDL_Rect b{band.x, band.y, band.w, band.h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&b, &frame, &inside)) continue;
    const SDL_Rect src{inside.x - fr.x, inside.y - fr.y, inside.w, inside.h};
    SDL_RenderCopy(renderer_, frameTarget_, &src, &inside);
  }
  return true;
}

bool SdlRenderer::BackdropDue(const PixelRect& fr, int outW, int outH) const {
  if (fr == PixelRect{0, 0, outW, outH}) return false;  // the frame fills the window
  const bool sameShape = backdrop_ && backdropFrame_ == fr && backdropOutW_ == outW && backdropOutH_ == outH;
  // Off screen every picture is looked at; a window remakes it a few times a second,
  // which a blur that soft cannot be told from every frame.
  const uint64_t every = wholeSinceBackdrop_ ? kBackdropEveryDraws : kBackdropEveryPartialDraws;
  return !sameShape || !window_ || drawn_ - backdropDrawn_ >= every;
}

bool SdlRenderer::OpaqueCopy(const ge::DrawCommand& cmd) {
  return cmd.texture && UprightInFullColour(cmd) && UploadFor(cmd.texture).opaque;
}

void SdlRenderer::DrawBackdrop(const PixelRect& fr, int outW, int outH, std::vector<PixelRect>* bands) {
  if (BackdropDue(fr, outW, outH)) MakeBackdrop(fr, outW, outH);
  if (!backdrop_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 24, 20, 44, 255);
    SDL_RenderClear(renderer_);
    return;
  }
  int w = 0, h = 0;
  SDL_QueryTexture(backdrop_, nullptr, nullptr, &w, &h);
  SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
  // Only what the frame leaves uncovered: the bands beside it (or above and below), on
  // whole backdrop pixels, at the same factor both ways (blown up, never stretched).
  const int k = backdropScale_;
  auto band = [&](int x0, int y0, int x1, int y1) {  // backdrop pixels, end exclusive
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w, x1), y1 = std::min(h, y1);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect dst{x0 * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k};
    SDL_RenderCopy(renderer_, backdrop_, &src, &dst);
    if (bands) bands->push_back(PixelRect{dst.x, dst.y, dst.w, dst.h});
  };
  const int left = (fr.x + k - 1) / k, right = (fr.x + fr.w) / k;
  const int top = (fr.y + k - 1) / k, bottom = (fr.y + fr.h) / k;
  band(0, 0, left, h);           // left of the frame
  band(right, 0, w, h);          // right of it
  band(left, 0, right, top);     // above it
  band(left, bottom, right, h);  // below it
}

void SdlRenderer::MakeBackdrop(const PixelRect& fr, int outW, int outH) {
  backdropDrawn_ = drawn_;
  wholeSinceBackdrop_ = false;
  backdropFrame_ = fr;
  backdropOutW_ = outW;
  backdropOutH_ = outH;
  ++backdrops_;
  // Shrink the frame by halves (each step averages 2 x 2 pixels) to a few dozen pixels.
  int scale = 1;
  SDL_Texture* source = frameTarget_;
  int sw = fr.w, sh = fr.h;
  size_t step = 0;
  SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
  // Each halving averages its 2 x 2 pixels through the filter.
  SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeLinear);
  while (std::max(sw, sh) > kBackdropDetail && std::min(sw, sh) >= 2) {
    if (steps_.size() <= step) steps_.push_back(nullptr);
    const int nw = sw / 2, nh = sh / 2;
    if (!EnsureTexture(steps_[step], nw, nh, SDL_TEXTUREACCESS_TARGET) ||
        SDL_SetRenderTarget(renderer_, steps_[step]) != 0)
      break;
    SDL_SetTextureBlendMode(steps_[step], SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, source, nullptr, nullptr);
    source = steps_[step];
    sw = nw;
    sh = nh;
    scale *= 2;
    ++step;
  }
  SDL_SetRenderTarget(renderer_, source);
  small_.resize(static_cast<size_t>(sw) * sh * 4);
  const bool read =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, small_.data(), sw * 4) == 0;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!read) {
    ge::logError("cannot read the frame back for the backdrop: %s", SDL_GetError());
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    return;
  }

  // The backdrop covers the output at `scale` output pixels a pixel. Past each edge of
  // the frame it shows the band along that edge, mirrored (and mirrored back again
  // further out), so the frame's art runs on without a seam while what the middle of the
  // frame shows (buttons, texts) does not come back beside it.
  const int bw = (outW + scale - 1) / scale, bh = (outH + scale - 1) / scale;
  const float ux = static_cast<float>(sw) / fr.w, uy = static_cast<float>(sh) / fr.h;
  auto fold = [](int i, int n) {
    const int band = std::max(1, static_cast<int>(n * kEdgeBand));
    if (i >= 0 && i < n) return i;
    const int out = i < 0 ? -1 - i : i - n;  // 0 right beside the edge
    const int period = 2 * band;
    int m = out % period;
    if (m >= band) m = period - 1 - m;
    return i < 0 ? m : n - 1 - m;
  };
  wide_.resize(static_cast<size_t>(bw) * bh * 4);
  for (int by = 0; by < bh; ++by) {
    const int v = fold(static_cast<int>(std::floor(((by + 0.5f) * scale - fr.y) * uy)), sh);
    for (int bx = 0; bx < bw; ++bx) {
      const int u = fold(static_cast<int>(std::floor(((bx + 0.5f) * scale - fr.x) * ux)), sw);
      const uint8_t* s = &small_[(static_cast<size_t>(v) * sw + u) * 4];
      uint8_t* d = &wide_[(static_cast<size_t>(by) * bw + bx) * 4];
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }

  // Three box blurs each way come close to a Gaussian one.
  const int radius =
      std::max(1, static_cast<int>(std::lround(fr.h / static_cast<float>(scale) / kBlurShare)));
  blurred_.resize(wide_.size());
  auto boxPass = [&](const std::vector<uint8_t>& in, std::vector<uint8_t>& out, bool horizontal) {
    const int lines = horizontal ? bh : bw, length = horizontal ? bw : bh;
    const size_t stride = horizontal ? 4 : static_cast<size_t>(bw) * 4;
    const int span = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
      const size_t base = horizontal ? static_cast<size_t>(line) * bw * 4 : static_cast<size_t>(line) * 4;
      auto at = [&](int i) { return &in[base + static_cast<size_t>(std::clamp(i, 0, length - 1)) * stride]; };
      int sum[3] = {0, 0, 0};
      for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += at(i)[c];
      for (int i = 0; i < length; ++i) {
        uint8_t* d = &out[base + static_cast<size_t>(i) * stride];
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / span);
        d[3] = 255;
        const uint8_t* add = at(i + radius + 1);
        const uint8_t* drop = at(i - radius);
        for (int c = 0; c < 3; ++c) sum[c] += add[c] - drop[c];
      }
    }
  };
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(wide_, blurred_, true);
    boxPass(blurred_, wide_, false);
  }

  // Dimmed, more so further from the frame, so the frame stands out and the eye stays on it.
  const float far = static_cast<float>(std::max({fr.x, fr.y, outW - fr.x - fr.w, outH - fr.y - fr.h, 1}));
  for (int by = 0; by < bh; ++by) {
    const float py = (by + 0.5f) * scale;
    const float dy = std::max({0.0f, fr.y - py, py - (fr.y + fr.h)});
    for (int bx = 0; bx < bw; ++bx) {
      const float px = (bx + 0.5f) * scale;
      const float dx = std::max({0.0f, fr.x - px, px - (fr.x + fr.w)});
      const float t = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / far);
      const float keep = kBackdropNear + (kBackdropFar - kBackdropNear) * t;
      uint8_t* d = &wide_[(static_cast<size_t>(by) * bw + bx) * 4];
      for (int c = 0; c < 3; ++c) {
        // Bright parts (a white dialog reaching the edge) are held down further, so
        // nothing beside the frame outshines what is on it.
        float v = d[c] * keep;
        if (v > kBackdropKnee) v = kBackdropKnee + (v - kBackdropKnee) * 0.5f;
        d[c] = static_cast<uint8_t>(v + 0.5f);
      }
    }
  }

  if (!EnsureTexture(backdrop_, bw, bh, SDL_TEXTUREACCESS_STREAMING)) return;
  scratch_.resize(wide_.size());
  SDL_ConvertPixels(bw, bh, SDL_PIXELFORMAT_RGBA32, wide_.data(), bw * 4, SDL_PIXELFORMAT_ARGB8888,
                    scratch_.data(), bw * 4);
  SDL_UpdateTexture(backdrop_, nullptr, scratch_.data(), bw * 4);
  backdropScale_ = scale;
}

// [SECTION] Upright quads as rectangle copies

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

  // The pixels whose centres the quad covers, as the geometry renderer would fill them:
  // edges rounded to the nearest pixel boundary. (SDL's software copy cuts a fractional
  // rectangle short, which left the last column of a frame scaled by a fraction empty.)
  const float left = std::min(bl.position.x, br.position.x), right = std::max(bl.position.x, br.position.x);
  const float top = std::min(bl.position.y, tl.position.y), bottom = std::max(bl.position.y, tl.position.y);
  SDL_FRect dst;
  dst.x = std::round(left);
  dst.y = std::round(top);
  dst.w = std::round(right) - dst.x;
  dst.h = std::round(bottom) - dst.y;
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

// [SECTION] Uploads and the texture cache

namespace {

// Rows of `px` (RGBA8, w pixels a row) from `y0` to `y1` as SDL's ARGB8888 pixels (one
// 32-bit word a pixel), converted in one pass. Fully transparent pixels take the colour of
// an opaque neighbour on the way: they still show nothing, but a filtered (scaled) draw
// that blends them with their neighbours no longer pulls a dark fringe into the edges of a
// shape. Only transparent pixels change and only opaque ones are read for them, so this
// gives what a pass over a copy of the whole picture would.
void UploadRows(const std::vector<uint8_t>& px, int w, int h, int y0, int y1, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(w) * (y1 - y0));
  auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
  const int dx[] = {-1, 1, 0, 0};
  const int dy[] = {0, 0, -1, 1};
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = at(x, y);
      const uint8_t* rgb = p;
      if (p[3] == 0) {
        for (int k = 0; k < 4; ++k) {
          const int nx = x + dx[k], ny = y + dy[k];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint8_t* q = at(nx, ny);
          if (q[3] == 0) continue;
          rgb = q;
          break;
        }
      }
      out[static_cast<size_t>(y - y0) * w + x] = static_cast<uint32_t>(p[3]) << 24 |
                                                 static_cast<uint32_t>(rgb[0]) << 16 |
                                                 static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
    }
}

// Pictures are converted and uploaded this many bytes of rows at a time, so an upload
// needs no second copy of a whole picture.
constexpr int kUploadStripBytes = 256 << 10;

}  // namespace

const SdlRenderer::Uploaded& SdlRenderer::UploadFor(ge::Texture2D* texture) {
  auto it = textures_.find(texture->getUniqueId());
  if (it != textures_.end()) {
    it->second.lastUsed = drawn_;
    return it->second;
  }
  Uploaded up;
  up.lastUsed = drawn_;
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  // A picture that let its pixels go decodes its file again here.
  const std::vector<uint8_t>& data = texture->getData();
  if (w > 0 && h > 0 && data.size() == static_cast<size_t>(w) * h * 4) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
      std::vector<uint32_t> strip;
      const int rows = std::max(1, kUploadStripBytes / (w * 4));
      for (int y = 0; y < h; y += rows) {
        const int end = std::min(h, y + rows);
        UploadRows(data, w, h, y, end, strip);
        const SDL_Rect part{0, y, w, end - y};
        SDL_UpdateTexture(t, &part, strip.data(), w * 4);
      }
      up.opaque = texture->isOpaque();
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      // Scaled pictures are smoothed; the off-screen frame at the design size maps one
      // picture pixel to one frame pixel either way.
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      up.texture = t;
      up.bytes = data.size();
      // The upload is then the only copy: it stays while the picture lives. A picture is let
      // go only here, once drawn: the pictures of windows loaded ahead (the menu builds its
      // dialogs before they open, 6.6 MiB such as the large panels and the reward's rays)
      // stay decoded until first shown, since decoding them then would cost the frame that
      // opens a dialog 4 to 9 ms a picture.
      if (ReleasesPictureCopies() && texture->releasePixels()) {
        up.keptForLife = true;
        up.lifetime = texture->getLifetime();
      } else {
        textureBytes_ += up.bytes;
      }
    } else {
      ge::logError("cannot upload a %dx%d picture (%s): %s", w, h,
                   texture->getPath().empty() ? "made in memory" : texture->getPath().c_str(),
                   SDL_GetError());
    }
  }
  return textures_.emplace(texture->getUniqueId(), std::move(up)).first->second;
}

void SdlRenderer::DropUploads() {
  for (auto& entry : textures_)
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
  textures_.clear();
  textureBytes_ = 0;
}

void SdlRenderer::DropUnusedTextures() {
  const bool overBudget = textureBytes_ > kTextureBudgetBytes;
  for (auto it = textures_.begin(); it != textures_.end();) {
    const Uploaded& up = it->second;
    // An upload kept for its picture's life goes with the picture; the others go when no
    // frame has used them for a while, or at once past the budget.
    const bool stale = up.keptForLife
                           ? up.lifetime.expired()
                           : drawn_ - up.lastUsed > kKeepUnusedDraws || (overBudget && up.lastUsed != drawn_);
    if (!stale) {
      ++it;
      continue;
    }
    if (up.texture) SDL_DestroyTexture(up.texture);
    if (!up.keptForLife) textureBytes_ -= up.bytes;
    it = textures_.erase(it);
  }
}
