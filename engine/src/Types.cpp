/*
 * Small value types: two colour constants and 2D affine transforms that can be chained and undone.
 */
#include "engine/Types.h"

namespace ge {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

// Applies in first, then this.
AffineTransform AffineTransform::concat(const AffineTransform& in) const {
  AffineTransform r;
  r.a = a * in.a + c * in.b;
  r.b = b * in.a + d * in.b;
  r.c = a * in.c + c * in.d;
  r.d = b * in.c + d * in.d;
  r.tx = a * in.tx + c * in.ty + tx;
  r.ty = b * in.tx + d * in.ty + ty;
  return r;
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  // A singular matrix, such as a scale of 0, has no inverse; the identity stands in for it.
  if (det == 0) return identity();
  float inv = 1.0f / det;
  AffineTransform r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

}  // namespace ge
