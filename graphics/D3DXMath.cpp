/*
 * Builds the matrices for the world, view and projection transforms, laid out for row vectors: a
 * point is multiplied from the left and a translation sits in the last row. Matrix_Multiply(a, b)
 * therefore applies a first and b second. The builders start from the identity or from zeros and
 * fill in the entries that differ. Angles are in radians, and no state is kept between calls.
 */
#include "graphics/D3DXMath.h"

#include <cmath>

namespace {

D3DXVECTOR3 Subtract(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero rather than becoming not-a-number.
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v)
{
    float length = std::sqrt(Dot(v, v));
    if (length == 0)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

D3DXMATRIX Zero() { return D3DXMATRIX{}; }

}  // namespace

D3DXVECTOR3 D3DX_Vector3(float x, float y, float z) { return {x, y, z}; }

D3DXMATRIX D3DX_MatrixIdentity() { return Matrix_Scaling(1, 1, 1); }

D3DXMATRIX Matrix_Scaling(float x, float y, float z)
{
    D3DXMATRIX m = Zero();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    m.m[3][3] = 1;
    return m;
}

D3DXMATRIX Matrix_Translation(float x, float y, float z)
{
    D3DXMATRIX m = D3DX_MatrixIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

D3DXMATRIX Matrix_RotationX(float angle)
{
    // A positive quarter turn takes +y to +z.
    float c = std::cos(angle), s = std::sin(angle);
    D3DXMATRIX m = D3DX_MatrixIdentity();
    m.m[1][1] = c;
    m.m[1][2] = s;
    m.m[2][1] = -s;
    m.m[2][2] = c;
    return m;
}

D3DXMATRIX Matrix_RotationY(float angle)
{
    // A positive quarter turn takes +z to +x, which is why the signs of s are the other way round
    // here.
    float c = std::cos(angle), s = std::sin(angle);
    D3DXMATRIX m = D3DX_MatrixIdentity();
    m.m[0][0] = c;
    m.m[0][2] = -s;
    m.m[2][0] = s;
    m.m[2][2] = c;
    return m;
}

D3DXMATRIX Matrix_RotationZ(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    D3DXMATRIX m = D3DX_MatrixIdentity();
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    return m;
}

D3DXMATRIX Matrix_RotationAxis(const D3DXVECTOR3& axis, float angle)
{
    // The formula is a pure rotation only for an axis of length 1. The axis (0, 0, 1) gives the
    // same matrix as Matrix_RotationZ.
    D3DXVECTOR3 v = Normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    D3DXMATRIX m = D3DX_MatrixIdentity();
    m.m[0][0] = t * v.x * v.x + c;
    m.m[1][0] = t * v.x * v.y - s * v.z;
    m.m[2][0] = t * v.x * v.z + s * v.y;
    m.m[0][1] = t * v.y * v.x + s * v.z;
    m.m[1][1] = t * v.y * v.y + c;
    m.m[2][1] = t * v.y * v.z - s * v.x;
    m.m[0][2] = t * v.z * v.x - s * v.y;
    m.m[1][2] = t * v.z * v.y + s * v.x;
    m.m[2][2] = t * v.z * v.z + c;
    return m;
}

D3DXMATRIX Matrix_Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    // Each entry is a running sum, so the result has to start from zeros.
    D3DXMATRIX r = Zero();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

D3DXMATRIX Matrix_LookAtLH(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up)
{
    D3DXVECTOR3 z = Normalize(Subtract(at, eye));
    // up need not be at right angles to the view, since y is rebuilt from z and x, but it must not
    // be parallel to it.
    D3DXVECTOR3 x = Normalize(Cross(up, z));
    D3DXVECTOR3 y = Cross(z, x);
    D3DXMATRIX m = D3DX_MatrixIdentity();
    const D3DXVECTOR3 axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        // Moves the eye to the origin of the view.
        m.m[3][c] = -Dot(axes[c], eye);
    }
    return m;
}

D3DXMATRIX Matrix_PerspectiveFovLH(float fovy, float aspect, float zn, float zf)
{
    float yScale = 1.0f / std::tan(fovy / 2), xScale = yScale / aspect;
    D3DXMATRIX m = Zero();
    m.m[0][0] = xScale;
    m.m[1][1] = yScale;
    // After the division by w, which is the view depth, zn maps to 0 and zf to 1: for 1 and 5 the
    // entries are 1.25 and -1.25. The two must differ.
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}

D3DXMATRIX Matrix_PerspectiveLH(float w, float h, float zn, float zf)
{
    D3DXMATRIX m = Zero();
    // w and h are the size of the view at distance zn, so a point there at x = w / 2 lands on 1.
    m.m[0][0] = 2 * zn / w;
    m.m[1][1] = 2 * zn / h;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1;
    m.m[3][2] = zn * zf / (zn - zf);
    return m;
}

D3DXMATRIX Matrix_OrthoLH(float w, float h, float zn, float zf)
{
    D3DXMATRIX m = Zero();
    m.m[0][0] = 2 / w;
    m.m[1][1] = 2 / h;
    // w stays 1, so distance does not change size, and depth runs evenly from 0 at zn to 1 at zf.
    m.m[2][2] = 1 / (zf - zn);
    m.m[3][2] = zn / (zn - zf);
    m.m[3][3] = 1;
    return m;
}
