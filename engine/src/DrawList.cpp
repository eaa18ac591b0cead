/*
 * Collects draw commands and their vertices in two flat vectors. A command stores only the index
 * where its vertices start, so addCommand must run before those vertices are appended. commands()
 * turns the indices into pointer-and-length runs on the first read after a change, because growth
 * of the vertex vector may move its storage.
 */
#include "engine/DrawList.h"

namespace ge {

DrawList& DrawList::operator=(const DrawList& other) {
  if (this == &other) return *this;
  // Assigning keeps this list's storage where it is large enough.
  commands_ = other.commands_;
  vertices_ = other.vertices_;
  visitCounter_ = other.visitCounter_;
  // The copied runs still point into the other list's vertices, so the next read rebuilds them; an
  // empty list has none to rebuild.
  runsKnown_ = commands_.empty();
  return *this;
}

void DrawList::clear() {
  commands_.clear();
  vertices_.clear();
  runsKnown_ = true;
}

const std::vector<DrawCommand>& DrawList::commands() const {
  if (!runsKnown_) {
    const size_t n = commands_.size();
    for (size_t i = 0; i < n; ++i) {
      VertexRun& run = commands_[i].vertices;
      // A run ends where the next one starts: starts 0 and 6 with 9 vertices in all give sizes 6
      // and 3.
      const size_t end = i + 1 < n ? commands_[i + 1].vertices.first_ : vertices_.size();
      run.data_ = vertices_.data() + run.first_;
      run.size_ = end - run.first_;
    }
    runsKnown_ = true;
  }
  return commands_;
}

void DrawList::addCommand(Texture2D* texture, const void* node) {
  DrawCommand& cmd = commands_.emplace_back();
  cmd.texture = texture;
  cmd.node = node;
  cmd.vertices.first_ = vertices_.size();
  runsKnown_ = false;
}

void DrawList::append(std::initializer_list<DrawVertex> vertices) {
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  runsKnown_ = false;
}

void DrawList::addQuad(Texture2D* texture, const AffineTransform& t, const Rect& local, const Rect& uv,
                       const Color4B& color, const void* node) {
  // Corners: bottom-left, bottom-right, top-right, top-left (texture v grows downwards).
  DrawVertex bl{t.apply({local.minX(), local.minY()}), {uv.minX(), uv.maxY()}, color};
  DrawVertex br{t.apply({local.maxX(), local.minY()}), {uv.maxX(), uv.maxY()}, color};
  DrawVertex tr{t.apply({local.maxX(), local.maxY()}), {uv.maxX(), uv.minY()}, color};
  DrawVertex tl{t.apply({local.minX(), local.maxY()}), {uv.minX(), uv.minY()}, color};
  // Two triangles share the diagonal from bl to tr, so those two corners are stored twice.
  addTriangles(texture, {bl, br, tr, bl, tr, tl}, node);
}

void DrawList::addTriangles(Texture2D* texture, const std::vector<DrawVertex>& vertices, const void* node) {
  addCommand(texture, node);
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
}

void DrawList::addTriangles(Texture2D* texture, std::initializer_list<DrawVertex> vertices,
                            const void* node) {
  addCommand(texture, node);
  append(vertices);
}

}  // namespace ge
