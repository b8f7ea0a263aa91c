#pragma once
// 3-D drawing on the one device: camera projections, the world transform with its
// stack, lights, primitives built vertex by vertex and the ready-made shapes. Angles
// are in degrees and turn the other way from the matrix helpers' (a positive angle is
// taken negated); colours are BGR with an alpha. While a model records (D3D_Recorder),
// finished primitives go to the recorder instead of the screen.
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/D3DXMath.h"
#include "graphics/Vertex3D.h"

class CGraphicsRecorder;

constexpr int k3DVertexListSize = 32001;
constexpr int kTransformStackSize = 1001;

// 3-D drawing's state in one object; D3D_Reset assigns a fresh one.
struct RD3DDrawState {
    CGraphicsRecorder* D3D_Recorder = nullptr;
    // The stack is a fixed array: a push beyond it or a pop below it is refused before
    // anything is read or written.
    std::array<D3DXMATRIX, kTransformStackSize> stack{};
    int top = -1;
    std::vector<R3DVertex> vertices;  // the primitive being built
    int kind = 0;
    int texture = -1;
};
inline RD3DDrawState g_d3dDraw;
inline CGraphicsRecorder*& D3D_Recorder = g_d3dDraw.D3D_Recorder;

// Primitives a kind (1..6) makes of n vertices; 0 for any other kind.
int D3D_PrimitiveCountOf(int kind, int n);

// Projections; nothing without a device.
void D3D_SetProjection(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup, double yup,
                       double zup);
void D3D_SetProjectionExt(double xfrom, double yfrom, double zfrom, double xto, double yto, double zto, double xup, double yup,
                          double zup, double angle, double aspect, double znear, double zfar);
void D3D_SetProjectionOrtho(double x, double y, double w, double h, double angle);
void D3D_SetProjectionPerspective(double x, double y, double w, double h, double angle);

// The world transform: Set replaces it, Add applies the new transform after it.
void D3D_TransformSetIdentity();
void D3D_TransformSetTranslation(double x, double y, double z);
void D3D_TransformSetScaling(double x, double y, double z);
void D3D_TransformSetRotationX(double angle);
void D3D_TransformSetRotationY(double angle);
void D3D_TransformSetRotationZ(double angle);
void D3D_TransformSetRotationAxis(double xa, double ya, double za, double angle);
void D3D_TransformAddTranslation(double x, double y, double z);
void D3D_TransformAddScaling(double x, double y, double z);
void D3D_TransformAddRotationX(double angle);
void D3D_TransformAddRotationY(double angle);
void D3D_TransformAddRotationZ(double angle);
void D3D_TransformAddRotationAxis(double xa, double ya, double za, double angle);
// The world transform as it is now (identity without a device).
D3DXMATRIX D3D_TransformGet();

// The stack of saved world transforms, kTransformStackSize deep. A push onto a full
// stack and a pop, top or discard of an empty one are refused (false) and change
// nothing.
void D3D_TransformStackClear();
[[nodiscard]] bool D3D_TransformStackEmpty();
[[nodiscard]] bool D3D_TransformStackPush();
[[nodiscard]] bool D3D_TransformStackPop();
[[nodiscard]] bool D3D_TransformStackTop();
[[nodiscard]] bool D3D_TransformStackDiscard();
int D3D_TransformStackSize();

// Lights; lighting itself is switched with GR_D3D_Set_Lighting.
void D3D_LightDefineAmbient(int col);
void D3D_LightDefineDirection(int index, double dx, double dy, double dz, int col);
void D3D_LightDefinePoint(int index, double x, double y, double z, double range, int col);
void D3D_LightEnable(int index, bool on);

// A primitive of kind 1..6 (point list .. triangle fan), with a texture id or -1.
void D3D_PrimitiveBegin(int kind, int texture);
void D3D_Vertex(double x, double y, double z);
void D3D_VertexColor(double x, double y, double z, int col, double alpha);
void D3D_VertexTexture(double x, double y, double z, double u, double v);
void D3D_VertexTextureColor(double x, double y, double z, double u, double v, int col, double alpha);
void D3D_VertexNormal(double x, double y, double z, double nx, double ny, double nz);
void D3D_VertexNormalColor(double x, double y, double z, double nx, double ny, double nz, int col, double alpha);
void D3D_VertexNormalTexture(double x, double y, double z, double nx, double ny, double nz, double u, double v);
void D3D_VertexNormalTextureColor(double x, double y, double z, double nx, double ny, double nz, double u, double v, int col,
                                  double alpha);
void D3D_PrimitiveEnd();
// The vertices collected since the last begin.
int D3D_PrimitiveVertexCount();
const R3DVertex* D3D_PrimitiveVertices();

// Shapes in the drawing colour, hrepeat x vrepeat copies of the texture on each face.
void D3D_DrawBlock(int texture, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                   double vrepeat);
void D3D_DrawCylinder(int texture, bool closed, int steps, double x1, double y1, double z1, double x2, double y2, double z2,
                      double hrepeat, double vrepeat);
void D3D_DrawCone(int texture, bool closed, int steps, double x1, double y1, double z1, double x2, double y2, double z2,
                  double hrepeat, double vrepeat);
void D3D_DrawEllipsoid(int texture, int steps, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                       double vrepeat);
void D3D_DrawWall(int texture, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                  double vrepeat);
void D3D_DrawFloor(int texture, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                   double vrepeat);

// 3-D mode off, the stack and the primitive emptied, no recorder: as at the start of
// the program. The device's lights go with the device.
void D3D_Reset();
