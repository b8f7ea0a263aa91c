#pragma once
// 3-D models: lists of drawing commands that game code builds once and draws many
// times. At its first drawing a model's commands run through the 3-D drawing routines
// while a graphics recorder collects what they make as lists of triangles, lines and
// points; those go into vertex buffers on the device once, and from then on the model
// costs a few draw calls. Models live in a table of ids; they save to and load from a
// text file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicsRecorder.h"

// One command of a model: kind 0 primitive begin, 1 primitive end, 2..9 the vertex
// forms (plain, colour, texture, texture and colour, then the same with a normal),
// 10 block, 11 cylinder, 12 cone, 13 ellipsoid, 14 wall, 15 floor.
struct REntry {
    int32_t kind = 0;
    double arg[10] = {};
};

class C3D_Model {
public:
    int Size() const { return i_numb; }
    const REntry& Entry(int i) const { return i_val[size_t(i)]; }
    // No entries, and the recording goes with them.
    void Clear();
    void AddEntry(int32_t kind, const double (&args)[10]);
    // The model is cleared first: false, with the model left empty, when the file cannot
    // be read (it must be a regular file within the bound of a text) or is no model file.
    [[nodiscard]] bool LoadFromFile(const std::string& fname);
    [[nodiscard]] bool SaveToFile(const std::string& fname) const;
    // The text form of the file, and reading it back (the same rules as the file's).
    std::string SaveToText() const;
    [[nodiscard]] bool LoadFromText(const std::string& text);
    void Draw(double x, double y, double z, int tex);
    const CGraphicsRecorder* Recording() const { return m_pMesh.get(); }
    void FreeBuffers();

private:
    int i_numb = 0;
    std::vector<REntry> i_val;
    std::unique_ptr<CGraphicsRecorder> m_pMesh;
};

// The model table. Every routine ignores an id outside the table or of a freed slot.
int Model_Create();
void Model_Destroy(int id);
[[nodiscard]] bool Model_Exists(int id);
C3D_Model* Model_Get(int id);
void Model_Clear(int id);
[[nodiscard]] bool Model_Load(int id, const std::string& fname);
[[nodiscard]] bool Model_Save(int id, const std::string& fname);
void Model_Draw(int id, double x, double y, double z, int texture);
void Model_AddPrimitiveBegin(int id, int kind);
void Model_AddPrimitiveEnd(int id);
void Model_AddVertex(int id, double x, double y, double z);
void Model_AddVertexColor(int id, double x, double y, double z, int col, double alpha);
void Model_AddVertexTexture(int id, double x, double y, double z, double u, double v);
void Model_AddVertexTextureColor(int id, double x, double y, double z, double u, double v, int col, double alpha);
void Model_AddVertexNormal(int id, double x, double y, double z, double nx, double ny, double nz);
void Model_AddVertexNormalColor(int id, double x, double y, double z, double nx, double ny, double nz, int col, double alpha);
void Model_AddVertexNormalTexture(int id, double x, double y, double z, double nx, double ny, double nz, double u, double v);
void Model_AddVertexNormalTextureColor(int id, double x, double y, double z, double nx, double ny, double nz, double u, double v,
                                       int col, double alpha);
void Model_AddBlock(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat);
void Model_AddCylinder(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat,
                       bool closed, int steps);
void Model_AddCone(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat,
                   bool closed, int steps);
void Model_AddEllipsoid(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat,
                        int steps);
void Model_AddWall(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat);
void Model_AddFloor(int id, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat, double vrepeat);

// Every model's vertex buffers released (before the device goes); the models keep
// their recordings and upload them again when next drawn.
void Model_FreeBuffers();
// Every model destroyed and the table emptied.
void Model_ResetAll();
