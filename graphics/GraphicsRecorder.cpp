/*
 * Collects vertices in three plain lists in memory and draws them from vertex buffers. AddPrims
 * fills the lists, and the first Draw uploads each one that is not empty as a chain of buffers,
 * which later calls reuse. ChangeColour and FreeBuffers drop the chains, so the next Draw uploads
 * again from the lists. AddPrims leaves a chain that exists alone, so recording has to be complete
 * before the first Draw.
 */
#include "graphics/GraphicsRecorder.h"

#include <algorithm>

#include "graphics/D3DXMath.h"
#include "graphics/Device.h"
#include "graphics/Texture.h"

namespace {

using platform::GpuPrimitive;

// Room for `more` vertices, the capacity doubling from the size first needed.
void MakeRoom(std::vector<R3DVertex>& a, size_t more)
{
    size_t need = a.size() + more;
    if (need <= a.capacity())
        return;
    // Reserving just the need each time could move the whole list on every call. With capacity 6
    // and a need of 15 the space goes 6, 12, 24.
    size_t space = a.capacity() ? a.capacity() : need;
    while (space < need)
        space *= 2;
    a.reserve(space);
}

// The vertices in buffers of at most 3 x the device's largest primitive count each.
std::unique_ptr<CVBufferList> Upload(const std::vector<R3DVertex>& vertices)
{
    if (!GR_D3D_Device || vertices.empty())
        return nullptr;
    // A multiple of 3 keeps each triangle whole within one buffer: with a limit of 1000, 7000
    // vertices go up as 3000, 3000 and 1000. The lower bound of 1 keeps the loop's step above 0.
    size_t most = size_t(std::max(1, GR_D3D_MaxPrimitives)) * 3;
    std::unique_ptr<CVBufferList> head;
    std::unique_ptr<CVBufferList>* tail = &head;
    for (size_t at = 0; at < vertices.size(); at += most) {
        size_t n = std::min(most, vertices.size() - at);
        int bytes = int(n * sizeof(R3DVertex));
        auto buffer = GR_D3D_Device->CreateVertexBuffer(bytes);
        // Returning here destroys the nodes built so far, so a chain is complete or absent. Draw
        // then shows nothing for this list and tries the upload again next time.
        if (!buffer || !buffer->Upload(0, &vertices[at], bytes))
            return nullptr;
        auto node = std::make_unique<CVBufferList>();
        node->m_pPrimCount = int(n);
        node->m_pVBuffer = std::move(buffer);
        *tail = std::move(node);
        // The tail points at the empty link of the last node, so buffers are appended in vertex
        // order without walking the chain.
        tail = &(*tail)->m_pNext;
    }
    return head;
}

void DrawChain(const CVBufferList* node, GpuPrimitive kind, int perPrimitive)
{
    // The node counts vertices while the device wants primitives: 3000 vertices at 3 each are 1000
    // triangles. A null chain draws nothing.
    for (; node; node = node->m_pNext.get())
        GR_D3D_Device->DrawPrimitiveVB(kind, node->m_pPrimCount / perPrimitive, node->m_pVBuffer.get(), sizeof(R3DVertex));
}

int ChainLength(const CVBufferList* node)
{
    int n = 0;
    for (; node; node = node->m_pNext.get())
        ++n;
    return n;
}

}  // namespace

