// The SDL2 drawing back end: turns the engine's draw lists into pixels.
//
// The engine hands over a list of textured triangles in design space (y up) with their
// full transforms already applied. This back end maps them to the frame through the
// view's fit policy, clips them to the view port, and draws them with SDL's geometry
// renderer, modulated by each vertex's colour (tint and opacity) and blended with
// straight alpha, as the engine's textures and colours are.
//
// The frame is drawn into a texture of its own (the frame target), which is then put in
// its place in the window (GLView::getFrameRect). Where the window is larger than the
// frame, the rest is the backdrop: the frame's picture, shrunk, folded out mirror-wise
// past its edges, blurred and dimmed, scaled back up by the same factor in both
// directions. The frame's art so runs on beyond its edges, softly, and no bar is ever
// black. The backdrop is made again from the frame every few frames in a window, and
// for every picture drawn off screen.
//
// It draws into a window (an accelerated renderer where the machine has one) or, with
// no display at all, into an off-screen surface through SDL's software renderer; both
// read back the same pixels. Pictures are uploaded once per texture and kept while
// frames use them; the copies are keyed by the texture's unique id, which is never
// reused, so a freed texture's copy can never be mistaken for a new one.
//
// A window draws only what changed. Each present compares the new draw list with the
// last one, command by command (a node's command against the same node's in the last
// frame): when nothing differs nothing is drawn or shown at all; otherwise only the
// rectangles round the old and new places of what changed (a few, joined where one is
// cheaper than two) are cleared and drawn again in the frame target, which keeps the rest
// of the last frame, and the window is put together from it. A change over much of the
// frame, a new size or a new target draws the whole frame. The pixels are those a whole
// redraw gives.
//
// What an opaque picture hides is not drawn. A quad drawn upright at full opacity (every
// vertex's alpha 255) covers with opaque pixels the screen rectangle of its picture's
// opaque texels (Texture2D::getOpaqueRect; a plain coloured quad covers all of itself),
// whatever lies under it: an occluder. A change behind an occluder that stays as it was
// changes no pixel and is not drawn; a frame whose changes are all behind one shows
// nothing at all. When the occluder goes (a window closes), its own old place is the
// change, so all it hid is drawn again. Drawing, a command that lies wholly under an
// occluder in front of it is skipped. Only with a GL: SDL's software blending of an
// opaque pixel keeps the alpha beneath it, so there a picture's pixels are not quite
// independent of what it covers.
//
// With a software GL (Mesa's, on a machine without a graphics driver) the window's back
// buffer is kept too: only the changed rectangles are copied into it and from it to the
// screen, where a swap would have the processor copy the whole picture every frame. A
// graphics card swaps for next to nothing, and there the window swaps as ever.
//
// SDL stays inside desktop/: this header names SDL's types only as opaque structs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/DrawList.h"
#include "engine/GLView.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

