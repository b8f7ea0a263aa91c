// Loading a game of twelve 1024 x 1024 backgrounds (48 MB of pixels) from its file,
// against zlib inflating the same compressed pictures into buffers of their size. The
// game is built with the game-data writer; the load is the runner's own, from reading
// the file through unscrambling and inflating to the pictures in memory (textures are
// made later, at the start of the game, and are not part of it). The three run in turn,
// round after round; the run ends with the fastest time of each, their ratios and the
// median of the rounds' ratios. The load does not compute zlib's Adler-32 of the
// pictures, whose packed bytes its check of the scrambled data has covered; the ratio to
// zlib inflating without that check too is the load's own cost beside the inflate.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/CStream.h"
#include "graphics/Background.h"
#include "platform/Files.h"
#include "runner/GameData.h"
#include "runner/Startup.h"
#include "world/Room.h"
#include "tools/writer/GameWriter.h"

namespace {

constexpr int kPictures = 12;
constexpr int kSide = 1024;

// A picture with the mix of smooth areas and detail of a drawn background: gradients,
// a pattern and a little noise, each picture a little different.
TBitmap32 Picture(int k)
{
    TBitmap32 image(kSide, kSide);
    uint32_t noise = 12345u + uint32_t(k);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            TColor32& p = image.Data()[size_t(y) * kSide + size_t(x)];
            p.b = uint8_t((x + k * 17) / 4);
            p.g = uint8_t(((x ^ y) & 0x40) ? y / 4 : 255 - y / 4);
            p.r = uint8_t((x * y >> 12) + ((noise >> 28) & 3));
            p.a = 255;
        }
    return image;
}

struct RLoadGame {
    std::string path;
    // Each picture's record as the background list stores it, compressed.
    std::vector<std::vector<uint8_t>> packed;
};

const RLoadGame& Game()
{
    static const RLoadGame game = [] {
        RLoadGame g;
        GameDescription description;
        for (int k = 0; k < kPictures; ++k) {
            CBackground back;
            back.i_bitmap = Picture(k);
            CStream record;
            back.SaveToStream(record);
            CStream field;
            field.WriteStreamC(record);
            field.Seek(4);
            g.packed.emplace_back(field.Data() + 4, field.Data() + field.Size());
            description.graphics.AddBackground("picture" + std::to_string(k), std::move(back));
        }
        description.world.AddRoom("room", CRoom());
        g.path = (std::filesystem::temp_directory_path() / ("bv_bench_load_" + std::to_string(getpid()))).string();
        const std::vector<uint8_t> file = GameWriter_Pack({'b', 'v'}, description);
        if (!platform::File_WriteAll(g.path, file.data(), file.size()))
            std::fprintf(stderr, "the bench cannot write its game to %s\n", g.path.c_str());
        return g;
    }();
    return game;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The load from the file to the pictures in memory, in seconds; negative when the game
// does not load. The game is forgotten again untimed.
double TimeLoad(benchmark::State& state, const RLoadGame& game)
{
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = Runner_LoadExecutable(game.path);
    const double seconds = Since(start);
    state.PauseTiming();
    GameData_Reset();
    state.ResumeTiming();
    return loaded ? seconds : -1;
}

// What loading the pictures needs at the least: each compressed record inflated into a
// new buffer of its size, by `inflate`, which says whether the record came out whole.
template <typename F> double TimeInflate(const RLoadGame& game, F inflate)
{
    const size_t size = size_t(kSide) * kSide * 4 + 64;
    const auto start = std::chrono::steady_clock::now();
    bool whole = true;
    for (const auto& packed : game.packed) {
        std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
        whole = inflate(out.get(), size, packed) && whole;
        benchmark::DoNotOptimize(out.get());
    }
    const double seconds = Since(start);
    return whole ? seconds : -1;
}

bool Uncompress(uint8_t* out, size_t size, const std::vector<uint8_t>& packed)
{
    uLongf length = size;
    return uncompress(out, &length, packed.data(), packed.size()) == Z_OK;
}

// The same, with zlib's check value of the result left out.
bool InflateUnchecked(uint8_t* out, size_t size, const std::vector<uint8_t>& packed)
{
    z_stream zs{};
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(size);
    const bool whole =
        inflateInit(&zs) == Z_OK && inflateValidate(&zs, 0) == Z_OK && inflate(&zs, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&zs);
    return whole;
}

enum { kLoad, kZlib, kUnchecked, kWorks };
double g_best[kWorks] = {};
std::vector<double> g_ratios[kWorks];

// Each round loads the game and inflates its pictures both ways, one right after the
// other, so that a busy spell of the machine slows the three works of a round rather
// than one work's whole run; the order turns every round, so that no work always
// follows the same one. The fastest of each work is kept, and each round's ratios.
void Bench_LoadBesideZlib(benchmark::State& state)
{
    const RLoadGame& game = Game();
    Startup_InitModules();
    size_t round = 0;
    for (auto _ : state) {
        double seconds[kWorks];
        for (size_t k = 0; k < kWorks; ++k) {
            const size_t work = (round + k) % kWorks;
            seconds[work] = work == kLoad ? TimeLoad(state, game)
                            : work == kZlib ? TimeInflate(game, Uncompress)
                                            : TimeInflate(game, InflateUnchecked);
        }
        ++round;
        if (seconds[kLoad] < 0 || seconds[kZlib] < 0 || seconds[kUnchecked] < 0) {
            state.SkipWithError("the game does not load or a picture does not inflate");
            break;
        }
        for (size_t work = 0; work < kWorks; ++work) {
            if (g_best[work] == 0 || seconds[work] < g_best[work])
                g_best[work] = seconds[work];
            g_ratios[work].push_back(seconds[kLoad] / seconds[work]);
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kPictures) * kSide * kSide * 4 * kWorks);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

BENCHMARK(Bench_LoadBesideZlib)->Unit(benchmark::kMillisecond)->MinTime(6.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(Game().path);
    std::printf("\n%-22s %10s %10s %8s %14s\n", "work", "ours (ms)", "zlib (ms)", "ratio", "round median");
    std::printf("%-22s %10.1f %10.1f %8.2f %14.2f\n", "load 48 MB of pictures", g_best[kLoad] * 1e3,
                g_best[kZlib] * 1e3, g_best[kLoad] / g_best[kZlib], Median(g_ratios[kZlib]));
    std::printf("%-22s %10.1f %10.1f %8.2f %14.2f\n", "  zlib without check", g_best[kLoad] * 1e3,
                g_best[kUnchecked] * 1e3, g_best[kLoad] / g_best[kUnchecked], Median(g_ratios[kUnchecked]));
    return 0;
}