void CGraphicsRecorder::AddPrims(int kind, int n, const R3DVertex* v)
{
    if (n <= 0 || !v)
        return;
    switch (kind) {
    case 1:
        MakeRoom(m_pPointVB, size_t(n));
        m_pPointVB.insert(m_pPointVB.end(), v, v + n);
        break;
    case 2:
        MakeRoom(m_pLineVB, size_t(n));
        m_pLineVB.insert(m_pLineVB.end(), v, v + n);
        break;
    case 4:
        MakeRoom(m_pTriangleVB, size_t(n));
        m_pTriangleVB.insert(m_pTriangleVB.end(), v, v + n);
        break;
    case 3:
        if (n < 2)
            break;
        // Inner points are stored twice, as the end of one segment and the start of the next: 4
        // points give 3 segments, 6 vertices.
        MakeRoom(m_pLineVB, size_t(n - 1) * 2);
        for (int i = 0; i + 1 < n; ++i) {
            m_pLineVB.push_back(v[i]);
            m_pLineVB.push_back(v[i + 1]);
        }
        break;
    case 5:
        if (n < 3)
            break;
        // Each vertex after the second closes one more triangle, so 5 vertices give 3 triangles, 9
        // stored vertices.
        MakeRoom(m_pTriangleVB, size_t(n - 2) * 3);
        // Every other triangle of a strip is turned round, so all keep one winding.
        for (int j = 0; j + 2 < n; ++j) {
            const R3DVertex* t = v + j;
            if (j % 2 == 0)
                m_pTriangleVB.insert(m_pTriangleVB.end(), {t[0], t[1], t[2]});
            else
                m_pTriangleVB.insert(m_pTriangleVB.end(), {t[2], t[1], t[0]});
        }
        break;
    case 6:
        if (n < 3)
            break;
        MakeRoom(m_pTriangleVB, size_t(n - 2) * 3);
        // All triangles of a fan share v[0]: 5 vertices give (0,1,2), (0,2,3) and (0,3,4).
        for (int j = 1; j + 1 < n; ++j)
            m_pTriangleVB.insert(m_pTriangleVB.end(), {v[0], v[j], v[j + 1]});
        break;
    default: break;
    }
}

void CGraphicsRecorder::ChangeColour(uint32_t col)
{
    // Plain vertices are found by comparing with m_GlobalColour, so the new colour must have the
    // same clear lowest bit, and the member may change only after the loop has used the old value.
    col &= ~1u;
    for (std::vector<R3DVertex>* a : {&m_pTriangleVB, &m_pLineVB, &m_pPointVB})
        for (R3DVertex& vertex : *a)
            if (vertex.color == m_GlobalColour)
                vertex.color = col;
    // The uploaded buffers hold copies with the old colour.
    FreeBuffers();
    m_GlobalColour = col;
}

void CGraphicsRecorder::FreeBuffers()
{
    m_pTriangleVBuffer.reset();
    m_pLineVBuffer.reset();
    m_pPointVBuffer.reset();
}

int CGraphicsRecorder::BufferCount() const
{
    return ChainLength(m_pTriangleVBuffer.get()) + ChainLength(m_pLineVBuffer.get()) + ChainLength(m_pPointVBuffer.get());
}

void CGraphicsRecorder::Draw(int tex, float x, float y, float z)
{
    if (!GR_D3D_Device)
        return;
    // Kept so that the move applies to this drawing alone; the last line puts it back.
    D3DXMATRIX world = GR_D3D_Device->GetTransform(platform::GpuTransform::World);
    GR_D3D_Device->SetTransform(platform::GpuTransform::World, Matrix_Multiply(Matrix_Translation(x, y, z), world));
    GR_D3D_Settle_Texture_Repeat();
    GR_Texture_Select(tex);
    GR_D3D_Device->SetVertexFormat(k3DVertexFormat);
    struct RList {
        // References, so a chain uploaded in the loop below lands in the member and is there for
        // the next Draw.
        std::vector<R3DVertex>& vertices;
        std::unique_ptr<CVBufferList>& buffers;
        GpuPrimitive kind;
        int perPrimitive;
    };
    RList lists[] = {{m_pTriangleVB, m_pTriangleVBuffer, GpuPrimitive::TriangleList, 3},
                     {m_pLineVB, m_pLineVBuffer, GpuPrimitive::LineList, 2},
                     {m_pPointVB, m_pPointVBuffer, GpuPrimitive::PointList, 1}};
    for (RList& list : lists) {
        if (list.vertices.empty())
            continue;
        if (!list.buffers) {
            // Recording is over by the first upload, so the spare room from doubling can be given
            // back.
            list.vertices.shrink_to_fit();
            list.buffers = Upload(list.vertices);
        }
        DrawChain(list.buffers.get(), list.kind, list.perPrimitive);
    }
    GR_D3D_Device->SetTransform(platform::GpuTransform::World, world);
}
