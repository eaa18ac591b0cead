// Plain geometry and colour values shared by the whole engine layer.
#pragma once

#include <cmath>
#include <cstdint>

namespace ge {

// Arithmetic works component by component and returns a new value; only += changes the vector
// itself.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  // Exact float comparison with no tolerance: results that differ only by rounding are unequal,
  // and a NaN component makes a vector unequal even to itself.
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
};

// The min and max edges are in order only while the size is not negative. The y direction is the
// user's: in texture pixels, minY is the top edge.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  float minX() const { return origin.x; }
  float maxX() const { return origin.x + size.width; }
  float minY() const { return origin.y; }
  float maxY() const { return origin.y + size.height; }
  // Edges are inside, as a touch exactly on a widget's border belongs to it.
  bool containsPoint(const Vec2& p) const {
    // Rect(10, 0, 20, 5) holds x from 10 to 30 inclusive, so a neighbour starting at 30 shares
    // that edge. A zero size still holds its origin; a negative one holds nothing.
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }
  // Only declared here, since the type is still incomplete inside its own body; the definitions
  // must stand outside it.
  static const Color3B WHITE;
  static const Color3B BLACK;
};

// The default is opaque white.
struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The defaults form the identity. With a = d = 2 and tx = 10, the point (3, 4) maps to (16, 8).
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static AffineTransform identity() { return {}; }
  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this applied after `inner`: result(p) = this(inner(p)).
  AffineTransform concat(const AffineTransform& inner) const;
  // Mathematically, an inverse exists only when a*d - b*c is not 0, which a scale of 0 on either
  // axis breaks.
  AffineTransform inverse() const;
};

}  // namespace ge
