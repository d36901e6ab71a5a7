#pragma once
// Small value types of the world: 2D and 3D vectors and the rotation family the game uses.
#include <cmath>

namespace engine {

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
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Component-wise product (scales).
    constexpr Vec3 Scaled(Vec3 s) const { return {x * s.x, y * s.y, z * s.z}; }
};

// A rotation of the family the game uses: first about z by `angleZ` degrees, then, when `halfTurnY`,
// a half turn about y (which mirrors x and z). The family is closed under composition and inverse.
struct Rotation {
    bool halfTurnY = false;
    float angleZ = 0;  // degrees

    static constexpr Rotation Identity() { return {}; }
    static constexpr Rotation AboutZ(float degrees) { return {false, degrees}; }
    static constexpr Rotation HalfTurnY() { return {true, 0}; }

    Vec3 Apply(Vec3 v) const {
        if (angleZ == 0) return halfTurnY ? Vec3{-v.x, v.y, -v.z} : v;  // most objects: no sine, no cosine
        const float r = angleZ * 3.14159265358979f / 180.0f;
        const float c = std::cos(r), s = std::sin(r);
        Vec3 out{c * v.x - s * v.y, s * v.x + c * v.y, v.z};
        if (halfTurnY) {
            out.x = -out.x;
            out.z = -out.z;
        }
        return out;
    }
    // this ∘ other: apply `other` first, then this.
    Rotation operator*(Rotation other) const {
        // Ry·Rz(a)·Ry·Rz(b) = Rz(-a)·Rz(b): a half turn about y turns z rotations backwards.
        if (other.halfTurnY) return {!halfTurnY, other.angleZ - angleZ};
        return {halfTurnY, angleZ + other.angleZ};
    }
    Rotation Inverse() const {
        if (halfTurnY) return {true, angleZ};  // (Ry·Rz(a))⁻¹ = Rz(-a)·Ry = Ry·Rz(a)
        return {false, -angleZ};
    }
    // The angle in the drawing plane, in degrees, as seen by the camera (mirroring reverses it).
    float PlaneAngle() const { return halfTurnY ? -angleZ : angleZ; }
    bool operator==(const Rotation&) const = default;
};

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
