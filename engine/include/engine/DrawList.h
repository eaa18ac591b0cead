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

// A command's triangles: a run of its list's vertices, valid while the list is unchanged.
class VertexRun {
 public:
  const DrawVertex* begin() const { return data_; }
  const DrawVertex* end() const { return data_ + size_; }
  const DrawVertex* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const DrawVertex& operator[](size_t i) const { return data_[i]; }

 private:
  friend class DrawList;
  const DrawVertex* data_ = nullptr;
  size_t size_ = 0;
  size_t first_ = 0;  // where the run starts in the list's vertices
};

struct DrawCommand {
  Texture2D* texture = nullptr;  // null: a plain coloured shape
  VertexRun vertices;            // triangles, three vertices each
  const void* node = nullptr;    // who drew it (tests, hit checks)
};

// The commands' vertices lie one after another in one array, so a frame of thousands of
// pictures writes one stretch of memory (and allocates nothing once it has run) instead
// of a block per picture.
class DrawList {
 public:
  DrawList() = default;
  DrawList(const DrawList& other) { *this = other; }
  DrawList& operator=(const DrawList& other);

  // A rectangle `local` of node space mapped by `transform`, textured by `uv` of `texture`.
  void addQuad(Texture2D* texture, const AffineTransform& transform, const Rect& local, const Rect& uv,
               const Color4B& color, const void* node);
  void addTriangles(Texture2D* texture, const std::vector<DrawVertex>& vertices, const void* node);
  void addTriangles(Texture2D* texture, std::initializer_list<DrawVertex> vertices, const void* node);
  // Starts a command with no triangles yet; append() adds them until the next command starts.
  void addCommand(Texture2D* texture, const void* node);
  void append(std::initializer_list<DrawVertex> vertices);
  const std::vector<DrawCommand>& commands() const;
  // Empties the list and keeps its storage, so a steady frame allocates nothing and writes
  // the same memory it wrote the frame before.
  void clear();

  // A counter the visit uses to stamp nodes in drawing order.
  unsigned nextVisitOrder() { return ++visitCounter_; }

 private:
  mutable std::vector<DrawCommand> commands_;
  std::vector<DrawVertex> vertices_;
  // Whether the commands' runs point into `vertices_` as it is now: they are worked out
  // when the commands are asked for, as the array may move while it grows.
  mutable bool runsKnown_ = true;
  unsigned visitCounter_ = 0;
};

}  // namespace ge
