#include "engine/DrawList.h"

namespace ge {

void DrawList::addQuad(Texture2D* texture, const AffineTransform& t, const Rect& local, const Rect& uv,
                       const Color4B& color, const void* node) {
  DrawCommand cmd;
  cmd.texture = texture;
  cmd.node = node;
  // Corners: bottom-left, bottom-right, top-right, top-left (texture v grows downwards).
  DrawVertex bl{t.apply({local.minX(), local.minY()}), {uv.minX(), uv.maxY()}, color};
  DrawVertex br{t.apply({local.maxX(), local.minY()}), {uv.maxX(), uv.maxY()}, color};
  DrawVertex tr{t.apply({local.maxX(), local.maxY()}), {uv.maxX(), uv.minY()}, color};
  DrawVertex tl{t.apply({local.minX(), local.maxY()}), {uv.minX(), uv.minY()}, color};
  cmd.vertices = {bl, br, tr, bl, tr, tl};
  commands_.push_back(std::move(cmd));
}

void DrawList::addTriangles(Texture2D* texture, std::vector<DrawVertex> vertices, const void* node) {
  DrawCommand cmd;
  cmd.texture = texture;
  cmd.node = node;
  cmd.vertices = std::move(vertices);
  commands_.push_back(std::move(cmd));
}

}  // namespace ge
