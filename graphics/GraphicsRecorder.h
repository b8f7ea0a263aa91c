#pragma once
// The graphics recorder: while a model records (D3D_Recorder), the primitives the 3-D
// drawing routines finish come here instead of the screen, as lists of triangles, lines
// and points that go into vertex buffers on the device once and are drawn from there.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Vertex3D.h"
#include "platform/Gpu.h"

// One node of a chain of uploaded vertex buffers.
struct CVBufferList {
    std::unique_ptr<CVBufferList> m_pNext;
    int m_pPrimCount = 0;  // vertices in this buffer
    std::unique_ptr<platform::GpuVertexBuffer> m_pVBuffer;
};

class CGraphicsRecorder {
public:
    // Everything becomes lists: strips and fans are cut into triangles of one winding,
    // line strips into segments.
    void AddPrims(int kind, int n, const R3DVertex* vertices);
    // The drawing colour the plain vertices carry (its lowest bit is kept clear).
    void SetColour(uint32_t col) { m_GlobalColour = col & ~1u; }
    uint32_t GetColour() const { return m_GlobalColour; }
    // Plain vertices take the new colour; the buffers are made again at the next drawing.
    void ChangeColour(uint32_t col);
    // Draws the recording moved by (x, y, z) before the world transform applies.
    void Draw(int tex, float x, float y, float z);
    // A recording with no vertex in the drawing colour is never re-coloured.
    void SetNoDrawingColour(bool none) { m_noDrawingColour = none; }
    bool HoldsNoDrawingColour() const { return m_noDrawingColour; }
    // Releases the device's buffers; the vertices stay for the next upload.
    void FreeBuffers();

    const std::vector<R3DVertex>& Triangles() const { return m_pTriangleVB; }
    const std::vector<R3DVertex>& Lines() const { return m_pLineVB; }
    const std::vector<R3DVertex>& Points() const { return m_pPointVB; }
    // How many vertex buffers the triangles, lines and points are uploaded in.
    int BufferCount() const;

private:
    std::vector<R3DVertex> m_pTriangleVB, m_pLineVB, m_pPointVB;
    uint32_t m_GlobalColour = 0xFFFFFFFE;
    bool m_noDrawingColour = false;
    std::unique_ptr<CVBufferList> m_pTriangleVBuffer, m_pLineVBuffer, m_pPointVBuffer;
};
