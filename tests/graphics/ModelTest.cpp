// 3-D models: what the recorder makes of lists, strips and fans, re-colouring, drawing
// from the device's vertex buffers, and the model text file byte for byte.
#include <string>

#include "graphics/D3DDraw.h"
#include "graphics/Model.h"
#include "platform/Files.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/DrawModel.h"
#include "tests/support/TempDir.h"

namespace {

using bvtest::Argb;

R3DVertex V(float x, float y = 0, uint32_t colour = 0xFFFFFFFE) { return {x, y, 0, 0, 0, 0, colour, 0, 0}; }

std::vector<float> Xs(const std::vector<R3DVertex>& v)
{
    std::vector<float> xs;
    for (const R3DVertex& p : v)
        xs.push_back(p.x);
    return xs;
}

TEST(GraphicsRecorder, ListsStripsAndFansBecomeLists)
{
    const R3DVertex p[] = {V(0), V(1), V(2), V(3), V(4)};
    struct Case {
        const char* name;
        int kind, n;
        std::vector<float> triangles, lines, points;
    };
    const Case cases[] = {
        {"points", 1, 3, {}, {}, {0, 1, 2}},
        {"lines", 2, 5, {}, {0, 1, 2, 3, 4}, {}},
        {"line strip", 3, 4, {}, {0, 1, 1, 2, 2, 3}, {}},
        {"triangles", 4, 5, {0, 1, 2, 3, 4}, {}, {}},
        // Odd triangles of a strip turned round so all keep one winding.
        {"strip", 5, 4, {0, 1, 2, 3, 2, 1}, {}, {}},
        {"fan of five", 6, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}, {}, {}},
        {"short strip", 5, 2, {}, {}, {}},
        {"short fan", 6, 2, {}, {}, {}},
        {"short line strip", 3, 1, {}, {}, {}},
        {"unknown kind", 7, 5, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicsRecorder r;
        r.AddPrims(c.kind, c.n, p);
        EXPECT_EQ(Xs(r.Triangles()), c.triangles);
        EXPECT_EQ(Xs(r.Lines()), c.lines);
        EXPECT_EQ(Xs(r.Points()), c.points);
    }
    // A trailing incomplete triangle joins the next primitive of the same list.
    CGraphicsRecorder r;
    r.AddPrims(4, 2, p);
    r.AddPrims(4, 1, p + 4);
    EXPECT_EQ(Xs(r.Triangles()), (std::vector<float>{0, 1, 4}));
}

TEST(GraphicsRecorder, ReColouringChangesOnlyTheDrawingColour)
{
    CGraphicsRecorder r;
    r.SetColour(0xFF0000FF);
    EXPECT_EQ(r.GetColour(), 0xFF0000FEu);
    const R3DVertex p[] = {V(0, 0, 0xFF0000FE), V(1, 0, 0xFF00FF01), V(2, 0, 0xFF0000FE)};
    r.AddPrims(4, 3, p);
    r.ChangeColour(0xFFFF0000);
    EXPECT_EQ(r.Triangles()[0].color, 0xFFFF0000u);
    EXPECT_EQ(r.Triangles()[1].color, 0xFF00FF01u);
    EXPECT_EQ(r.Triangles()[2].color, 0xFFFF0000u);
    EXPECT_EQ(r.GetColour(), 0xFFFF0000u);
}

class ModelDrawTest : public bvtest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        D3D_Reset();
        ASSERT_TRUE(D3D_SetMode(true));
        GR_D3D_Set_Perspective(false);
        GR_D3D_Set_Projection(0, 0, kWidth, kHeight, 0);
        Draw_Clear(0);
    }
    void TearDown() override
    {
        Model_ResetAll();
        D3D_Reset();
        DeviceFixture::TearDown();
    }
    // Vertex colours keep a mark in their lowest bit: blue may be one off.
    bool Near(int x, int y, uint32_t argb) { return bvtest::CloseColor(Pixel(x, y), argb, 1, false); }
    // A 20 x 20 square at (0, 0) as one fan: plain corners, one of its own colour.
    int Square(bool ownColour)
    {
        int id = Model_Create();
        Model_AddPrimitiveBegin(id, 6);
        const double c[][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        for (auto& xy : c) {
            if (ownColour)
                Model_AddVertexColor(id, xy[0], xy[1], 0, 0x00FF00, 1);
            else
                Model_AddVertex(id, xy[0], xy[1], 0);
        }
        Model_AddPrimitiveEnd(id);
        return id;
    }
};

