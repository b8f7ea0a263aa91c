// A room of 1,000 instances whose draw events each draw their sprite turned and blended
// (draw_sprite_ext) and a short text (draw_text), drawn as the game loop draws a frame,
// against a raw OpenGL program that clears the frame and draws the same quads (the
// sprites' and the glyphs') as one batch in the same context. Each side on its own, then
// both in turn, frame after frame, so that a busy spell of the machine slows both alike;
// the run ends with the ratio (ours / raw) of the fastest frames of the turns, and the
// median of the turns' ratios.
// Headless on llvmpipe unless SDL_VIDEODRIVER says otherwise.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/BenchDevice.h"
#include "builtins/text_drawing/TextLayout.h"
#include "builtins/variables/BuiltinVariables.h"
#include "graphics/Font.h"
#include "graphics/ImageTexture.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "runner/Game.h"
#include "runner/Runner.h"
#include "runner/Startup.h"
#include "runner/WorldHooks.h"
#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "world/Event.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/Screen.h"
#include "world/World.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kInstances = 1000;
constexpr int kSize = 32, kAreaW = 640, kAreaH = 480;
constexpr const char* kText = "hp";

double g_ours = 1e9, g_raw = 1e9;

void Record(double& best, TClock::time_point start)
{
    best = std::min(best, std::chrono::duration<double>(TClock::now() - start).count());
}

struct RPlace {
    double x, y, angle;
};

std::vector<RPlace> Places()
{
    std::vector<RPlace> p;
    uint32_t seed = 12345;
    for (int i = 0; i < kInstances; ++i) {
        seed = seed * 134775813u + 1;
        double x = double(seed % (kAreaW - kSize)) + kSize / 2;
        seed = seed * 134775813u + 1;
        double y = double(seed % (kAreaH - kSize)) + kSize / 2;
        seed = seed * 134775813u + 1;
        p.push_back({x, y, double(seed % 360)});
    }
    return p;
}

int Sprite_Make()
{
    auto s = std::make_unique<CSprite>();
    s->i_bitmap.emplace_back(kSize, kSize, TColor32{200, 120, 40, 255});
    for (int k = 0; k < kSize * kSize; k += 7)
        s->i_bitmap[0].SetPixel(k % kSize, k / kSize, TColor32{0, 0, 0, 0});
    s->InitTexture();
    s->i_xorig = kSize / 2;
    s->i_yorig = kSize / 2;
    s->ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    return Sprite_Append(std::move(s), "spr");
}

// One object whose draw event draws its sprite turned and blended and a short text, and
// a room of its instances, each at its own place and angle.
bool Game_Build()
{
    Runner_ResetAll();
    Startup_InitModules();
    BuiltinVariable_RegisterRunner();
    World_InstallHooks();
    ImageTexture_SetMaker({[](const TBitmap32& b) { return GR_Texture_Create_From_Bitmap(&b); }, GR_Texture_Free});
    int sprite = Sprite_Make();
    auto object = std::make_unique<CObject>();
    object->o_spriteindex = sprite;
    object->CreateEvent(kEventDraw, 0)->AddCodeAction(
        "draw_sprite_ext(sprite_index, 0, x, y, 1, 1, image_angle, c_orange, 0.8); draw_text(x, y, \"hp\")");
    Objects.Append(std::move(object), "drawer");
    auto room = std::make_unique<CRoom>();
    room->r_width = kAreaW;
    room->r_height = kAreaH;
    for (const RPlace& p : Places())
        room->AddInstance(p.x, p.y, 0);
    Rooms.Append(std::move(room), "room");
    RoomOrder = {0};
    if (!Object_CompileAll()) {
        std::fprintf(stderr, "the bench's game does not compile: %s\n", Code_ErrorMessage.c_str());
        return false;
    }
    Run_AutomaticDraw = false;
    Run_Running = true;
    Game_Start();
    if (!Run_CurrentRoom || Run_CurrentRoom->r_numb() != kInstances)
        return false;
    std::vector<RPlace> places = Places();
    for (int i = 0; i < kInstances; ++i)
        Run_CurrentRoom->GetInstance(i)->i_imageangle = places[size_t(i)].angle;
    // A first frame makes what the drawing makes once (the default font, the programs).
    Screen_Redraw();
    return true;
}

void Finish() { benchmark::DoNotOptimize(GR_D3D_Read_Screen_Pixel(0, 0)); }

void BM_DrawEvents(benchmark::State& state)
{
    for (auto _ : state) {
        auto start = TClock::now();
        Screen_Redraw();
        Finish();
        Record(g_ours, start);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances);
}

// The raw side: positions in pixels turned on the processor, coordinates of the one
// texture, colour and alpha per vertex, blended as the room's draws are.
const char* kRawVs = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_size;
out vec2 v_uv;
out vec4 v_color;
void main() { v_uv = a_uv; v_color = a_color; gl_Position = vec4(a_pos.x / u_size.x * 2.0 - 1.0, 1.0 - a_pos.y / u_size.y * 2.0, 0.0, 1.0); }
)";
const char* kRawFs = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o;
void main() { o = texture(u_tex, v_uv) * v_color; }
)";

