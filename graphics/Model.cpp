/*
 * Keeps 3-D models as lists of entries, each a kind number with ten doubles, in a table indexed by
 * id. The Model_Add functions store entries through Add and AddEntry. The first C3D_Model::Draw
 * replays them with RunEntry while D3D_Recorder points at a new recorder, which then stays as
 * m_pMesh and serves later drawings. Kind numbers and argument positions must agree between the
 * Model_Add functions, RunEntry and UsesDrawingColour.
 */
#include "graphics/Model.h"

#include <algorithm>

#include "core/Numeric.h"
#include "graphics/D3DDraw.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/Texture.h"

namespace {

constexpr int kEntryGrowth = 32;
constexpr int kTableGrowth = 16;

// Entries that draw in the drawing colour: plain vertices and every shape.
bool UsesDrawingColour(int kind) { return kind == 2 || kind == 4 || kind == 6 || kind == 8 || (kind >= 10 && kind <= 15); }

// Kinds, colours and step counts are stored as doubles among the other arguments and become
// integers again here. A double holds every 32-bit integer exactly.
int Rounded(double v) { return Real_RoundToInt32(v); }

// Shapes store their box and repeats in a[0] to a[7] and any extras after them: closed and steps
// at 8 and 9 for cylinder and cone, steps at 8 for the ellipsoid. The texture is not part of an
// entry but comes from the drawing call. Unknown kinds are skipped.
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

// A braced list shorter than ten is filled up with zeros, so {x, y, z} leaves a[3] to a[9] at 0.
// An id without a model is ignored.
void Add(int id, int32_t kind, const double (&args)[10])
{
    if (C3D_Model* m = Model_Get(id))
        m->AddEntry(kind, args);
}

}  // namespace

void C3D_Model::Clear()
{
    i_numb = 0;
    i_val.clear();
    // Without this the next Draw would still show the old recording.
    m_pMesh.reset();
}

void C3D_Model::AddEntry(int32_t kind, const double (&args)[10])
{
    // The list grows in blocks, so i_numb and not i_val.size() says how many entries count: the
    // 33rd entry grows it from 32 to 64, with 31 unused.
    if (i_numb == int(i_val.size()))
        i_val.resize(i_val.size() + kEntryGrowth);
    REntry& e = i_val[size_t(i_numb++)];
    e.kind = kind;
    std::copy(std::begin(args), std::end(args), e.arg);
}

void C3D_Model::Draw(double x, double y, double z, int tex)
{
    // The recorder clears the lowest bit of its colour too. Comparing an uncleared odd colour with
    // it would differ each time and cause a new upload at every drawing.
    uint32_t colour = Draw_GetD3DColor() & ~1u;
    // The recording is made from the entries present at this moment; position and texture are
    // applied again at each drawing.
    if (!m_pMesh) {
        auto recorder = std::make_unique<CGraphicsRecorder>();
        // Restored after the replay, or later 3-D drawing would go on landing in this recorder.
        CGraphicsRecorder* outer = D3D_Recorder;
        D3D_Recorder = recorder.get();
        recorder->SetColour(colour);
        bool plain = false;
        for (int i = 0; i < i_numb; ++i) {
            const REntry& e = i_val[size_t(i)];
            // One entry that takes the drawing colour is enough to make the whole recording depend
            // on it. Begin, end and vertices with their own colour do not count, so a model of
            // those alone skips the colour change below.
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

// The recorded vertices survive, so the next Draw uploads them without replaying the entries.
void C3D_Model::FreeBuffers()
{
    if (m_pMesh)
        m_pMesh->FreeBuffers();
}

int Model_Create()
{
    auto& table = Table();
    // The lowest empty slot is taken, so the id of a destroyed model can be given out again.
    auto free = std::find(table.begin(), table.end(), nullptr);
    if (free == table.end()) {
        // Resizing invalidates the iterator, so the position is kept as an index. With 16 slots
        // all in use, the new model gets id 16 and the table grows to 32.
        size_t at = table.size();
        table.resize(at + kTableGrowth);
        free = table.begin() + std::ptrdiff_t(at);
    }
    *free = std::make_unique<C3D_Model>();
    return int(free - table.begin());
}

// The test for negative ids must come first, as the conversion to size_t would turn them into huge
// numbers.
bool Model_Exists(int id) { return id >= 0 && size_t(id) < Table().size() && Table()[size_t(id)]; }

C3D_Model* Model_Get(int id) { return Model_Exists(id) ? Table()[size_t(id)].get() : nullptr; }

// Only the slot is emptied; the table keeps its size, so the ids of other models stay valid.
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
    // An id without a model gives false, the same result as a failed load.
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
    // The flag is stored as 1 or 0 and read back with a threshold of 0.5.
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
    // There is no closed flag here, so steps takes position 8 and not 9 as for the cylinder and
    // cone.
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

// Runs from the device's freeing hooks; slots without a model are passed over.
void Model_FreeBuffers()
{
    for (auto& m : Table())
        if (m)
            m->FreeBuffers();
}

// Destroys every model along with its recording and empties the table, so ids start from 0 again.
void Model_ResetAll() { g_models = RModelState{}; }