TEST_F(ModelDrawTest, AModelIsRecordedOnceAndMovedWhereItIsDrawn)
{
    int id = Square(false);
    Draw_SetColor(0x0000FF);
    Model_Draw(id, 100, 10, 0, -1);
    Model_Draw(id, 10, 60, 0, -1);
    Grab();
    EXPECT_TRUE(Near(110, 20, Argb(255, 0, 0))) << bvtest::Hex(Pixel(110, 20));
    EXPECT_TRUE(Near(20, 70, Argb(255, 0, 0))) << bvtest::Hex(Pixel(20, 70));
    EXPECT_TRUE(Near(60, 40, Argb(0, 0, 0))) << bvtest::Hex(Pixel(60, 40));
    const CGraphicsRecorder* rec = Model_Get(id)->Recording();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->Triangles().size(), 6u);
    EXPECT_EQ(rec->BufferCount(), 1);
    // The world transform is as it was.
    D3DXMATRIX w = D3D_TransformGet();
    EXPECT_EQ(w.m[3][0], 0);
    // Entries added afterwards wait for the model to be cleared and built again.
    Model_AddBlock(id, 0, 0, 0, 5, 5, 5, 1, 1);
    Model_Draw(id, 100, 10, 0, -1);
    EXPECT_EQ(Model_Get(id)->Recording()->Triangles().size(), 6u);
    // A new device gets the recording uploaded anew, in buffers of at most three times
    // its largest primitive count of vertices each.
    Model_FreeBuffers();
    EXPECT_EQ(Model_Get(id)->Recording()->BufferCount(), 0);
    const int most = GR_D3D_MaxPrimitives;
    GR_D3D_MaxPrimitives = 1;
    Draw_Clear(0);
    Model_Draw(id, 40, 40, 0, -1);
    GR_D3D_MaxPrimitives = most;
    EXPECT_EQ(Model_Get(id)->Recording()->BufferCount(), 2);
    Grab();
    EXPECT_TRUE(Near(45, 55, Argb(255, 0, 0))) << bvtest::Hex(Pixel(45, 55));
    EXPECT_TRUE(Near(55, 45, Argb(255, 0, 0))) << bvtest::Hex(Pixel(55, 45));
}

TEST_F(ModelDrawTest, PlainVerticesTakeTheDrawingColourOwnColoursStay)
{
    int plain = Square(false), own = Square(true);
    Draw_SetColor(0x0000FF);
    Model_Draw(plain, 10, 10, 0, -1);
    Model_Draw(own, 60, 10, 0, -1);
    Draw_SetColor(0xFF0000);
    Model_Draw(plain, 10, 60, 0, -1);
    Model_Draw(own, 60, 60, 0, -1);
    Grab();
    EXPECT_TRUE(Near(20, 20, Argb(255, 0, 0))) << bvtest::Hex(Pixel(20, 20));
    EXPECT_TRUE(Near(20, 70, Argb(0, 0, 255))) << bvtest::Hex(Pixel(20, 70));
    EXPECT_TRUE(Near(70, 20, Argb(0, 255, 0))) << bvtest::Hex(Pixel(70, 20));
    EXPECT_TRUE(Near(70, 70, Argb(0, 255, 0))) << bvtest::Hex(Pixel(70, 70));
    EXPECT_FALSE(Model_Get(plain)->Recording()->HoldsNoDrawingColour());
    EXPECT_TRUE(Model_Get(own)->Recording()->HoldsNoDrawingColour());
    // The marked recording kept the colour it was made in.
    EXPECT_EQ(Model_Get(own)->Recording()->GetColour(), 0xFFFF0000u);
}

TEST_F(ModelDrawTest, TheTableReusesFreedSlotsAndIgnoresBadIds)
{
    int a = Model_Create(), b = Model_Create();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Model_Destroy(a);
    EXPECT_FALSE(Model_Exists(a));
    EXPECT_EQ(Model_Create(), 0);
    for (int bad : {-1, 2, 16, 1000}) {
        Model_AddVertex(bad, 1, 2, 3);
        Model_Draw(bad, 0, 0, 0, -1);
        Model_Clear(bad);
        Model_Destroy(bad);
        EXPECT_FALSE(Model_Save(bad, "x"));
        EXPECT_FALSE(Model_Load(bad, "x"));
    }
    Model_AddCylinder(b, 1, 2, 3, 4, 5, 6, 7, 8, true, 9);
    const REntry& e = Model_Get(b)->Entry(0);
    EXPECT_EQ(e.kind, 11);
    EXPECT_EQ(e.arg[8], 1);
    EXPECT_EQ(e.arg[9], 9);
    Model_Clear(b);
    EXPECT_EQ(Model_Get(b)->Size(), 0);
}

