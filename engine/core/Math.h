// Plain value types of 2D geometry and colour used across the engine.
//
// Design points, origin bottom-left, y up; angles in degrees, clockwise positive where a node's
// rotation is concerned. No dependencies beyond <cmath>.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }
inline float radToDeg(float r) { return r * 180.0f / kPi; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Exact comparison with no tolerance: values reached by different arithmetic may differ in the
  // last bit, and a NaN component makes a vector unequal even to itself.
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
  float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// A corner plus a size; the maximum edges are computed on each call, so moving `origin` moves the
// whole rectangle. A negative size is kept as given, which puts the maximum below the minimum.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  // Inclusive of all four edges.
  bool containsPoint(Vec2 p) const {
    // A point on an edge shared by two rectangles is inside both, and a zero-sized rectangle still
    // contains its origin.
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The defaults form the identity, which identity() returns through its empty braces. (a, b) is
  // where the x axis goes and (c, d) where the y axis goes.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

  // The translation is added last, so it is not scaled: a = d = 2 and tx = 5 take (3, 1) to (11,
  // 2).
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Axis-aligned box around the transformed rectangle.
  Rect apply(const Rect& r) const;
  // this applied after `first`: result(p) = this(first(p)).
  AffineTransform after(const AffineTransform& first) const;
  // Undoes this transform up to rounding. With a zero or non-finite determinant the result only
  // negates the translation.
  AffineTransform inverse() const;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
};

struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  Color4B toBytes() const {
    // Clamps first, because a result outside 0 to 255 would not fit the byte, then rounds to
    // nearest: 0.5 gives 127.5, which lround takes to 128.
    auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(r), q(g), q(b), q(a)};
  }
};

} // namespace eng
