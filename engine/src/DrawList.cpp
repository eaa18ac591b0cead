#include "engine/DrawList.h"

namespace ge {

void DrawList::clear() {
  for (DrawCommand& cmd : commands_) {
    cmd.vertices.clear();
    spare_.push_back(std::move(cmd.vertices));
  }
  commands_.clear();
}

DrawCommand& DrawList::next(Texture2D* texture, const void* node) {
  commands_.emplace_back();
  DrawCommand& cmd = commands_.back();
  cmd.texture = texture;
  cmd.node = node;
  if (!spare_.empty()) {
    cmd.vertices = std::move(spare_.back());
    spare_.pop_back();
  }
  return cmd;
}

void DrawList::addQuad(Texture2D* texture, const AffineTransform& t, const Rect& local, const Rect& uv,
                       const Color4B& color, const void* node) {
  DrawCommand& cmd = next(texture, node);
  // Corners: bottom-left, bottom-right, top-right, top-left (texture v grows downwards).
  DrawVertex bl{t.apply({local.minX(), local.minY()}), {uv.minX(), uv.maxY()}, color};
  DrawVertex br{t.apply({local.maxX(), local.minY()}), {uv.maxX(), uv.maxY()}, color};
  DrawVertex tr{t.apply({local.maxX(), local.maxY()}), {uv.maxX(), uv.minY()}, color};
  DrawVertex tl{t.apply({local.minX(), local.maxY()}), {uv.minX(), uv.minY()}, color};
  cmd.vertices.assign({bl, br, tr, bl, tr, tl});
}

void DrawList::addTriangles(Texture2D* texture, std::vector<DrawVertex> vertices, const void* node) {
  DrawCommand& cmd = next(texture, node);
  cmd.vertices = std::move(vertices);
}

}  // namespace ge
