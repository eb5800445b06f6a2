// Small value types used everywhere: vectors, colours, rectangles and the 2D affine transform.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Provides the arithmetic for placing, tinting and measuring things in a mostly flat world. Points
// and scales carry a z, but the matrix works on x and y alone, so callers must handle z
// themselves. Angles are given in degrees and turned into radians only where a sine, cosine or
// arctangent is taken. A transform is built from translation, rotation and scale, chained by
// multiplication, and can be inverted or split back into rotation and scale.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  // z defaults to 0, so a scale written as Vec3(2, 2) flattens z; start from One() to keep it.
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: mirrors how 2D points widen
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// RGBA, each 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Multiplies channel by channel, as a tint does: white leaves a colour unchanged, Clear() wipes
  // it out. Nothing is clamped to 0..1.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner
  // All four edges count as inside, so a point on the border shared by two touching rectangles is
  // in both.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Axis-aligned box given by centre and half-size, as bounds queries return it.
struct Bounds {
  Vec3 center;
  Vec3 extents;
  // With center (5, 5, 0) and extents (2, 1, 0), Min is (3, 4, 0), Max is (7, 6, 0) and Size is
  // (4, 2, 0).
  constexpr Vec3 Min() const { return center - extents; }
  constexpr Vec3 Max() const { return center + extents; }
  constexpr Vec3 Size() const { return extents * 2.0f; }
};

// t is not clamped: Lerp(0, 10, 1.5) gives 15. Pass t through Clamp01 to stay between the ends.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// 2D affine transform: [a c tx; b d ty]. Points map as (a x + c y + tx, b x + d y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scales first, then rotates, then translates. With t (10, 0), 90 degrees and s (2, 1), the
  // point (1, 0) becomes (2, 0), then (0, 2), and ends at (10, 2), up to rounding.
  static Affine2D TRS(Vec2 t, float rotDeg, Vec2 s) {
    float r = rotDeg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right-hand transform applies first, so a parent goes on the left: parent * local. Swapping
  // the sides gives a different result.
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, so use it for directions and offsets, not for points.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  Affine2D Inverse() const {
    float det = Determinant();
    // A zero scale on either axis cannot be undone; the result is then the identity, not an error.
    if (det == 0) return {};
    float id = 1.0f / det;
    Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The translation is chosen so that (tx, ty) maps back to the origin. For scale 2 and tx 6,
    // r.a is 0.5 and r.tx is -3, so 8 maps back to 1.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
  float RotationDeg() const { return std::atan2(b, a) * kRad2Deg; }
  // The x scale is a length and so never negative; a mirror shows up in the sign of y. A scale of
  // (-2, 3) without rotation reads back as (2, -3), with RotationDeg reporting a half turn.
  Vec2 Scale() const {
    float sx = std::sqrt(a * a + b * b);
    return {sx, sx == 0 ? 0 : Determinant() / sx};
  }
};

}  // namespace engine
