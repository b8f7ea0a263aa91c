// The fourteen built-in particle shapes. Each is a 64 x 64 greyscale picture, bright on
// black, drawn here by formula; the shape's sprite is a white frame whose alpha is that
// brightness, with its origin in the middle, so particles take any colour by tinting.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "graphics/Particles.h"
#include "graphics/Sprite.h"
#include "graphics/TBitmap32.h"

namespace {

constexpr int kSize = 64;
constexpr double kCentre = 31.5;  // the middle of the picture, between pixels 31 and 32
constexpr double kShapePi = 3.14159265358979323846;

// The shapes' sprites, made on first use; Particle_FreeShapes assigns a fresh one, which
// frees their textures (the engine's reset does it before the device goes).
struct RParticleShapeState {
    std::array<std::unique_ptr<CSprite>, kParticleShapeCount> shapes;
    bool made = false;
};
RParticleShapeState g_particleShapes;
std::array<std::unique_ptr<CSprite>, kParticleShapeCount>& g_shapes = g_particleShapes.shapes;
bool& g_shapesMade = g_particleShapes.made;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// 1 inside, 0 outside, a one-pixel ramp across the edge at `edge`.
double Inside(double distance, double edge) { return Clamp01(edge - distance + 0.5); }

// A fixed bumpy function of an angle (a few sines), for the ragged shapes: the same
// picture on every run, never drawn from the game's random source.
double Bumps(double a, double phase)
{
    return 0.5 * std::sin(5 * a + phase) + 0.3 * std::sin(9 * a + 2 * phase) + 0.2 * std::sin(14 * a + 3 * phase);
}

// Distance from (x, y) to the segment from the origin to (ex, ey).
double SegmentDistance(double x, double y, double ex, double ey)
{
    const double len2 = ex * ex + ey * ey;
    const double t = std::clamp((x * ex + y * ey) / len2, 0.0, 1.0);
    return std::hypot(x - t * ex, y - t * ey);
}

// The star's outline radius at angle a: five points of radius 30, the valleys at 12.
double StarRadius(double a)
{
    const double sector = 2 * kShapePi / 5;
    double u = std::fmod(a + kShapePi / 2, sector);
    if (u < 0)
        u += sector;
    const double t = std::abs(u / sector * 2 - 1);  // 1 at a point, 0 in a valley
    return 12 + 18 * t * t;
}

double Snowflake(double x, double y)
{
    double v = 0;
    for (int arm = 0; arm < 6; ++arm) {
        const double a = kShapePi / 2 + arm * kShapePi / 3;  // one arm straight up
        const double ex = 27 * std::cos(a), ey = 27 * std::sin(a);
        v = std::max(v, Inside(SegmentDistance(x, y, ex, ey), 1.3));
        // Two small branches on each arm, pointing outwards.
        for (double at : {0.45, 0.7}) {
            const double bx = ex * at, by = ey * at;
            for (double turn : {-kShapePi / 4, kShapePi / 4}) {
                const double b = a + turn;
                const double len = 9 * (1.1 - at);
                v = std::max(v, Inside(SegmentDistance(x - bx, y - by, len * std::cos(b), len * std::sin(b)), 0.9));
            }
        }
    }
    return v;
}

double ShapeValue(int shape, double x, double y)
{
    const double r = std::hypot(x, y);
    const double a = std::atan2(y, x);
    switch (shape) {
    case 0:  // a dot of about 5 x 5, brightest in the middle
        return Clamp01(1 - r / 3);
    case 1:  // a filled disk of 58 pixels
        return Inside(r, 29);
    case 2:  // a filled square of 58 pixels
        return std::min(Inside(std::abs(x), 29), Inside(std::abs(y), 29));
    case 3:  // a horizontal bar of 56 x 11
        return std::min(Inside(std::abs(x), 28), Inside(std::abs(y), 5.5));
    case 4:  // a five-pointed star with a soft edge
        return Clamp01((StarRadius(a) - r) / 2.5);
    case 5:  // a thin circle of 56 pixels
        return Clamp01(1 - std::abs(r - 27.5) / 1.5);
    case 6:  // a ring bright at its outer edge, dark in the middle
        return r <= 29 ? std::pow(r / 29, 2.5) : Inside(r, 29.5);
    case 7:  // a sphere lit in the middle
        return r < 30 ? std::sqrt(1 - (r / 30) * (r / 30)) * Inside(r, 29.5) : 0;
    case 8:  // a glow fading to the edges of the square
        return std::pow(Clamp01(1 - r / 32), 2);
    case 9: {  // a small sparkle with thin rays
        const double core = std::exp(-r * r / 10);
        const double rays = std::max(std::exp(-y * y / 0.8) * Clamp01(1 - std::abs(x) / 30),
                                     std::exp(-x * x / 0.8) * Clamp01(1 - std::abs(y) / 30));
        const double u = (x + y) / std::sqrt(2.0), w = (x - y) / std::sqrt(2.0);
        const double diagonals = 0.6 * std::max(std::exp(-u * u / 0.6) * Clamp01(1 - std::abs(w) / 16),
                                                std::exp(-w * w / 0.6) * Clamp01(1 - std::abs(u) / 16));
        return Clamp01(core + rays + diagonals);
    }
    case 10: {  // a ragged fiery blob filling the square
        const double edge = 27 + 4 * Bumps(a, 0.7);
        const double flicker = 0.85 + 0.15 * Bumps(3 * a, 1.9) * std::cos(r / 3);
        return Clamp01((edge - r) / 7) * flicker;
    }
    case 11: {  // a faint cloud of a few soft lumps
        double v = 0;
        const double lumps[][3] = {{-10, 2, 13}, {8, -3, 14}, {2, 8, 12}, {-2, -9, 10}, {15, 7, 9}};
        for (const auto& l : lumps) {
            const double d = std::hypot(x - l[0], y - l[1]);
            v += 0.3 * std::exp(-d * d / (2 * l[2] * l[2] / 4));
        }
        return Clamp01(v) * Inside(r, 31);
    }
    case 12: {  // a soft puff of smoke
        const double edge = 22 + 4 * Bumps(a, 2.3);
        return Clamp01(std::exp(-r * r / 300) * Clamp01((edge + 8 - r) / 10));
    }
    case 13:
        return Snowflake(x, y);
    default:
        return 0;
    }
}

}  // namespace

