// Particles updated and drawn per second, at 10,000 and 100,000 live particles in one
// system: an update with motion, gravity, wiggle and a colour that changes with age;
// a draw of small additive shapes through the textured quads.
#include "bench/BenchDevice.h"
#include "graphics/ImageTexture.h"
#include "graphics/Particles.h"
#include "graphics/Texture.h"

namespace {

constexpr int kAreaW = 640, kAreaH = 480;

uint32_t g_seed = 12345;
uint32_t Next() { return g_seed = g_seed * 134775813u + 1u; }
double Real() { return Next() * (1.0 / 4294967296.0); }
int32_t Below(int32_t n) { return int32_t((uint64_t(Next()) * uint32_t(n)) >> 32); }

// One system with n particles spread over the area, living longer than any run.
int32_t FilledSystem(int64_t n)
{
    Particle_ResetAll();
    const int32_t ps = Particle_System_Create();
    const int32_t pt = Particle_Type_Create();
    Particle_Type_Shape(pt, 8);
    Particle_Type_Size(pt, 0.05, 0.1, 0, 0.02);
    Particle_Type_Speed(pt, 0.1, 0.5, 0, 0.1);
    Particle_Type_Direction(pt, 0, 360, 0, 5);
    Particle_Type_Gravity(pt, 0.001, 270);
    Particle_Type_Life(pt, 1000000000, 1000000000);
    Particle_Type_Color2(pt, 0x00FFFF, 0xFF0000);
    Particle_Type_Alpha2(pt, 1, 0.5);
    Particle_Type_Blend(pt, true);
    const int32_t e = Particle_Emitter_Create(ps);
    Particle_Emitter_Region(ps, e, 0, kAreaW, 0, kAreaH, 0, 0);
    Particle_Emitter_Burst(ps, e, pt, int32_t(n));
    return ps;
}

void BM_ParticleUpdate(benchmark::State& state)
{
    const int32_t ps = FilledSystem(state.range(0));
    for (auto _ : state)
        Particle_System_Update(ps);
    state.SetItemsProcessed(int64_t(state.iterations()) * Particle_Particles_Count(ps));
    Particle_ResetAll();
}
BENCHMARK(BM_ParticleUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticleDraw(benchmark::State& state)
{
    const int32_t ps = FilledSystem(state.range(0));
    for (auto _ : state) {
        Particle_System_Draw(ps);
        // Waits until the drawing is done, so the time counts the rasterising too.
        benchmark::DoNotOptimize(GR_D3D_Read_Screen_Pixel(0, 0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Particle_Particles_Count(ps));
    Particle_ResetAll();
}
BENCHMARK(BM_ParticleDraw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return Bench_RunOnDevice(
        argc, argv, kAreaW, kAreaH,
        [] {
            ImageTexture_SetMaker({[](const TBitmap32& image) { return GR_Texture_Create_From_Bitmap(&image); }, GR_Texture_Free});
            Particle_SetRandomSource({Real, Below});
            return true;
        },
        [] {
            // The shapes' textures go before the device.
            Particle_ResetAll();
            ImageTexture_SetMaker({});
        });
}