class SdlRenderer : public ge::ViewBackend {
 public:
  // Where a draw command falls in the frame target (pixels, y down), as min/max corners.
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
  };

  // A rectangle of output pixels.
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!=(const PixelRect& o) const { return !(*this == o); }
  };

  // A renderer for a window: accelerated when the machine can, SDL's software renderer
  // otherwise. `view` maps design space to the window. Null with a message on failure.
  static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, ge::GLView* view,
                                                      std::string& error);
  // SDL's software renderer over an off-screen surface of width × height pixels. Needs
  // neither a display nor SDL_Init. Null with a message on failure.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height, ge::GLView* view,
                                                      std::string& error);

  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Keeps the frame and, for a window (or when not deferred), draws and shows it.
  void present(const ge::DrawList& list) override;
  // The last presented frame as RGBA, top row first, in output pixels: the frame alone,
  // which is what the game captures of its own screen.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  // The window's whole picture as last presented (the frame in its place and the backdrop
  // round it), as RGBA in output pixels: what a screenshot shows.
  bool ReadWindowPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // An off-screen renderer is deferred by default: frames are kept but only drawn when
  // somebody reads the pixels, so a headless run costs nothing to draw until it takes a
  // screenshot. Not deferred, every present draws at once (what a window does).
  void SetDeferred(bool deferred) { deferred_ = deferred; }
  bool IsDeferred() const { return deferred_; }
  // Draws the last presented frame now, whole (into the window's back buffer or the surface).
  void DrawLastFrame();
  // Whether presents redraw only what changed (the default for a window, and for an
  // off-screen renderer that is not deferred); off, every present draws the whole frame.
  void SetPartialRedraw(bool on) { partial_ = on; }
  // Presents that showed something (a window's picture put together and shown, or the
  // off-screen frame drawn), and of those the ones that drew only a part of the frame.
  uint64_t ShownFrames() const { return shown_; }
  uint64_t PartialFrames() const { return partialDraws_; }
  // Pixels of the frame target drawn again by the partial draws, all told.
  uint64_t DamagedPixels() const { return damagedPixels_; }
  // The frame target's pixels were lost (the driver reset its targets): draw whole next time.
  void Invalidate() { targetHolds_ = false; }
  // Shows the last frame again (a window that was uncovered while the game is paused).
  void Redisplay();
  // Whether the window's picture is kept in its back buffer and only the changed
  // rectangle is copied to the screen (a software GL that can copy part of its back
  // buffer), instead of the whole picture put together and swapped in each frame.
  bool KeepsBackBuffer() const { return copySubBuffer_ != nullptr; }
  // Pixels put on the screen, all told (the window's whole picture for a swap).
  uint64_t ShownPixels() const { return shownPixels_; }
  // Whether a GL draws upright, full-colour quads of opaque pictures as copies instead of
  // blending them (on by default; the pixels are the same either way).
  void SetOpaqueCopies(bool on) { opaqueCopies_ = on; }

  // Whether what opaque pictures hide is left undrawn (see above; on by default, and only
  // ever with a GL). Off, every command is drawn and every change counts.
  void SetOcclusion(bool on) { occlusion_ = on; }
  bool Occludes() const { return occlusion_ && !software_; }
  // Presents whose changes all lay behind an occluder, so nothing was drawn or shown; and
  // the draw commands left out of drawing because an occluder in front of them hid them.
  uint64_t HiddenChangeFrames() const { return hiddenFrames_; }
  uint64_t SkippedCommands() const { return skippedCommands_; }

  // The colour of the frame where nothing is drawn; opaque black by default, as a phone's
  // screen is. Transparent is allowed (tests check what was drawn and what not).
  void SetClearColor(const ge::Color4B& color) { clear_ = color; }
  // Off-screen only: a new surface of this size (the frame size changed).
  bool ResizeOffscreen(int width, int height, std::string& error);

  bool IsOffscreen() const { return surface_ != nullptr; }
  bool IsSoftware() const { return software_; }
  // The renderer SDL chose ("software", "opengl", ...).
  const std::string& RendererName() const { return rendererName_; }
  // Frames drawn into pixels (not frames presented), and pictures held on the SDL side.
  uint64_t DrawnFrames() const { return drawn_; }
  size_t CachedTextureCount() const { return textures_.size(); }
  // Whether a picture read from a file lets its pixels go once uploaded, so it is held only
  // once: the upload then lives as long as the picture, and a picture asked for its pixels
  // again (another renderer, a renderer made again) decodes its file again. On for a
  // window's renderer; off for an off-screen one, which is made again at each new size.
  void SetReleasePictureCopies(bool on) { releaseCopies_ = on ? 1 : 0; }
  bool ReleasesPictureCopies() const { return releaseCopies_ < 0 ? window_ != nullptr : releaseCopies_ != 0; }
  // Forgets every uploaded picture (the device lost its textures): each is uploaded again
  // when a frame next uses it, decoded again from its file where it let its pixels go.
  void DropUploads();
  // Whether the frame is drawn into a texture of its own and the backdrop made from it
  // (false only for a renderer without target textures, which fills round the frame with
  // one dark colour), and how many times the backdrop has been made.
  bool KeepsFrameTexture() const { return targets_; }
  uint64_t BackdropsMade() const { return backdrops_; }

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;  // null: the upload failed; not retried
    uint64_t lastUsed = 0;           // the draw that last used it
    size_t bytes = 0;
    bool opaque = false;  // no pixel of the picture lets anything through
    // The picture let its pixels go once uploaded: the upload is kept for as long as the
    // picture lives (its lifetime expires), whatever frames use it.
    bool keptForLife = false;
    std::weak_ptr<const void> lifetime;
  };

  SdlRenderer() = default;
  bool Setup(std::string& error);
  // Looks for a way to show part of the back buffer and keep the rest (see KeepsBackBuffer).
  void SetupBackBufferCopy();
  // Puts `shown` (output pixels, y down) of the back buffer on the screen: the whole
  // picture swapped in, or only that part copied when the back buffer is kept.
  void Show(const std::vector<PixelRect>& shown, int outW, int outH);
  void Draw(const std::vector<ge::DrawCommand>& commands);
  // Draws the parts `damage` of the frame target again (null: none) and puts the
  // window's picture together; false when there is no frame target to keep a frame in.
  bool DrawDamaged(const std::vector<ge::DrawCommand>& commands, const std::vector<PixelRect>* damage);
  // Puts the window together from the kept frame target: the backdrop, then the frame.
  void Composite(const PixelRect& fr, int outW, int outH);
  // Whether the backdrop is to be made again in this draw.
  bool BackdropDue(const PixelRect& fr, int outW, int outH) const;
  Box BoundsOf(const ge::DrawCommand& cmd, float kx, float ky) const;
  // The frame target pixels `cmd` covers with opaque pixels whatever lies under it (frame
  // units to pixels by kx, ky), or an empty rectangle when it is no occluder.
  PixelRect OccluderOf(const ge::DrawCommand& cmd, float kx, float ky) const;
  // Marks in hidden_ the commands whose part within `area` (frame target pixels) lies
  // wholly under an occluder drawn after them; false when none is.
  bool FindHidden(const std::vector<ge::DrawCommand>& commands, const std::vector<Box>& boxes,
                  const std::vector<PixelRect>& occluders, const PixelRect& area);
  // What differs between the kept frame and `commands`, in frame target pixels; false
  // when nothing does.
  // The changed places come as a few rectangles (see MergeParts).
  bool Damage(const std::vector<ge::DrawCommand>& commands, const PixelRect& target,
              std::vector<PixelRect>& damage);
  // Joins rectangles that cost less drawn as one, and then the closest ones, until at most
  // `most` are left.
  static void MergeParts(std::vector<PixelRect>& parts, size_t most);
  void WholePicturesIn(const std::vector<ge::DrawCommand>& commands, const PixelRect& target,
                       PixelRect& damage) const;
  // Draws the frame's commands with the frame's top-left at (x, y) of the current target,
  // `w` x `h` pixels.
  // With `only`, just that part is cleared and drawn (the commands that reach it).
  void DrawFrame(const std::vector<ge::DrawCommand>& commands, const PixelRect& at,
                 const PixelRect* only = nullptr);
  // Where the frame lies in the output.
  PixelRect FramePixels(int outW, int outH) const;
  // A texture of exactly this size and access in `slot` (made again when it differs).
  bool EnsureTexture(SDL_Texture*& slot, int width, int height, int access);
  // Draws the backdrop round the frame, making it first when it is due; the bands drawn
  // go to `bands` when given.
  void DrawBackdrop(const PixelRect& frame, int outW, int outH, std::vector<PixelRect>* bands = nullptr);
  // For a kept back buffer, when the backdrop is due: makes it again and draws it in its
  // bands only, which go to the changed parts; false when the whole picture must be put
  // together instead.
  bool RemakeBackdropInBands(const PixelRect& frame, int outW, int outH);
  void MakeBackdrop(const PixelRect& frame, int outW, int outH);
  void DropTargets();
  // Draws an upright one-colour quad as a rectangle copy or fill; false when it is not one.
  bool DrawAsRectangle(const std::vector<SDL_Vertex>& quad, SDL_Texture* texture,
                       const ge::Texture2D* picture);
  // The picture's upload (made now if it is not yet; its texture null when that failed).
  const Uploaded& UploadFor(ge::Texture2D* texture);
  // Whether `cmd` is an upright, full-colour quad of an opaque picture: drawn over what is
  // there, it leaves exactly the pixels blending it would.
  bool OpaqueCopy(const ge::DrawCommand& cmd);
  void DropUnusedTextures();
  void OutputSize(int& width, int& height) const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the off-screen target (owned), or null for a window
  SDL_Window* window_ = nullptr;    // not owned
  ge::RefPtr<ge::GLView> view_;
  std::string rendererName_;
  bool software_ = false;
  bool deferred_ = false;
  ge::Color4B clear_{0, 0, 0, 255};

  // The last presented frame; the textures it uses are held so it can be drawn later.
  ge::DrawList frame_;
  std::vector<ge::RefPtr<ge::Texture2D>> frameTextures_;
  bool hasFrame_ = false;
  bool frameDrawn_ = false;  // the surface or back buffer holds frame_
  // Partial redraw: the frame target holds `frame_` drawn whole or in parts, for this
  // view (frame size, view port, window, clear colour); the boxes of its commands.
  bool partial_ = true;
  bool opaqueCopies_ = true;
  bool targetHolds_ = false;
  ge::Size keptFrameSize_, keptWindowSize_;
  ge::Rect keptViewport_, keptFrameRect_;
  ge::Color4B keptClear_;
  PixelRect keptTarget_;
  std::vector<Box> frameBoxes_;
  std::vector<Box> newBoxes_;
  // The occluder rectangle of each command of the kept frame and of the new one (empty
  // for most), alongside their boxes.
  bool occlusion_ = true;
  std::vector<PixelRect> frameOccluders_;
  std::vector<PixelRect> newOccluders_;
  // Damage's working lists: each changed place with the frame and command it belongs to,
  // the commands that stayed as they were in either frame, the occluders among them.
  struct Change {
    PixelRect place;
    bool inOld = false;
    size_t index = 0;
  };
  std::vector<Change> changes_;
  std::vector<bool> oldSame_, newSame_;
  std::vector<std::pair<size_t, PixelRect>> oldHiders_, newHiders_;
  std::vector<PixelRect> pieces_, cut_;
  // DrawFrame's: which commands are hidden, and boxes and occluders worked out for a frame
  // that has none kept.
  std::vector<bool> hidden_;
  std::vector<Box> drawBoxes_;
  std::vector<PixelRect> drawOccluders_;
  std::vector<std::pair<size_t, PixelRect>> drawHiders_;
  uint64_t hiddenFrames_ = 0, skippedCommands_ = 0;
  uint64_t shown_ = 0, partialDraws_ = 0, damagedPixels_ = 0, shownPixels_ = 0;
  // The parts of the frame target this present draws again, and the parts of the window
  // the last draw changed (output pixels), for Show.
  std::vector<PixelRect> damage_;
  std::vector<PixelRect> changed_;

  // GLX's copy of part of the back buffer to the window, and what it needs; null when the
  // window swaps whole pictures.
  using CopySubBufferFn = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  using CurrentDisplayFn = void* (*)();
  using CurrentDrawableFn = unsigned long (*)();
  CopySubBufferFn copySubBuffer_ = nullptr;
  CurrentDisplayFn currentDisplay_ = nullptr;
  CurrentDrawableFn currentDrawable_ = nullptr;
  // The output size the back buffer was last made for (at the swap after a new size).
  int backW_ = 0, backH_ = 0;

  // The frame target, the halving steps the backdrop is shrunk through, and the backdrop.
  bool targets_ = false;  // the renderer can draw into textures
  SDL_Texture* frameTarget_ = nullptr;
  std::vector<SDL_Texture*> steps_;
  SDL_Texture* backdrop_ = nullptr;
  int backdropScale_ = 1;    // output pixels per backdrop pixel, both ways
  PixelRect backdropFrame_;  // the frame the backdrop was made for
  int backdropOutW_ = 0, backdropOutH_ = 0;
  uint64_t backdropDrawn_ = 0;      // the draw it was made in
  bool wholeSinceBackdrop_ = true;  // a whole frame was drawn since it was made
  uint64_t backdrops_ = 0;
  std::vector<uint8_t> small_, wide_, blurred_;

  std::unordered_map<uint64_t, Uploaded> textures_;
  size_t textureBytes_ = 0;  // uploads that may be dropped (not kept for their picture's life)
  int releaseCopies_ = -1;   // -1: as the kind of renderer decides
  uint64_t drawn_ = 0;
  std::vector<uint8_t> scratch_;
};
