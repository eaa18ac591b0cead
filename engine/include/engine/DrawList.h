// What a visit of the node tree produces: a flat list of textured triangles in design
// space, in drawing order. A renderer back end (a window, an off-screen surface, or a
// recorder in tests) turns the list into pixels.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/Types.h"

namespace ge {

class Texture2D;

struct DrawVertex {
  Vec2 position;  // design space, y up
  Vec2 texCoord;  // 0..1, v down the picture
  Color4B color;  // multiplied with the texture
};

struct DrawCommand {
  Texture2D* texture = nullptr;      // null: a plain coloured shape
  std::vector<DrawVertex> vertices;  // triangles, three vertices each
  const void* node = nullptr;        // who drew it (tests, hit checks)
};

class DrawList {
 public:
  // A rectangle `local` of node space mapped by `transform`, textured by `uv` of `texture`.
  void addQuad(Texture2D* texture, const AffineTransform& transform, const Rect& local, const Rect& uv,
               const Color4B& color, const void* node);
  void addTriangles(Texture2D* texture, std::vector<DrawVertex> vertices, const void* node);
  void addTriangles(Texture2D* texture, std::initializer_list<DrawVertex> vertices, const void* node);
  // Starts a command and hands back its (empty) vertex list for the caller to fill with
  // triangles; the list stays valid until the next command is added.
  std::vector<DrawVertex>& addCommand(Texture2D* texture, const void* node);
  const std::vector<DrawCommand>& commands() const;
  // Empties the list. The commands stay allocated, each with its vertex storage, so the
  // next frame's n-th command fills the n-th command's storage again: a steady frame
  // allocates nothing and writes the same memory it wrote the frame before.
  void clear();

  // A counter the visit uses to stamp nodes in drawing order.
  unsigned nextVisitOrder() { return ++visitCounter_; }

 private:
  DrawCommand& next(Texture2D* texture, const void* node);

  // The first `used_` are this frame's; the rest are last frame's, kept for their storage
  // until commands() is asked for and trims them.
  mutable std::vector<DrawCommand> commands_;
  size_t used_ = 0;
  unsigned visitCounter_ = 0;
};

}  // namespace ge