TEST(ModelFile, TextIsWrittenByteForByte)
{
    C3D_Model m;
    m.AddEntry(2, {1.5, 2, 3});
    m.AddEntry(11, {-0.00001, 12345678.12345, -7, 1e12, -2.5e-3, 9999999999.0, 0.00005, 1, 1, 24});
    m.AddEntry(3, {0, 0, 0, 16711935, 0.25});
    const std::string want =
        "100\r\n3\r\n"
        "2 1.5000 2.0000 3.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n"
        "11 0.0000 12345678.1200 -7.0000 1E12 -0.0025 9999999999.0000 0.0001 1.0000 1.0000 24.0000\r\n"
        "3 0.0000 0.0000 0.0000 16711935.0000 0.2500 0.0000 0.0000 0.0000 0.0000 0.0000\r\n";
    EXPECT_EQ(m.SaveToText(), want);
    // And the file is the same text; read back it gives the same model.
    bvtest::TempDir dir;
    std::string file = dir.File("m.txt");
    ASSERT_TRUE(m.SaveToFile(file));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::File_ReadAll(file, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), want);
    C3D_Model back;
    ASSERT_TRUE(back.LoadFromFile(file));
    ASSERT_EQ(back.Size(), 3);
    EXPECT_EQ(back.Entry(1).arg[3], 1e12);
    EXPECT_EQ(back.Entry(1).arg[1], 12345678.12);
    EXPECT_EQ(back.SaveToText(), want);
    // A folder that is not there cannot be written to.
    EXPECT_FALSE(m.SaveToFile(dir.File("none/m.txt")));
}

TEST(ModelFile, CommasLineEndsAndBlanksAreReadAsWritten)
{
    C3D_Model m;
    ASSERT_TRUE(m.LoadFromText("100 first line rest is ignored\n2\n"
                               "2 1,5000 -2,25 +3 0 0 0 0 0 0 0 and more\n"
                               "\t4   1e2  2.5E-1 .5 7, 8 0 0 0 0 0\r\n"
                               "extra lines after the entries are not read"));
    ASSERT_EQ(m.Size(), 2);
    EXPECT_EQ(m.Entry(0).kind, 2);
    EXPECT_EQ(m.Entry(0).arg[0], 1.5);
    EXPECT_EQ(m.Entry(0).arg[1], -2.25);
    EXPECT_EQ(m.Entry(0).arg[2], 3);
    EXPECT_EQ(m.Entry(1).arg[0], 100);
    EXPECT_EQ(m.Entry(1).arg[1], 0.25);
    EXPECT_EQ(m.Entry(1).arg[2], 0.5);
    EXPECT_EQ(m.Entry(1).arg[3], 7);
}

TEST(ModelFile, ADamagedFileIsRefusedAndLeavesTheModelEmpty)
{
    const char* const damaged[] = {
        "",
        "101\r\n0\r\n",
        "100\r\n",
        "100\r\n-1\r\n",
        "100\r\n2\r\n2 1 2 3 0 0 0 0 0 0 0\r\n",               // one entry short
        "100\r\n1\r\n2 1 2 3 0 0 0 0 0 0\r\n",                 // one real short
        "100\r\n1\r\n2.5 1 2 3 0 0 0 0 0 0 0\r\n",             // the kind is whole
        "100\r\n1\r\n2 1 x 3 0 0 0 0 0 0 0\r\n",
        "100\r\n1\r\n2 1 2e 3 0 0 0 0 0 0 0\r\n",
        "100\r\n1\r\n2 1 2 3 0 0 0 0 0 0 0x10\r\n",
        "100\r\n1\r\n2 1 +-2 3 0 0 0 0 0 0 0\r\n",
        "100\r\n1\r\n99999999999 1 2 3 0 0 0 0 0 0 0\r\n",
        "100\r\n2147483647\r\n2 1 2 3 0 0 0 0 0 0 0\r\n",
        "100x\r\n0\r\n",
    };
    bvtest::TempDir dir;
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        C3D_Model m;
        m.AddEntry(10, {1, 2, 3, 4, 5, 6, 7, 8});
        std::string file = dir.File("bad.txt");
        ASSERT_TRUE(platform::File_WriteAll(file, text, std::strlen(text)));
        EXPECT_FALSE(m.LoadFromFile(file));
        EXPECT_EQ(m.Size(), 0) << "the old entries are not drawn after a failed load";
    }
    // A file that is not there, or no regular file at all, leaves the model empty too.
    ASSERT_TRUE(platform::Directory_CreateAll(dir.File("folder")));
    for (const std::string& name : {dir.File("missing.txt"), std::string(), dir.File("folder")}) {
        C3D_Model m;
        m.AddEntry(10, {1, 2, 3, 4, 5, 6, 7, 8});
        EXPECT_FALSE(m.LoadFromFile(name)) << name;
        EXPECT_EQ(m.Size(), 0) << name;
    }
    C3D_Model m;
    // A good file replaces what was there, the recording too.
    ASSERT_TRUE(m.LoadFromText("100\r\n0\r\n"));
    EXPECT_EQ(m.Size(), 0);
}

}  // namespace
