#pragma once
// The matrix routines the drawing code builds its transforms with, in single precision
// and with the formulas of the fixed-function pipeline's helper library: row vectors,
// left-handed, depth 0..1.
#include "platform/Gpu.h"

using D3DXMATRIX = platform::GpuMatrix;

struct D3DXVECTOR3 {
    float x = 0, y = 0, z = 0;
};

D3DXVECTOR3 D3DX_Vector3(float x, float y, float z);
D3DXMATRIX D3DX_MatrixIdentity();

D3DXMATRIX Matrix_Scaling(float x, float y, float z);
D3DXMATRIX Matrix_Translation(float x, float y, float z);
// Angles in radians; a positive angle turns y towards z (X), z towards x (Y), x towards y (Z).
D3DXMATRIX Matrix_RotationX(float angle);
D3DXMATRIX Matrix_RotationY(float angle);
D3DXMATRIX Matrix_RotationZ(float angle);
D3DXMATRIX Matrix_RotationAxis(const D3DXVECTOR3& axis, float angle);
// a * b: a's transform first, then b's.
D3DXMATRIX Matrix_Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b);
D3DXMATRIX Matrix_LookAtLH(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up);
D3DXMATRIX Matrix_PerspectiveFovLH(float fovy, float aspect, float zn, float zf);
D3DXMATRIX Matrix_PerspectiveLH(float w, float h, float zn, float zf);
D3DXMATRIX Matrix_OrthoLH(float w, float h, float zn, float zf);
