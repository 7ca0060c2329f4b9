// Small value types shared by every layer: vectors, colours and angle helpers.
#pragma once

#include <cmath>

namespace hw {

// Plain float aggregates with componentwise arithmetic, plus free functions that blend, measure
// and turn them; the object transforms use degToRad for their angles. Nothing here keeps state.
// Equality compares floats exactly, so two values reached by different arithmetic can differ in
// the last bits.
struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec2 xy() const { return {x, y}; }
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

// t is not clamped: lerp(2, 6, 0.5) gives 4, and t = 1.5 gives 8, past b.
inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
inline float distance(Vec2 a, Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

constexpr float kPi = 3.14159265358979f;
inline float degToRad(float d) {
  return d * kPi / 180.f;
}

// Rotates p by deg degrees counter-clockwise (y up).
inline Vec2 rotate(Vec2 p, float deg) {
  // For p = (1, 0) and deg = 90, c is about 0 and s is 1, so the result is about (0, 1).
  float c = std::cos(degToRad(deg)), s = std::sin(degToRad(deg));
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace hw
