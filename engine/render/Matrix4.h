#pragma once
// A 4×4 matrix, column-major as GL reads it (m[col * 4 + row]). The world is left-handed (+Z forward),
// and so is GL's clip space, so no axis is mirrored on the way to the screen.
#include <cmath>
#include <span>

#include "engine/Math.h"

namespace engine::render {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const {
        Matrix4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vector3 MultiplyPoint(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // Translation * rotation * scale.
    static Matrix4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        Matrix4 r;
        Vector3 cx = q * Vector3{s.x, 0, 0}, cy = q * Vector3{0, s.y, 0}, cz = q * Vector3{0, 0, s.z};
        r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z, r.m[3] = 0;
        r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z, r.m[7] = 0;
        r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z, r.m[11] = 0;
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
        return r;
    }
    // The inverse of a camera's unscaled pose: world to view space (+Z ahead of the camera).
    static Matrix4 View(Vector3 position, Quaternion rotation) {
        Quaternion inv = rotation.Inverse();
        Matrix4 r = TRS({}, inv, Vector3::One());
        Vector3 t = inv * (-position);
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
        return r;
    }
    // Left-handed perspective: view-space z in [near, far] maps to clip z/w in [-1, 1].
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        Matrix4 r;
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.m[10] = (farZ + nearZ) / (farZ - nearZ);
        r.m[11] = 1;
        r.m[14] = -2 * farZ * nearZ / (farZ - nearZ);
        r.m[15] = 0;
        return r;
    }
    // Left-handed orthographic: halfHeight world units above and below the view's centre.
    static Matrix4 Orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
        Matrix4 r;
        r.m[0] = 1 / (halfHeight * aspect);
        r.m[5] = 1 / halfHeight;
        r.m[10] = 2 / (farZ - nearZ);
        r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
    // Pixels with the origin at the top left, y down, onto clip space.
    static Matrix4 ScreenOrtho(float width, float height) {
        Matrix4 r;
        r.m[0] = 2 / width;
        r.m[5] = -2 / height;
        r.m[10] = -1;
        r.m[12] = -1;
        r.m[13] = 1;
        return r;
    }
};

// The six planes of a view-projection's clip volume, for sphere tests. A plane is (n, d) with
// n·p + d >= 0 inside.
struct Frustum {
    float planes[6][4];

    explicit Frustum(const Matrix4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = planes[i * 2 + sign];
                float s = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + s * vp.at(i, c);
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : std::span<float>(p, 4)) v /= len;
            }
    }
    bool SphereVisible(Vector3 c, float radius) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

}  // namespace engine::render