void AddQuad(std::vector<float>& out, double cx, double cy, double ox, double oy, double w, double h, double degrees,
             float u, float v, const float colour[4])
{
    const double r = degrees * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
    const double corners[4][2] = {{-ox, -oy}, {w - ox, -oy}, {w - ox, h - oy}, {-ox, h - oy}};
    const float uv[4][2] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        out.push_back(float(cx + corners[k][0] * c + corners[k][1] * s));
        out.push_back(float(cy - corners[k][0] * s + corners[k][1] * c));
        out.insert(out.end(), uv[k], uv[k] + 2);
        out.insert(out.end(), colour, colour + 4);
    }
}

// The raw side's program, vertices and texture, made once.
class CRawSide {
public:
    CRawSide();
    // One frame: cleared, the quads drawn, the drawing waited for; the device's bindings and
    // blending are as they were after it.
    void Frame();

private:
    std::unique_ptr<CBenchRawBatch> m_raw;
    std::vector<float> m_vertices;
    int m_tex = -1;
};

CRawSide::CRawSide()
{
    CBenchGlBindings bindings;
    m_raw = std::make_unique<CBenchRawBatch>(kRawVs, kRawFs, std::initializer_list<int>{2, 2, 4});
    const CSprite* spr = Sprite_Get(0);
    const int tex = m_tex = spr->GetTexture(0);
    // The glyphs' quads are the default font's cells for the text.
    Text_SelectFont();
    const CFont* font = Text_CurrentFont();
    m_raw->Bind();
    glUniform2f(m_raw->Uniform("u_size"), float(kAreaW), float(kAreaH));
    glUniform1i(m_raw->Uniform("u_tex"), 0);
    const float orange[4] = {1.0f, 160 / 255.0f, 64 / 255.0f, 0.8f}, black[4] = {0, 0, 0, 1};
    const float tu = float(GR_Texture_Get_Width(tex)), tv = float(GR_Texture_Get_Height(tex));
    std::vector<float>& vertices = m_vertices;
    for (const RPlace& p : Places()) {
        AddQuad(vertices, p.x, p.y, kSize / 2, kSize / 2, kSize, kSize, p.angle, tu, tv, orange);
        double x = p.x;
        for (const char* c = kText; *c; ++c) {
            const int g = static_cast<unsigned char>(*c);
            const double w = font ? font->s_w[size_t(g)] : 8, h = font ? font->s_h[size_t(g)] : 14;
            AddQuad(vertices, x, p.y, 0, 0, w, h, 0, tu, tv, black);
            x += font ? font->GetCharAdvance(g) : 8;
        }
    }
}

void CRawSide::Frame()
{
    // The device's own texture selection, so that the binding put back is the one the
    // device knows it has.
    GR_Texture_Select(m_tex);
    CBenchGlBindings bindings;
    GLint blend = 0, source = 0, dest = 0;
    glGetIntegerv(GL_BLEND, &blend);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &dest);
    m_raw->Bind();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.75f, 0.75f, 0.75f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_raw->Draw(m_vertices);
    if (!blend)
        glDisable(GL_BLEND);
    glBlendFunc(GLenum(source), GLenum(dest));
}

void BM_RawOpenGLBatch(benchmark::State& state)
{
    CRawSide raw;
    for (auto _ : state) {
        auto start = TClock::now();
        raw.Frame();
        Record(g_raw, start);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances);
}

// Both sides in turn, frame after frame: the fastest of each and each turn's ratio.
double g_turnOurs = 1e9, g_turnRaw = 1e9;
std::vector<double> g_turnRatios;

void BM_InTurn(benchmark::State& state)
{
    CRawSide raw;
    for (auto _ : state) {
        auto start = TClock::now();
        Screen_Redraw();
        Finish();
        const double ours = std::chrono::duration<double>(TClock::now() - start).count();
        start = TClock::now();
        raw.Frame();
        const double bare = std::chrono::duration<double>(TClock::now() - start).count();
        g_turnOurs = std::min(g_turnOurs, ours);
        g_turnRaw = std::min(g_turnRaw, bare);
        g_turnRatios.push_back(ours / bare);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances * 2);
}

}  // namespace

BENCHMARK(BM_DrawEvents)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawOpenGLBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char** argv)
{
    const int status = Bench_RunOnDevice(
        argc, argv, kAreaW, kAreaH, [] { return Game_Build(); },
        [] {
            Game_Finish();
            Runner_ResetAll();
            ImageTexture_SetMaker({});
        });
    if (status == 0) {
        std::printf("\non its own: draw events %.3f ms a frame, raw batch %.3f ms, ratio %.2f\n", g_ours * 1e3,
                    g_raw * 1e3, g_ours / g_raw);
        std::vector<double>& r = g_turnRatios;
        std::sort(r.begin(), r.end());
        const double median = r.empty() ? 0 : r[r.size() / 2];
        std::printf("in turn: draw events %.3f ms a frame, raw batch %.3f ms, ratio %.2f, median of %zu turns %.2f\n",
                    g_turnOurs * 1e3, g_turnRaw * 1e3, g_turnOurs / g_turnRaw, r.size(), median);
    }
    return status;
}
