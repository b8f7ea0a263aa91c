// The ready-made effects: their two systems, the reserved types and, per kind, the
// settings each call gives those types and the particles it creates.
#include "graphics/Effects.h"

#include "core/Numeric.h"
#include "graphics/Particles.h"

namespace {

// Where each kind's reserved types start in Effect_Types; one type per size unless
// said otherwise.
enum : int32_t {
    // The starts leave room for what comes before them: a large explosion uses slots 4 and 5, so
    // rings begin at 6. Snow's slot 34 is the last of kEffectTypeCount, so another kind needs a
    // larger count.
    kExplosion = 0,  // two per size: small first, small second, medium first, ...
    kRing = 6,
    kEllipse = 9,
    kFirework = 12,  // three reserved, the first shared by every size
    kSmoke = 15,
    kSmokeUp = 18,
    kStar = 21,
    kSpark = 24,
    kFlare = 27,
    kCloud = 30,
    kRain = 33,
    kSnow = 34,
};

// The settings of one call: the time factor and the size.
struct RCall {
    // Speeds and growth per step are multiplied by f while lifetimes are divided by it. With f =
    // 0.5 a particle moves half as far in a step but lives twice as many steps, covering about the
    // same distance.
    double f;
    int s;  // 0 small, 1 medium, 2 large
    int32_t ps;
    int32_t color;
    double x, y;
    // Steps n at the game's speed: n / f to the nearest integer.
    int32_t L(double n) const { return Real_RoundToInt32(n / f); }
    // The three values must share one type, which is why whole numbers are written 2.0 beside
    // fractions. All three arguments are evaluated before one is chosen.
    template <typename T>
    T Pick(T small, T medium, T large) const
    {
        return s == 0 ? small : s == 2 ? large : medium;
    }
};

// Each system is tested on its own, so one that no longer exists is made again without touching
// the other. The types depend on the flag alone and are created once until Effect_Reset clears it.
void Prepare()
{
    if (!Particle_System_Exists(Effect_SystemBelow)) {
        Effect_SystemBelow = Particle_System_Create();
        Particle_System_Depth(Effect_SystemBelow, kEffectDepthBelow);
    }
    if (!Particle_System_Exists(Effect_SystemAbove)) {
        Effect_SystemAbove = Particle_System_Create();
        Particle_System_Depth(Effect_SystemAbove, kEffectDepthAbove);
    }
    if (!Effect_TypesCreated) {
        for (int32_t& t : Effect_Types)
            t = Particle_Type_Create();
        Effect_TypesCreated = true;
    }
}

// Combines 20 coloured particles flying out in every direction with a single one of colour 0 at
// the centre, which grows twice as fast.
void Explosion(const RCall& c)
{
    const int32_t first = Effect_Types[size_t(kExplosion + 2 * c.s)];
    const int32_t second = Effect_Types[size_t(kExplosion + 2 * c.s + 1)];
    const double f = c.f;
    const double size = c.Pick(0.1, 0.3, 0.4);
    Particle_Type_Shape(first, 10);
    Particle_Type_Size(first, size, size, c.Pick(0.05, 0.1, 0.2) * f, 0);
    Particle_Type_Orientation(first, 0, 360, 0, 0, false);
    Particle_Type_Direction(first, 0, 360, 0, 0);
    const double speed = c.Pick(2.0, 4.0, 7.0) * f;
    // The negative increment slows the particles without turning them back: a small explosion at f
    // = 1 starts at 2 and loses 0.1 a step, leaving 0.5 after its longest life of 15 steps.
    Particle_Type_Speed(first, speed, speed, c.Pick(-0.1, -0.18, -0.2) * f, 0);
    Particle_Type_Alpha2(first, 0.6, 0);
    Particle_Type_Life(first, c.Pick(c.L(10), c.L(12), c.L(15)), c.Pick(c.L(15), c.L(17), c.L(20)));

    Particle_Type_Shape(second, 10);
    Particle_Type_Size(second, size, size, c.Pick(0.1, 0.2, 0.4) * f, 0);
    Particle_Type_Orientation(second, 0, 360, 0, 0, false);
    Particle_Type_Alpha2(second, 0.8, 0);
    const int32_t life = c.Pick(c.L(15), c.L(17), c.L(20));
    Particle_Type_Life(second, life, life);

    Particle_Particles_Create_Color(c.ps, first, c.color, 20, c.x, c.y);
    Particle_Particles_Create_Color(c.ps, second, 0, 1, c.x, c.y);
}

// Grows from size zero while fading out. Ellipses need types of their own because the flattening
// scale is set only for them and would otherwise carry over to rings.
void Ring(const RCall& c, bool ellipse)
{
    const int32_t t = Effect_Types[size_t((ellipse ? kEllipse : kRing) + c.s)];
    Particle_Type_Shape(t, 6);
    const double grow = ellipse ? c.Pick(0.2, 0.35, 0.6) : c.Pick(0.15, 0.25, 0.4);
    Particle_Type_Size(t, 0, 0, grow * c.f, 0);
    if (ellipse)
        Particle_Type_Scale(t, 1, 0.5);
    Particle_Type_Alpha2(t, 1, 0);
    Particle_Type_Life(t, c.Pick(c.L(10), c.L(13), c.L(18)), c.Pick(c.L(12), c.L(15), c.L(20)));
    Particle_Particles_Create_Color(c.ps, t, c.color, 1, c.x, c.y);
}

void Firework(const RCall& c)
{
    // Every size uses this one type, so the settings that depend on size must be written again
    // before the particles are created.
    const int32_t t = Effect_Types[size_t(kFirework)];
    const double f = c.f;
    Particle_Type_Shape(t, 8);
    Particle_Type_Size(t, 0.1, 0.2, 0, 0);
    Particle_Type_Speed(t, 0.5 * f, c.Pick(3.0, 6.0, 8.0) * f, 0, 0);
    Particle_Type_Direction(t, 0, 360, 0, 0);
    Particle_Type_Alpha2(t, 1, 0.4);
    Particle_Type_Life(t, c.Pick(c.L(15), c.L(20), c.L(30)), c.Pick(c.L(25), c.L(30), c.L(40)));
    Particle_Type_Gravity(t, c.Pick(0.1, 0.15, 0.17) * f, 270);
    Particle_Particles_Create_Color(c.ps, t, c.color, c.Pick(75, 150, 250), c.x, c.y);
}

void Smoke(const RCall& c, bool rising)
{
    const int32_t t = Effect_Types[size_t((rising ? kSmokeUp : kSmoke) + c.s)];
    const double f = c.f;
    Particle_Type_Shape(t, 10);
    Particle_Type_Size(t, c.Pick(0.2, 0.4, 0.4), c.Pick(0.4, 0.7, 1.0), -0.01 * f, 0);
    Particle_Type_Alpha2(t, 0.4, 0);
    const int32_t life = c.Pick(c.L(25), c.L(30), c.L(50));
    Particle_Type_Life(t, life, life);
    // Only the rising types get a direction and speed; plain smoke has separate types, so these
    // settings never reach it.
    if (rising) {
        Particle_Type_Direction(t, 90, 90, 0, 0);
        Particle_Type_Speed(t, c.Pick(3.0, 5.0, 6.0) * f, c.Pick(4.0, 6.0, 7.0) * f, 0, 0);
    }
    const int32_t d = c.Pick(5, 15, 30);
    for (int32_t k = c.Pick(6, 11, 16); k > 0; --k) {
        // Subtracting d centres the square of random offsets on the call's point. Each puff is
        // created singly because each needs its own position.
        const double px = c.x - d + Particle_RandomBelow(2 * d);
        const double py = c.y - d + Particle_RandomBelow(2 * d);
        Particle_Particles_Create_Color(c.ps, t, c.color, 1, px, py);
    }
}

void Star(const RCall& c, int32_t base, int32_t shape)
{
    const int32_t t = Effect_Types[size_t(base + c.s)];
    Particle_Type_Shape(t, shape);
    const double size = c.Pick(0.4, 0.75, 1.2);
    // The shrink rate matches the lifetime, so the size reaches zero as the particle ends: 0.4 -
    // 0.02 * 20, 0.75 - 0.03 * 25 and 1.2 - 0.04 * 30 are all 0. Change size, rate and life
    // together.
    Particle_Type_Size(t, size, size, c.Pick(-0.02, -0.03, -0.04) * c.f, 0);
    Particle_Type_Orientation(t, 0, 360, 0, 0, false);
    const int32_t life = c.Pick(c.L(20), c.L(25), c.L(30));
    Particle_Type_Life(t, life, life);
    Particle_Particles_Create_Color(c.ps, t, c.color, 1, c.x, c.y);
}

void Cloud(const RCall& c)
{
    const int32_t t = Effect_Types[size_t(kCloud + c.s)];
    Particle_Type_Shape(t, 10);
    const double size = c.Pick(2.0, 4.0, 8.0);
    Particle_Type_Size(t, size, size, 0, 0);
    Particle_Type_Scale(t, 1, 0.5);
    // Three alpha values make the cloud fade in from nothing to 0.3 and out again, so it neither
    // appears nor vanishes abruptly.
    Particle_Type_Alpha3(t, 0, 0.3, 0);
    const int32_t life = c.L(100);
    Particle_Type_Life(t, life, life);
    Particle_Particles_Create_Color(c.ps, t, c.color, 1, c.x, c.y);
}

// Rain and snow fall over the whole room from above its top; the position of the call
// is not used.
void Rain(const RCall& c, const REffectRoom& room)
{
    const int32_t t = Effect_Types[size_t(kRain)];
    Particle_Type_Shape(t, 3);
    Particle_Type_Size(t, 0.2, 0.3, 0, 0);
    Particle_Type_Orientation(t, 0, 0, 0, 0, true);
    Particle_Type_Speed(t, 7 * c.f, 7 * c.f, 0, 0);
    Particle_Type_Direction(t, 260, 260, 0, 0);
    Particle_Type_Alpha1(t, 0.4);
    // The factor cancels out against the speed of 7 * f, giving a path of 1.4 room heights: at
    // height 480 and f = 1, 96 steps of 7 make 672, enough to pass the bottom edge.
    const int32_t life = Real_RoundToInt32(room.height * 0.2 / c.f);
    Particle_Type_Life(t, life, life);
    for (int32_t k = c.Pick(2, 5, 9); k > 0; --k) {
        // The band reaches a fifth beyond the right edge because direction 260 leans slightly left
        // as the drops fall.
        const double px = Particle_RandomReal() * 1.2 * room.width;
        const double py = Particle_RandomBelow(20) - 30;
        Particle_Particles_Create_Color(c.ps, t, c.color, 1, px, py);
    }
}

void Snow(const RCall& c, const REffectRoom& room)
{
    const int32_t t = Effect_Types[size_t(kSnow)];
    Particle_Type_Shape(t, 13);
    Particle_Type_Size(t, 0.1, 0.25, 0, 0);
    Particle_Type_Alpha1(t, 0.6);
    Particle_Type_Orientation(t, 0, 360, 0, 0, false);
    Particle_Type_Speed(t, 2.5 * c.f, 3 * c.f, 0, 0);
    Particle_Type_Direction(t, 240, 300, 0, 20);
    // At 2.5 to 3 times f per step, this life gives a path of 1.25 to 1.5 room heights, leaving
    // some spare for slanting flakes.
    const int32_t life = Real_RoundToInt32(room.height * 0.5 / c.f);
    Particle_Type_Life(t, life, life);
    for (int32_t k = c.Pick(1, 3, 7); k > 0; --k) {
        // Flakes may drift to either side, so the band also starts 60 to the left of the room: for
        // width 640 it runs from -60 to about 708.
        const double px = Particle_RandomReal() * 1.2 * room.width - 60;
        const double py = Particle_RandomBelow(20) - 30;
        Particle_Particles_Create_Color(c.ps, t, c.color, 1, px, py);
    }
}

}  // namespace