void Particle_ShapePicture(int32_t shape, std::vector<uint8_t>& grey)
{
    grey.assign(size_t(kSize * kSize), 0);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            const double v = ShapeValue(shape, px - kCentre, py - kCentre);
            grey[size_t(py * kSize + px)] = static_cast<uint8_t>(std::lround(Clamp01(v) * 255));
        }
}

void Particle_CreateShapes()
{
    if (g_shapesMade)
        return;
    g_shapesMade = true;
    std::vector<uint8_t> grey;
    for (int s = 0; s < kParticleShapeCount; ++s) {
        Particle_ShapePicture(s, grey);
        CSprite picture;
        picture.i_bitmap.emplace_back(kSize, kSize);
        TColor32* px = picture.i_bitmap[0].Data();
        for (size_t i = 0; i < grey.size(); ++i)
            px[i] = {grey[i], grey[i], grey[i], 255};
        auto white = std::make_unique<CSprite>();
        white->i_bitmap.emplace_back(kSize, kSize, TColor32{255, 255, 255, 255});
        white->i_xorig = white->i_yorig = kSize / 2;
        white->SetAlphaFromSprite(picture);  // also makes its texture
        g_shapes[size_t(s)] = std::move(white);
    }
}

const CSprite* Particle_Shape(int32_t shape)
{
    if (shape < 0 || shape >= kParticleShapeCount)
        return nullptr;
    return g_shapes[size_t(shape)].get();
}

void Particle_FreeShapes()
{
    g_particleShapes = RParticleShapeState{};  // each sprite frees its texture
}
