/*
 * Value-type vectors in two and three dimensions, with the operators, products and blends that the
 * noise, painting and mesh code is written in. Everything is inline and keeps no state.
 */
#pragma once
// Small vector algebra for building meshes.

#include <cmath>

struct Vec2 {
    float x = 0; // units
    float y = 0; // units
};

struct Vec3 {
    float x = 0; // units
    float y = 0; // units
    float z = 0; // units
};

inline constexpr float PI = 3.14159265358979f;

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float k) {
    return {a.x * k, a.y * k};
}
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(Vec2 a) {
    return std::sqrt(dot(a, a));
}
// A zero vector comes back as zero instead of dividing by its length, so a caller can test
// length() == 0 for "no direction".
inline Vec2 normalize(Vec2 a) {
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec2{0, 0};
}
inline Vec2 lerp(Vec2 a, Vec2 b, float k) {
    return a + (b - a) * k;
}

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(Vec3 a) {
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{0, 0, 0};
}
inline Vec3 lerp(Vec3 a, Vec3 b, float k) {
    return a + (b - a) * k;
}

inline float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Eases from 0 at e0 to 1 at e1 and is level at both ends. The edges must differ, as their
// difference is the divisor. From 0.45 to 0.85, v = 0.65 gives t = 0.5 and the result 0.5.
inline float smoothstep(float e0, float e1, float v) {
    float t = clampf((v - e0) / (e1 - e0), 0, 1);
    return t * t * (3 - 2 * t);
}
inline float mixf(float a, float b, float k) {
    return a + (b - a) * k;
}

// Turns p about the vertical axis by `angle` radians (counter-clockwise seen from above).
inline Vec3 rotateY(Vec3 p, float angle) {
    // A quarter turn takes (1, 0, 0) to (0, 0, -1).
    float c = std::cos(angle), s = std::sin(angle);
    return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}