double Effect_Time_Factor(int32_t roomSpeed, int32_t fps)
{
    if (roomSpeed <= 30 || fps <= 30)
        return 1;
    // Follows the room speed while the frame rate nearly keeps up, otherwise the measured rate.
    // Speed 60 at 55 frames gives 30 / 60 = 0.5; at 40 frames the ratio is 1.5, giving 30 / 40 =
    // 0.75. The earlier test also keeps fps from being zero here.
    if (double(roomSpeed) / double(fps) < 1.2)
        return 30.0 / roomSpeed;
    return 30.0 / fps;
}

void Effect_Create(bool below, int32_t kind, int32_t size, int32_t color, double x, double y, const REffectRoom& room)
{
    // Runs before the kind is checked, so even an unknown kind leaves the systems and types
    // created.
    Prepare();
    if (kind < 0 || kind > 11)
        return;
    RCall c;
    c.f = Effect_Time_Factor(room.speed, room.fps);
    // Reducing size to 0, 1 or 2 keeps base + s within the slots of its kind.
    c.s = size == 0 ? 0 : size == 2 ? 2 : 1;
    c.ps = below ? Effect_SystemBelow : Effect_SystemAbove;
    c.color = color;
    c.x = x;
    c.y = y;
    switch (kind) {
    case 0: Explosion(c); break;
    case 1: Ring(c, false); break;
    case 2: Ring(c, true); break;
    case 3: Firework(c); break;
    case 4: Smoke(c, false); break;
    case 5: Smoke(c, true); break;
    case 6: Star(c, kStar, 4); break;
    case 7: Star(c, kSpark, 9); break;
    case 8: Star(c, kFlare, 8); break;
    case 9: Cloud(c); break;
    case 10: Rain(c, room); break;
    default: Snow(c, room); break;
    }
}

void Effect_Clear()
{
    Particle_Particles_Clear(Effect_SystemBelow);
    Particle_Particles_Clear(Effect_SystemAbove);
}

// Assigning into the same object keeps the header's references, such as Effect_Types, bound to the
// live state. The next Effect_Create then makes new systems and types.
void Effect_Reset() { g_effects = REffectState{}; }
