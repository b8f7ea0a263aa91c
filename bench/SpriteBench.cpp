// Sprites per second through the textured-quad path (one draw call per sprite, as the
// drawing code issues them) against the same quads drawn as one raw OpenGL batch in the
// same context. Headless on llvmpipe unless SDL_VIDEODRIVER says otherwise.
#include <vector>

#include "bench/BenchDevice.h"
#include "graphics/Texture.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kSize = 32, kAreaW = 640, kAreaH = 480;

struct Placement {
    float x, y;
};

std::vector<Placement> Placements()
{
    std::vector<Placement> p;
    uint32_t seed = 12345;
    for (int i = 0; i < kSprites; ++i) {
        seed = seed * 134775813u + 1;
        float x = float(seed % (kAreaW - kSize));
        seed = seed * 134775813u + 1;
        p.push_back({x, float(seed % (kAreaH - kSize))});
    }
    return p;
}

int SpriteTexture()
{
    std::vector<uint32_t> px(kSize * kSize);
    for (int i = 0; i < kSize * kSize; ++i)
        px[size_t(i)] = (i % 7 == 0) ? 0x00000000u : 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return GR_Texture_Create_And_Fill(kSize, kSize, reinterpret_cast<const uint8_t*>(px.data()));
}

// Waits until the drawing is done, so the time counts the rasterising too.
void Finish() { benchmark::DoNotOptimize(GR_D3D_Read_Screen_Pixel(0, 0)); }

void BM_TexturedQuadPath(benchmark::State& state)
{
    int tex = SpriteTexture();
    auto places = Placements();
    for (auto _ : state) {
        for (const Placement& p : places)
            GR_Texture_Draw_Ext(tex, 0xFFFFFF, 16, 16, p.x + 16, p.y + 16, 1, 1, 0, 1);
        Finish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
    GR_Texture_Free(tex);
}
BENCHMARK(BM_TexturedQuadPath)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same quads, transform and blending as one triangle list with a minimal shader.
const char* kRawVs = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
uniform vec2 u_size;
out vec2 v_uv;
void main() { v_uv = a_uv; gl_Position = vec4(a_pos.x / u_size.x * 2.0 - 1.0, a_pos.y / u_size.y * 2.0 - 1.0, 0.0, 1.0); }
)";

void BM_RawOpenGLBatch(benchmark::State& state)
{
    int tex = SpriteTexture();
    CBenchRawBatch raw(kRawVs, kBenchTexturedFragment, {2, 2});
    GR_Texture_Select(tex);
    glUniform2f(raw.Uniform("u_size"), float(kAreaW), float(kAreaH));
    glUniform1i(raw.Uniform("u_tex"), 0);
    float u = float(GR_Texture_Get_Width(tex)), v = float(GR_Texture_Get_Height(tex));
    std::vector<float> vertices;
    for (const Placement& p : Placements()) {
        float x1 = p.x, y1 = p.y, x2 = p.x + kSize, y2 = p.y + kSize;
        const float quad[6][4] = {{x1, y1, 0, 0}, {x2, y1, u, 0}, {x2, y2, u, v}, {x1, y1, 0, 0}, {x2, y2, u, v}, {x1, y2, 0, v}};
        for (auto& q : quad)
            vertices.insert(vertices.end(), q, q + 4);
    }
    for (auto _ : state)
        raw.Draw(vertices);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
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
            return true;
        },
        [] {});
}
