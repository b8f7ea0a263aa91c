// 2,000 textured blocks a frame through d3d_draw_block's path against the same blocks'
// triangles drawn by a raw OpenGL program as one batch in the same context, with the
// same camera, texture and depth test.
#include <vector>

#include "bench/BenchDevice.h"
#include "graphics/D3DDraw.h"
#include "graphics/D3DState.h"
#include "graphics/Draw.h"
#include "graphics/Texture.h"

namespace {

constexpr int kBlocks = 2000, kAreaW = 640, kAreaH = 480, kTexture = 32;

struct RBlock {
    float x1, y1, z1, x2, y2, z2;
};

// A field of 50 x 40 blocks of varied heights on the ground, seen from above and behind.
std::vector<RBlock> Blocks()
{
    std::vector<RBlock> b;
    for (int i = 0; i < kBlocks; ++i) {
        float x = float(i % 50) * 12 - 300, y = float(i / 50) * 12;
        b.push_back({x, y, 0, x + 8, y + 8, float(4 + i * 7 % 13)});
    }
    return b;
}

int BlockTexture()
{
    std::vector<uint32_t> px(kTexture * kTexture);
    for (int i = 0; i < kTexture * kTexture; ++i)
        px[size_t(i)] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return GR_Texture_Create_And_Fill(kTexture, kTexture, reinterpret_cast<const uint8_t*>(px.data()));
}

void Camera() { D3D_SetProjectionExt(0, -120, 160, 0, 200, 0, 0, 0, 1, 60, double(kAreaW) / kAreaH, 1, 2000); }

// Waits until the drawing is done, so the time counts the rasterising too.
void Finish() { benchmark::DoNotOptimize(GR_D3D_Read_Screen_Pixel(0, 0)); }

void BM_D3DDrawBlock(benchmark::State& state)
{
    int tex = BlockTexture();
    auto blocks = Blocks();
    Camera();
    Draw_SetColor(0xFFFFFF);
    auto frame = [&] {
        Draw_Clear(0);
        for (const RBlock& b : blocks)
            D3D_DrawBlock(tex, b.x1, b.y1, b.z1, b.x2, b.y2, b.z2, 1, 1);
        Finish();
    };
    // The first frame builds the program its state needs: not what a frame costs.
    frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlocks);
    GR_Texture_Free(tex);
}
BENCHMARK(BM_D3DDrawBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// The device's own transform, with the picture's rows stored from the top, and a plain
// textured colour.
const char* kRawVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec2 v_uv;
void main()
{
    v_uv = a_uv;
    vec4 c = u_projection * (u_view * vec4(a_pos, 1.0));
    gl_Position = vec4(c.x, -c.y, 2.0 * c.z - c.w, c.w);
}
)";

// The six faces of each block as two triangles each, with the block's own texture
// coordinates: position and coordinates, five floats a vertex.
std::vector<float> RawTriangles(const std::vector<RBlock>& blocks)
{
    std::vector<float> out;
    for (const RBlock& b : blocks) {
        const float x1 = b.x1, y1 = b.y1, z1 = b.z1, x2 = b.x2, y2 = b.y2, z2 = b.z2;
        const float faces[6][4][5] = {
            {{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, 1}, {x2, y2, z1, 1, 1}, {x2, y1, z1, 1, 0}},
            {{x1, y1, z2, 0, 0}, {x2, y1, z2, 1, 0}, {x2, y2, z2, 1, 1}, {x1, y2, z2, 0, 1}},
            {{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, 1}, {x2, y2, z2, 1, 1}, {x2, y2, z1, 1, 0}},
            {{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, 1}, {x2, y1, z2, 1, 1}, {x2, y1, z1, 1, 0}},
            {{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, 1}, {x1, y1, z2, 1, 1}, {x1, y1, z1, 1, 0}},
            {{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, 1}, {x1, y2, z2, 1, 1}, {x1, y2, z1, 1, 0}},
        };
        for (const auto& f : faces)
            for (int k : {0, 1, 2, 0, 2, 3})
                out.insert(out.end(), f[k], f[k] + 5);
    }
    return out;
}

void BM_RawOpenGLBatch(benchmark::State& state)
{
    int tex = BlockTexture();
    Camera();
    CBenchRawBatch raw(kRawVs, kBenchTexturedFragment, {3, 2});
    // The device binds the texture and sets the depth test for the camera's draws.
    GR_Texture_Select(tex);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    D3DXMATRIX view = GR_D3D_Device->GetTransform(platform::GpuTransform::View);
    D3DXMATRIX projection = GR_D3D_Device->GetTransform(platform::GpuTransform::Projection);
    // Row vectors times the matrix, as the device has them: the library reads the rows
    // as its columns.
    glUniformMatrix4fv(raw.Uniform("u_view"), 1, GL_FALSE, &view.m[0][0]);
    glUniformMatrix4fv(raw.Uniform("u_projection"), 1, GL_FALSE, &projection.m[0][0]);
    glUniform1i(raw.Uniform("u_tex"), 0);
    std::vector<float> vertices = RawTriangles(Blocks());
    auto frame = [&] {
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        raw.Draw(vertices);
    };
    frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlocks);
    GR_Texture_Free(tex);
}
BENCHMARK(BM_RawOpenGLBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return Bench_RunOnDevice(
        argc, argv, kAreaW, kAreaH,
        [] {
            GR_D3D_Set_Interpolation(false);
            return D3D_SetMode(true);
        },
        [] {});
}
