#include "graphics/Model.h"

#include <algorithm>

#include "core/Numeric.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/Texture.h"

namespace {

using platform::GpuPrimitive;

constexpr int kEntryGrowth = 32;
constexpr int kTableGrowth = 16;

// Room for `more` vertices, the capacity doubling from the size first needed.
void MakeRoom(std::vector<R3DVertex>& a, size_t more)
{
    size_t need = a.size() + more;
    if (need <= a.capacity())
        return;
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
    size_t most = size_t(std::max(1, GR_D3D_MaxPrimitives)) * 3;
    std::unique_ptr<CVBufferList> head;
    std::unique_ptr<CVBufferList>* tail = &head;
    for (size_t at = 0; at < vertices.size(); at += most) {
        size_t n = std::min(most, vertices.size() - at);
        int bytes = int(n * sizeof(R3DVertex));
        auto buffer = GR_D3D_Device->CreateVertexBuffer(bytes);
        if (!buffer || !buffer->Upload(0, &vertices[at], bytes))
            return nullptr;
        auto node = std::make_unique<CVBufferList>();
        node->m_pPrimCount = int(n);
        node->m_pVBuffer = std::move(buffer);
        *tail = std::move(node);
        tail = &(*tail)->m_pNext;
    }
    return head;
}

void DrawChain(const CVBufferList* node, GpuPrimitive kind, int perPrimitive)
{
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

// Entries that draw in the drawing colour: plain vertices and every shape.
bool UsesDrawingColour(int kind) { return kind == 2 || kind == 4 || kind == 6 || kind == 8 || (kind >= 10 && kind <= 15); }

int Rounded(double v) { return Real_RoundToInt32(v); }

void RunEntry(const REntry& e, int tex)
{
    const double* a = e.arg;
    switch (e.kind) {
    case 0: D3D_PrimitiveBegin(Rounded(a[0]), tex); break;
    case 1: D3D_PrimitiveEnd(); break;
    case 2: D3D_Vertex(a[0], a[1], a[2]); break;
    case 3: D3D_VertexColor(a[0], a[1], a[2], Rounded(a[3]), a[4]); break;
    case 4: D3D_VertexTexture(a[0], a[1], a[2], a[3], a[4]); break;
    case 5: D3D_VertexTextureColor(a[0], a[1], a[2], a[3], a[4], Rounded(a[5]), a[6]); break;
    case 6: D3D_VertexNormal(a[0], a[1], a[2], a[3], a[4], a[5]); break;
    case 7: D3D_VertexNormalColor(a[0], a[1], a[2], a[3], a[4], a[5], Rounded(a[6]), a[7]); break;
    case 8: D3D_VertexNormalTexture(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case 9: D3D_VertexNormalTextureColor(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], Rounded(a[8]), a[9]); break;
    case 10: D3D_DrawBlock(tex, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case 11: D3D_DrawCylinder(tex, a[8] >= 0.5, Rounded(a[9]), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case 12: D3D_DrawCone(tex, a[8] >= 0.5, Rounded(a[9]), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case 13: D3D_DrawEllipsoid(tex, Rounded(a[8]), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case 14: D3D_DrawWall(tex, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case 15: D3D_DrawFloor(tex, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    default: break;
    }
}

// The models by id; Model_ResetAll assigns a fresh one. Their vertex buffers go with the
// device (Model_FreeBuffers), never at the exit.
struct RModelState {
    std::vector<std::unique_ptr<C3D_Model>> table;
};
RModelState g_models;
std::vector<std::unique_ptr<C3D_Model>>& Table() { return g_models.table; }

void Add(int id, int32_t kind, const double (&args)[10])
{
    if (C3D_Model* m = Model_Get(id))
        m->AddEntry(kind, args);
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
        MakeRoom(m_pLineVB, size_t(n - 1) * 2);
        for (int i = 0; i + 1 < n; ++i) {
            m_pLineVB.push_back(v[i]);
            m_pLineVB.push_back(v[i + 1]);
        }
        break;
    case 5:
        if (n < 3)
            break;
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
        for (int j = 1; j + 1 < n; ++j)
            m_pTriangleVB.insert(m_pTriangleVB.end(), {v[0], v[j], v[j + 1]});
        break;
    default: break;
    }
}

void CGraphicsRecorder::ChangeColour(uint32_t col)
{
    col &= ~1u;
    for (std::vector<R3DVertex>* a : {&m_pTriangleVB, &m_pLineVB, &m_pPointVB})
        for (R3DVertex& vertex : *a)
            if (vertex.color == m_GlobalColour)
                vertex.color = col;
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
    D3DXMATRIX world = GR_D3D_Device->GetTransform(platform::GpuTransform::World);
    GR_D3D_Device->SetTransform(platform::GpuTransform::World, Matrix_Multiply(Matrix_Translation(x, y, z), world));
    GR_D3D_Settle_Texture_Repeat();
    GR_Texture_Select(tex);
    GR_D3D_Device->SetVertexFormat(k3DVertexFormat);
    struct RList {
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
            list.vertices.shrink_to_fit();
            list.buffers = Upload(list.vertices);
        }
        DrawChain(list.buffers.get(), list.kind, list.perPrimitive);
    }
    GR_D3D_Device->SetTransform(platform::GpuTransform::World, world);
}

void C3D_Model::Clear()
{
    i_numb = 0;
    i_val.clear();
    m_pMesh.reset();
}

void C3D_Model::AddEntry(int32_t kind, const double (&args)[10])
{
    if (i_numb == int(i_val.size()))
        i_val.resize(i_val.size() + kEntryGrowth);
    REntry& e = i_val[size_t(i_numb++)];
    e.kind = kind;
    std::copy(std::begin(args), std::end(args), e.arg);
}

void C3D_Model::Draw(double x, double y, double z, int tex)
{
    uint32_t colour = Draw_GetD3DColor() & ~1u;
    if (!m_pMesh) {
        auto recorder = std::make_unique<CGraphicsRecorder>();
        CGraphicsRecorder* outer = D3D_Recorder;
        D3D_Recorder = recorder.get();
        recorder->SetColour(colour);
        bool plain = false;
        for (int i = 0; i < i_numb; ++i) {
            const REntry& e = i_val[size_t(i)];
            if (e.kind >= 0 && e.kind <= 15)
                plain = plain || UsesDrawingColour(e.kind);
            RunEntry(e, tex);
        }
        D3D_Recorder = outer;
        recorder->SetNoDrawingColour(!plain);
        m_pMesh = std::move(recorder);
    } else if (!m_pMesh->HoldsNoDrawingColour() && m_pMesh->GetColour() != colour) {
        m_pMesh->ChangeColour(colour);
    }
    m_pMesh->Draw(tex, float(x), float(y), float(z));
}

void C3D_Model::FreeBuffers()
{
    if (m_pMesh)
        m_pMesh->FreeBuffers();
}

int Model_Create()
{
    auto& table = Table();
    auto free = std::find(table.begin(), table.end(), nullptr);
    if (free == table.end()) {
        size_t at = table.size();
        table.resize(at + kTableGrowth);
        free = table.begin() + std::ptrdiff_t(at);
    }
    *free = std::make_unique<C3D_Model>();
    return int(free - table.begin());
}

bool Model_Exists(int id) { return id >= 0 && size_t(id) < Table().size() && Table()[size_t(id)]; }

C3D_Model* Model_Get(int id) { return Model_Exists(id) ? Table()[size_t(id)].get() : nullptr; }

void Model_Destroy(int id)
{
    if (Model_Exists(id))
        Table()[size_t(id)].reset();
}

void Model_Clear(int id)
{
    if (C3D_Model* m = Model_Get(id))
        m->Clear();
}

bool Model_Load(int id, const std::string& fname)
{
    C3D_Model* m = Model_Get(id);
    return m && m->LoadFromFile(fname);
}

bool Model_Save(int id, const std::string& fname)
{
    C3D_Model* m = Model_Get(id);
    return m && m->SaveToFile(fname);
}

void Model_Draw(int id, double x, double y, double z, int texture)
{
    if (C3D_Model* m = Model_Get(id))
        m->Draw(x, y, z, texture);
}

void Model_AddPrimitiveBegin(int id, int kind) { Add(id, 0, {double(kind)}); }
void Model_AddPrimitiveEnd(int id) { Add(id, 1, {}); }
void Model_AddVertex(int id, double x, double y, double z) { Add(id, 2, {x, y, z}); }
void Model_AddVertexColor(int id, double x, double y, double z, int col, double alpha) { Add(id, 3, {x, y, z, double(col), alpha}); }
void Model_AddVertexTexture(int id, double x, double y, double z, double u, double v) { Add(id, 4, {x, y, z, u, v}); }
void Model_AddVertexTextureColor(int id, double x, double y, double z, double u, double v, int col, double alpha)
{
    Add(id, 5, {x, y, z, u, v, double(col), alpha});
}
void Model_AddVertexNormal(int id, double x, double y, double z, double nx, double ny, double nz)
{
    Add(id, 6, {x, y, z, nx, ny, nz});
}
void Model_AddVertexNormalColor(int id, double x, double y, double z, double nx, double ny, double nz, int col, double alpha)
{
    Add(id, 7, {x, y, z, nx, ny, nz, double(col), alpha});
}
void Model_AddVertexNormalTexture(int id, double x, double y, double z, double nx, double ny, double nz, double u, double v)
{
    Add(id, 8, {x, y, z, nx, ny, nz, u, v});
}
void Model_AddVertexNormalTextureColor(int id, double x, double y, double z, double nx, double ny, double nz, double u, double v,
                                       int col, double alpha)
{
    Add(id, 9, {x, y, z, nx, ny, nz, u, v, double(col), alpha});
}
void Model_AddBlock(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat)
{
    Add(id, 10, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}
void Model_AddCylinder(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat,
                       bool closed, int steps)
{
    Add(id, 11, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat, closed ? 1.0 : 0.0, double(steps)});
}
void Model_AddCone(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat,
                   bool closed, int steps)
{
    Add(id, 12, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat, closed ? 1.0 : 0.0, double(steps)});
}
void Model_AddEllipsoid(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat,
                        int steps)
{
    Add(id, 13, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat, double(steps)});
}
void Model_AddWall(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat)
{
    Add(id, 14, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}
void Model_AddFloor(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat)
{
    Add(id, 15, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}

// The vertex buffers live in the device's context; the vertices stay for the next device.
[[maybe_unused]] const bool kModelDeviceHook = GR_D3D_FreeingHooks.Add(Model_FreeBuffers);

void Model_FreeBuffers()
{
    for (auto& m : Table())
        if (m)
            m->FreeBuffers();
}

void Model_ResetAll() { g_models = RModelState{}; }
