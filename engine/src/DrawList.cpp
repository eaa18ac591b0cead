#include "engine/DrawList.h"

namespace ge {

void DrawList::clear() {
  used_ = 0;
}

const std::vector<DrawCommand>& DrawList::commands() const {
  // The commands of a longer frame before go now; the list shows this frame's alone.
  if (commands_.size() > used_) commands_.resize(used_);
  return commands_;
}

DrawCommand& DrawList::next(Texture2D* texture, const void* node) {
  if (used_ == commands_.size()) commands_.emplace_back();
  DrawCommand& cmd = commands_[used_++];
  // The next command's vertex storage is fetched for writing while this one is filled.
  if (used_ < commands_.size() && commands_[used_].vertices.capacity() > 0)
    __builtin_prefetch(commands_[used_].vertices.data(), 1);
  cmd.texture = texture;
  cmd.node = node;
  cmd.vertices.clear();
  return cmd;
}

std::vector<DrawVertex>& DrawList::addCommand(Texture2D* texture, const void* node) {
  return next(texture, node).vertices;
}

void DrawList::addQuad(Texture2D* texture, const AffineTransform& t, const Rect& local, const Rect& uv,
                       const Color4B& color, const void* node) {
  // Corners: bottom-left, bottom-right, top-right, top-left (texture v grows downwards).
  DrawVertex bl{t.apply({local.minX(), local.minY()}), {uv.minX(), uv.maxY()}, color};
  DrawVertex br{t.apply({local.maxX(), local.minY()}), {uv.maxX(), uv.maxY()}, color};
  DrawVertex tr{t.apply({local.maxX(), local.maxY()}), {uv.maxX(), uv.minY()}, color};
  DrawVertex tl{t.apply({local.minX(), local.maxY()}), {uv.minX(), uv.minY()}, color};
  addTriangles(texture, {bl, br, tr, bl, tr, tl}, node);
}

void DrawList::addTriangles(Texture2D* texture, std::vector<DrawVertex> vertices, const void* node) {
  next(texture, node).vertices.assign(vertices.begin(), vertices.end());
}

void DrawList::addTriangles(Texture2D* texture, std::initializer_list<DrawVertex> vertices,
                            const void* node) {
  next(texture, node).vertices.assign(vertices.begin(), vertices.end());
}

}  // namespace ge
