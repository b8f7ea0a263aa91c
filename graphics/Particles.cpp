// Particle types and systems: the two slot tables, the type settings, creating
// particles, the update of a system in its fixed order and the drawing.
#include "graphics/Particles.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <tuple>

#include "core/Numeric.h"
#include "graphics/Color32.h"
#include "graphics/Device.h"
#include "graphics/ParticleDepth.h"
#include "graphics/Sprite.h"

namespace {

// The random source is a hook the runner installs at start-up; the engine's reset leaves it.
RParticleRandomSource g_random;

// The systems and the types; Particle_ResetAll assigns a fresh one.
struct RParticleState {
    // Each system sits behind its own pointer, so growing the table moves pointers and not
    // systems: a pointer from Particle_System_Get stays good while other systems are created. A
    // destroyed system leaves a null entry, which keeps the later indices unchanged.
    std::vector<std::unique_ptr<RParticleSystem>> systems;
    // Types are held by value, so appending one may reallocate the table and leave pointers from
    // Particle_Type_Get dangling. Fetch the type again after a create.
    std::vector<RParticleType> types;
};
RParticleState g_particles;
// These two names are bound once to the members of g_particles. Particle_ResetAll assigns into
// that object, so both stay valid across a reset.
std::vector<RParticleType>& g_types = g_particles.types;
std::vector<std::unique_ptr<RParticleSystem>>& g_systems = g_particles.systems;

constexpr double kParticlePi = 3.14159265358979323846;
constexpr double kDegToRad = kParticlePi / 180.0;

int32_t R(double v) { return Real_RoundToInt32(v); }

// A slot index into a table, or -1: the first free slot, else one appended.
template <typename IsFree>
int32_t FirstFreeSlot(size_t count, IsFree isFree)
{
    // Lowest index first, so a freed slot is reused before the table grows. With slots 0 and 2
    // live and 1 free the answer is 1; with all three live it is 3, which equals the count and
    // tells the caller to append.
    for (size_t i = 0; i < count; ++i)
        if (isFree(i))
            return static_cast<int32_t>(i);
    return count < size_t(kParticleMaxSlots) ? static_cast<int32_t>(count) : -1;
}

// How many more particles a system takes, at most `wanted`.
int32_t FreeRoom(const RParticleSystem& ps, int64_t wanted)
{
    // Particles marked dead count as occupying room until RemoveDead has run, because pcount is
    // the size of the vector. The inner max keeps the upper bound of the clamp from falling below
    // the lower one, and a negative request becomes 0.
    const int64_t room = int64_t(kParticleMaxPerSystem) - ps.pcount();
    return static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::max<int64_t>(room, 0)));
}

// Blocks of 100, so that a stream of single particles seldom reallocates.
void MakeRoomFor(RParticleSystem& ps, int32_t more)
{
    // With 100 held and a capacity of 100, one more reserves 200; a burst of 250 reserves 350,
    // since the need exceeds the block.
    const size_t need = ps.particles.size() + size_t(more);
    if (need > ps.particles.capacity())
        ps.particles.reserve(std::max(need, ps.particles.size() + 100));
}

// Turns speed and direction in degrees into a velocity. Directions run counter-clockwise while y
// grows downwards, hence the minus: speed 2 at direction 90 gives (0, -2), which is up the screen.
void Step(double speed, double dir, double& vx, double& vy)
{
    vx = speed * std::cos(dir * kDegToRad);
    vy = -speed * std::sin(dir * kDegToRad);
}

// The inverse of Step: a velocity back into speed and a direction in [0, 360).
void Polar(double vx, double vy, double& speed, double& dir)
{
    speed = std::sqrt(vx * vx + vy * vy);
    // A vertical or zero velocity is settled without the arctangent: downwards is 270, upwards 90,
    // and no motion at all 0.
    if (vx == 0) {
        dir = vy > 0 ? 270 : vy < 0 ? 90 : 0;
    } else {
        // atan2 measures with y downwards, so the sign is turned round: (1, 1) gives e = 45 and
        // direction 315, while (1, -1) gives e = -45 and direction 45.
        const double e = std::atan2(vy, vx) / kDegToRad;
        dir = e > 0 ? 360 - e : -e;
    }
    dir -= 360 * std::floor(dir / 360);
}

// The colour at birth. Modes 3 and 4 read colpar as three min/max pairs, one per channel; the
// other modes read whole colours from its first entries. Modes 1 and 2 fall to the default and
// start at their first colour, which matches what ComputeColor gives at age 0.
int32_t StartColor(const RParticleType& t)
{
    const auto& c = t.colpar;
    switch (t.colmode) {
    case 3: {
        const double red = Particle_RandomDistributed(0, c[0], c[1]);
        const double green = Particle_RandomDistributed(0, c[2], c[3]);
        const double blue = Particle_RandomDistributed(0, c[4], c[5]);
        return BM32_MakeColorRGB(std::clamp(R(red), 0, 255), std::clamp(R(green), 0, 255), std::clamp(R(blue), 0, 255));
    }
    case 4: {
        const double h = Particle_RandomDistributed(0, c[0], c[1]);
        const double s = Particle_RandomDistributed(0, c[2], c[3]);
        const double v = Particle_RandomDistributed(0, c[4], c[5]);
        // Clamped before the narrowing, because a cast alone would wrap: 300 would become 44
        // instead of 255.
        auto byte = [](double x) { return static_cast<uint8_t>(std::clamp(R(x), 0, 255)); };
        return BM32_MakeColorHSV(byte(h), byte(s), byte(v));
    }
    case 5:
        // One random weight places the particle somewhere on the line between the two colours, so
        // the channels are mixed together and not drawn separately.
        return BM32_MergeColor(R(c[0]), R(c[1]), Particle_RandomReal());
    default:
        return R(c[0]);
    }
}

// The colour of a particle as it ages; modes that pick a colour once keep it.
void ComputeColor(const RParticleType& t, RParticle& p)
{
    // Covers particles spawned earlier in the same update, whose age is still 0, and keeps the
    // division below away from a zero lifetime. In the random modes this draws a fresh colour.
    if (p.age <= 0 || p.lifetime <= 0) {
        p.color = StartColor(t);
        return;
    }
    const auto& c = t.colpar;
    const double f = double(p.age) / double(p.lifetime);
    if (t.colmode == 1) {
        p.color = BM32_MergeColor(R(c[0]), R(c[1]), std::min(f, 1.0));
    } else if (t.colmode == 2) {
        // Half the life goes to each pair of colours. At a quarter of the life u is 0.5, halfway
        // from the first to the second; at three quarters it is 1.5, halfway from the second to
        // the third.
        const double u = std::min(2 * f, 2.0);
        p.color = u >= 1 ? BM32_MergeColor(R(c[1]), R(c[2]), u - 1) : BM32_MergeColor(R(c[0]), R(c[1]), u);
    }
}

// Appends up to `number` particles of type t at (x, y); the new ones are the last.
void CreateParticles(RParticleSystem& ps, int32_t t, int64_t number, double x, double y)
{
    // The type is looked up before any room is made, so a spawn setting that names a missing type
    // creates nothing.
    const RParticleType* type = Particle_Type_Get(t);
    if (!type)
        return;
    // The count is cut to the free room once, before the loop; a request past the limit is met in
    // part and not refused.
    const int32_t n = FreeRoom(ps, number);
    MakeRoomFor(ps, n);
    for (int32_t k = 0; k < n; ++k)
        ps.particles.push_back(Particle_InitRecord(*type, t, x, y));
}

// n < 0: one particle with chance 1 in -n.
void Spawn(RParticleSystem& ps, int32_t type, int32_t n, double x, double y)
{
    if (n < 0) {
        // Negated in 64 bits, since the lowest int32 has no positive counterpart; the min then
        // fits it back into the argument. For n = -4 a number from 0 to 3 is drawn and 0 lets the
        // particle through.
        const int64_t chance = -int64_t(n);
        if (Particle_RandomBelow(static_cast<int32_t>(std::min<int64_t>(chance, INT32_MAX))) != 0)
            return;
        n = 1;
    }
    if (n > 0)
        CreateParticles(ps, type, n, x, y);
}

void RemoveDead(RParticleSystem& ps)
{
    // remove_if keeps the survivors in their order, so the vector stays oldest first, which the
    // drawing order relies on.
    ps.particles.erase(std::remove_if(ps.particles.begin(), ps.particles.end(), [](const RParticle& p) { return !p.alive; }),
                       ps.particles.end());
}

// Ages the particles, lets them spawn their step or death particles, then drops the dead. Since
// the dead leave only at the end, a full system has no room for death spawns during this pass.
void AgeAndSpawn(RParticleSystem& ps)
{
    // The count is fixed before the loop, so particles spawned here are not aged or made to spawn
    // in the same pass. Without it a type that spawns itself would keep extending the loop.
    const size_t existing = ps.particles.size();
    for (size_t i = 0; i < existing; ++i) {
        // Spawning appends, so the particle is read again after every spawn.
        RParticle& p = ps.particles[i];
        // Held at the int32 maximum, so a very long life cannot wrap to a negative age.
        p.age = static_cast<int32_t>(std::min<int64_t>(int64_t(p.age) + 1, INT32_MAX));
        const RParticleType* type = Particle_Type_Get(p.parttype);
        // Copied out because a spawn may reallocate the vector and leave p dangling.
        const double x = p.x, y = p.y;
        // A particle made with lifetime 3 survives two updates and dies in the third, spawning its
        // death particles there in place of the step ones. One whose type is gone still ages and
        // dies, but spawns nothing.
        if (p.age >= p.lifetime) {
            p.alive = false;
            if (type)
                Spawn(ps, type->deathtype, type->deathnumber, x, y);
        } else if (type) {
            Spawn(ps, type->steptype, type->stepnumber, x, y);
        }
    }
    RemoveDead(ps);
}

// The motion stage. Lasting changes go into speed and dir, while the wobble and the (ex, ey) pull
// shift the position for this step without being stored.
void Move(RParticleSystem& ps)
{
    const bool attract = !ps.attractors.empty();
    for (RParticle& p : ps.particles) {
        const RParticleType* type = Particle_Type_Get(p.parttype);
        if (!type)
            continue;
        // The position before the step is kept in xold and yold, so the stages that run after this
        // one can tell where the particle came from.
        p.xold = p.x;
        p.yold = p.y;
        // A negative increment brakes the particle to a stop; the floor at 0 keeps it from
        // reversing.
        p.speed = std::max(p.speed + type->spincr, 0.0);
        p.dir += type->dirincr;
        p.ang += type->angincr;
        double ex = 0, ey = 0;
        // The trip through vx and vy is made only when something adds to the velocity. Otherwise
        // speed and dir are left alone and dir is not reduced to [0, 360).
        if (type->grav != 0 || attract) {
            double vx, vy;
            Step(p.speed, p.dir, vx, vy);
            if (type->grav != 0) {
                double gx, gy;
                Step(type->grav, type->gravdir, gx, gy);
                vx += gx;
                vy += gy;
            }
            if (attract)
                Particle_Attract(ps, p.x, p.y, vx, vy, ex, ey);
            // Written back, so gravity builds up from step to step: from rest, gravity 0.5 at
            // direction 270 gives a downward speed of 0.5, then 1.0.
            Polar(vx, vy, p.speed, p.dir);
        }
        // The wobble of speed and direction, each between -1 and 1. The particle's own ran shifts
        // the phase so that neighbours do not swing together, and the periods 20 and 24 repeat
        // jointly only after 120 steps. The sums are 64-bit because an age near the int32 maximum
        // would overflow.
        const double ws = Particle_Tri((int64_t(p.age) + 4 * int64_t(p.ran)) % 20, 20);
        const double wd = Particle_Tri((int64_t(p.age) + 3 * int64_t(p.ran)) % 24, 24);
        double dx, dy;
        Step(p.speed + ws * type->sprand, p.dir + wd * type->dirrand, dx, dy);
        p.x += dx + ex;
        p.y += dy + ey;
    }
}

void UpdateLooks(RParticleSystem& ps)
{
    for (RParticle& p : ps.particles) {
        const RParticleType* type = Particle_Type_Get(p.parttype);
        if (!type)
            continue;
        // Shrinking stops at 0, so a negative increment does not turn the size negative and mirror
        // the picture.
        p.size = std::max(p.size + type->sizeincr, 0.0);
        ComputeColor(*type, p);
        // Life is mapped to 0 .. 2, with the middle alpha at 1. At age 25 of 100 e is 0.5 and
        // alpha is halfway from start to middle; at age 75 it is halfway from middle to end. A
        // lifetime of 0 or less takes the middle value and avoids the division.
        const double e = p.lifetime <= 0 ? 1 : 2.0 * p.age / p.lifetime;
        p.alpha = e >= 1 ? (2 - e) * type->alphamiddle + (e - 1) * type->alphaend
                         : (1 - e) * type->alphastart + e * type->alphamiddle;
    }
}

// The frame a particle shows: fixed, stretched over its life, or one per step.
int32_t ParticleFrame(const RParticleType& t, const RParticle& p, int frames)
{
    // A still particle keeps the frame drawn at birth: 0, or a number below 10000 when the type
    // asks for a random start.
    if (!t.spriteanim)
        return p.spritestart;
    // Reduced by the frame count here already (the sprite would wrap it the same way),
    // so that a long life never overflows the frame number.
    int64_t frame = int64_t(p.spritestart) + p.age;
    // The whole animation plays once over the life: 8 frames at age 50 of 100 give frame 4, plus
    // the start frame. The division needs a positive lifetime, which DrawParticle checks before
    // calling.
    if (t.spritestretch)
        frame = Real_Floor(double(frames) * p.age / p.lifetime) + p.spritestart;
    // Needs a frame count other than 0; DrawParticle turns empty sprites away first.
    return static_cast<int32_t>(frame % frames);
}

// Draws one particle; `additive` tracks the blend mode so that a run of additive
// particles switches it once.
void DrawParticle(const RParticleSystem& ps, const RParticle& p, bool& additive)
{
    if (p.lifetime <= 0)
        return;
    const RParticleType* type = Particle_Type_Get(p.parttype);
    if (!type)
        return;
    // The type's own sprite wins; a built-in shape stands in when it is not found, including when
    // it is deleted while particles are alive.
    const CSprite* sprite = Sprite_Get(type->sprite);
    if (!sprite)
        sprite = Particle_Shape(type->shape);
    if (!sprite || sprite->Count() == 0)
        return;
    const int32_t frame = ParticleFrame(*type, p, sprite->Count());
    // Size and angle wobble over 16 steps. They are worked out at drawing time from age and ran,
    // so drawing the same state twice gives the same picture and nothing is written to the
    // particle.
    const double m = p.size + type->sizerand * Particle_Tri((int64_t(p.age) + p.ran) % 16, 16);
    // With angdir set the picture turns with the direction of travel, and ang becomes an offset
    // from it.
    double angle = p.ang + (type->angdir ? p.dir : 0) + type->angrand * Particle_Tri((int64_t(p.age) + 2 * int64_t(p.ran)) % 16, 16);
    if (type->additiveblend != additive) {
        GR_D3D_Set_Blend_Mode(type->additiveblend ? 1 : 0);
        additive = type->additiveblend;
    }
    sprite->Draw(frame, p.x + ps.xdraw, p.y + ps.ydraw, type->xscale * m, type->yscale * m, angle, p.color, p.alpha);
}

// The null test comes first because destroyed systems leave empty entries in the table.
bool DrawnByRoom(const std::unique_ptr<RParticleSystem>& ps) { return ps && ps->created && ps->automaticdraw; }

}  // namespace

void Particle_SetRandomSource(const RParticleRandomSource& source) { g_random = source; }
double Particle_RandomReal() { return g_random.real ? g_random.real() : 0.0; }
int32_t Particle_RandomBelow(int32_t n) { return g_random.below ? g_random.below(n) : 0; }

// Distributions 1 and 2 share one bell-shaped draw and differ in how it is laid over the range.
// Any other number gives the linear draw.
double Particle_RandomDistributed(int32_t distribution, double min, double max)
{
    // Written as a negation so that a NaN bound also ends here and returns min.
    if (!(max > min))
        return min;
    const double span = max - min;
    if (distribution == 1 || distribution == 2) {
        double t = 0;
        // The acceptance is about 0.4 a try; the bound only guards against a source
        // that never lets a try through.
        for (int tries = 0; tries < 100000; ++tries) {
            // Rejection sampling: t is uniform in [-3, 3) and is kept with a probability given by
            // the height of the bell curve at t.
            t = (Particle_RandomReal() - 0.5) * 6;
            if (std::exp(-t * t / 2) > Particle_RandomReal())
                break;
        }
        // Over the range 0 to 6, t = 1 gives 4 and t = -1 gives 2, so values crowd round the
        // middle.
        if (distribution == 1)
            return min + span * (t + 3) / 6;
        // The halves are swapped: over 0 to 6, t = 1 gives 1 and t = -1 gives 5, so values crowd
        // at both ends.
        return min + span * (t >= 0 ? t : t + 6) / 6;
    }
    return min + span * Particle_RandomReal();
}

// A triangle wave for k from 0 to period; callers reduce k with % first. For period 20, k = 0
// gives -1, 5 gives 0, 10 gives 1 and 15 gives 0 again.
double Particle_Tri(int64_t k, int32_t period)
{
    double u = 4.0 * double(k) / double(period);
    if (u > 2)
        u = 4 - u;
    return u - 1;
}

RParticle Particle_InitRecord(const RParticleType& t, int32_t type, double x, double y)
{
    RParticle p;
    p.alive = true;
    p.parttype = type;
    p.x = p.xold = x;
    p.y = p.yold = y;
    // The order of these draws is part of the behaviour: with a seeded source, moving one changes
    // the values of all that follow. A range with equal ends takes no number from the source.
    p.speed = Particle_RandomDistributed(0, t.spmin, t.spmax);
    p.dir = Particle_RandomDistributed(0, t.dirmin, t.dirmax);
    p.ang = Particle_RandomDistributed(0, t.angmin, t.angmax);
    // Drawn as a real and then rounded, so the upper bound can be reached: between 10 and 20 a
    // draw of 19.7 becomes 20.
    p.lifetime = R(Particle_RandomDistributed(0, t.lifemin, t.lifemax));
    p.age = 0;
    p.color = StartColor(t);
    p.alpha = t.alphastart;
    p.size = Particle_RandomDistributed(0, t.sizemin, t.sizemax);
    p.spritestart = t.spriterandom ? Particle_RandomBelow(10000) : 0;
    p.ran = Particle_RandomBelow(100000);
    return p;
}

// ---- Types ----

RParticleType* Particle_Type_Get(int32_t ind)
{
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one.
    if (ind < 0 || size_t(ind) >= g_types.size() || !g_types[size_t(ind)].created)
        return nullptr;
    return &g_types[size_t(ind)];
}

// Counts slots, freed ones included, so it is the bound for a walk over the indices and not the
// number of live types.
int32_t Particle_TypeCount() { return static_cast<int32_t>(g_types.size()); }

int32_t Particle_Type_Create()
{
    const int32_t ind = FirstFreeSlot(g_types.size(), [](size_t i) { return !g_types[i].created; });
    if (ind < 0)
        return -1;
    if (size_t(ind) == g_types.size())
        g_types.emplace_back();
    // Marked as created before the clear, because Particle_Type_Clear reaches the slot through
    // Particle_Type_Get, which refuses a free one.
    g_types[size_t(ind)].created = true;
    Particle_Type_Clear(ind);
    return ind;
}

// Particles of this type stay in their systems: they age and die, but are not moved or drawn. They
// hold just the index, so if the slot is reused they take on the new type.
void Particle_Type_Destroy(int32_t ind)
{
    if (!Particle_Type_Get(ind))
        return;
    // Cleared while still marked as created, for the same reason as in Particle_Type_Create.
    Particle_Type_Clear(ind);
    g_types[size_t(ind)].created = false;
}

bool Particle_Type_Exists(int32_t ind) { return Particle_Type_Get(ind) != nullptr; }

void Particle_Type_Clear(int32_t ind)
{
    RParticleType* t = Particle_Type_Get(ind);
    if (!t)
        return;
    // The last three colour parameters are left as they were.
    const std::array<double, 6> old = t->colpar;
    *t = RParticleType{};
    t->created = true;
    t->colpar[3] = old[3];
    t->colpar[4] = old[4];
    t->colpar[5] = old[5];
}

namespace {

// Every setter changes the type only when it exists; a missing one is left alone.
template <typename F> void ChangeType(int32_t ind, F change)
{
    if (RParticleType* t = Particle_Type_Get(ind))
        change(*t);
}

// The colour modes that take whole colours: 0 one, 1 two, 2 three, 5 a mix of two. The
// parameters beyond them keep what they held.
void SetColors(int32_t ind, int32_t mode, std::initializer_list<int32_t> colors)
{
    // The colours are stored as doubles, which hold any int32 exactly, so rounding them back gives
    // the same colour.
    ChangeType(ind, [&](RParticleType& t) {
        t.colmode = mode;
        size_t i = 0;
        for (int32_t c : colors)
            t.colpar[i++] = c;
    });
}

}  // namespace

void Particle_Type_Shape(int32_t ind, int32_t shape)
{
    // The sprite is set back to -1, as in a fresh type, because DrawParticle prefers a sprite to
    // the shape. A tuple of values is used since std::tie cannot bind the literal.
    ChangeType(ind, [&](RParticleType& t) { std::tie(t.shape, t.sprite) = std::tuple(shape, -1); });
}

void Particle_Type_Sprite(int32_t ind, int32_t sprite, bool animate, bool stretch, bool random)
{
    // The shape is left as it was and remains the fallback in DrawParticle.
    ChangeType(ind, [&](RParticleType& t) {
        std::tie(t.sprite, t.spriteanim, t.spritestretch, t.spriterandom) = std::tie(sprite, animate, stretch, random);
    });
}

void Particle_Type_Size(int32_t ind, double sizemin, double sizemax, double sizeincr, double sizerand)
{
    ChangeType(ind, [&](RParticleType& t) {
        std::tie(t.sizemin, t.sizemax, t.sizeincr, t.sizerand) = std::tie(sizemin, sizemax, sizeincr, sizerand);
    });
}

void Particle_Type_Scale(int32_t ind, double xscale, double yscale)
{
    ChangeType(ind, [&](RParticleType& t) { std::tie(t.xscale, t.yscale) = std::tie(xscale, yscale); });
}

void Particle_Type_Life(int32_t ind, int32_t lifemin, int32_t lifemax)
{
    ChangeType(ind, [&](RParticleType& t) { std::tie(t.lifemin, t.lifemax) = std::tie(lifemin, lifemax); });
}

void Particle_Type_Step(int32_t ind, int32_t number, int32_t type)
{
    // The number follows the rule of Spawn: 3 makes three particles each step, -5 makes one with
    // chance 1 in 5, 0 makes none. The type index is not checked here but at each spawn, so it may
    // name a type created later.
    ChangeType(ind, [&](RParticleType& t) { std::tie(t.stepnumber, t.steptype) = std::tie(number, type); });
}

void Particle_Type_Death(int32_t ind, int32_t number, int32_t type)
{
    ChangeType(ind, [&](RParticleType& t) { std::tie(t.deathnumber, t.deathtype) = std::tie(number, type); });
}

void Particle_Type_Speed(int32_t ind, double spmin, double spmax, double spincr, double sprand)
{
    ChangeType(ind, [&](RParticleType& t) { std::tie(t.spmin, t.spmax, t.spincr, t.sprand) = std::tie(spmin, spmax, spincr, sprand); });
}

void Particle_Type_Direction(int32_t ind, double dirmin, double dirmax, double dirincr, double dirrand)
{
    ChangeType(ind, [&](RParticleType& t) {
        std::tie(t.dirmin, t.dirmax, t.dirincr, t.dirrand) = std::tie(dirmin, dirmax, dirincr, dirrand);
    });
}

void Particle_Type_Orientation(int32_t ind, double angmin, double angmax, double angincr, double angrand, bool angdir)
{
    ChangeType(ind, [&](RParticleType& t) {
        std::tie(t.angmin, t.angmax, t.angincr, t.angrand, t.angdir) = std::tie(angmin, angmax, angincr, angrand, angdir);
    });
}

void Particle_Type_Gravity(int32_t ind, double grav, double gravdir)
{
    ChangeType(ind, [&](RParticleType& t) { std::tie(t.grav, t.gravdir) = std::tie(grav, gravdir); });
}

void Particle_Type_Color1(int32_t ind, int32_t c1) { SetColors(ind, 0, {c1}); }
void Particle_Type_Color2(int32_t ind, int32_t c1, int32_t c2) { SetColors(ind, 1, {c1, c2}); }
void Particle_Type_Color3(int32_t ind, int32_t c1, int32_t c2, int32_t c3) { SetColors(ind, 2, {c1, c2, c3}); }
void Particle_Type_Color_Mix(int32_t ind, int32_t c1, int32_t c2) { SetColors(ind, 5, {c1, c2}); }

void Particle_Type_Color_Rgb(int32_t ind, double rmin, double rmax, double gmin, double gmax, double bmin, double bmax)
{
    ChangeType(ind, [&](RParticleType& t) {
        t.colmode = 3;
        t.colpar = {rmin, rmax, gmin, gmax, bmin, bmax};
    });
}

void Particle_Type_Color_Hsv(int32_t ind, double hmin, double hmax, double smin, double smax, double vmin, double vmax)
{
    ChangeType(ind, [&](RParticleType& t) {
        t.colmode = 4;
        t.colpar = {hmin, hmax, smin, smax, vmin, vmax};
    });
}

void Particle_Type_Alpha1(int32_t ind, double alpha) { Particle_Type_Alpha3(ind, alpha, alpha, alpha); }

void Particle_Type_Alpha2(int32_t ind, double alphastart, double alphaend)
{
    // The middle is the average, which makes the two halves of the fade one straight line: from 1
    // to 0 it passes 0.5 at half life.
    Particle_Type_Alpha3(ind, alphastart, (alphastart + alphaend) / 2, alphaend);
}

void Particle_Type_Alpha3(int32_t ind, double alphastart, double alphamiddle, double alphaend)
{
    ChangeType(ind, [&](RParticleType& t) {
        std::tie(t.alphastart, t.alphamiddle, t.alphaend) = std::tie(alphastart, alphamiddle, alphaend);
    });
}

void Particle_Type_Blend(int32_t ind, bool additive)
{
    ChangeType(ind, [&](RParticleType& t) { t.additiveblend = additive; });
}

// Empties the table itself, so new types are numbered from 0 again and carry over no colour
// parameters.
void Particle_Types_Destroy_All() { g_types.clear(); }

// ---- Systems ----

RParticleSystem* Particle_System_Get(int32_t ind)
{
    if (ind < 0 || size_t(ind) >= g_systems.size())
        return nullptr;
    RParticleSystem* ps = g_systems[size_t(ind)].get();
    return ps && ps->created ? ps : nullptr;
}

int32_t Particle_SystemCount() { return static_cast<int32_t>(g_systems.size()); }

int32_t Particle_System_Create()
{
    Particle_CreateShapes();
    const int32_t ind = FirstFreeSlot(g_systems.size(), [](size_t i) { return !g_systems[i] || !g_systems[i]->created; });
    if (ind < 0)
        return -1;
    if (size_t(ind) == g_systems.size())
        g_systems.emplace_back();
    // A fresh object even in a reused slot, so nothing of an earlier system remains. It also fills
    // the null entry that emplace_back has just added.
    g_systems[size_t(ind)] = std::make_unique<RParticleSystem>();
    g_systems[size_t(ind)]->created = true;
    return ind;
}

void Particle_System_Destroy(int32_t ind)
{
    if (Particle_System_Get(ind))
        g_systems[size_t(ind)].reset();
}

bool Particle_System_Exists(int32_t ind) { return Particle_System_Get(ind) != nullptr; }

void Particle_System_Clear(int32_t ind)
{
    // Reset in place, so the address stays the same. Emitters and the other components, depth,
    // offset and automatic flags go too; Particle_Particles_Clear drops the particles alone.
    if (RParticleSystem* ps = Particle_System_Get(ind)) {
        *ps = RParticleSystem{};
        ps->created = true;
    }
}

void Particle_System_Draw_Order(int32_t ind, bool oldtonew)
{
    if (RParticleSystem* ps = Particle_System_Get(ind))
        ps->oldtonew = oldtonew;
}

void Particle_System_Depth(int32_t ind, double depth)
{
    if (RParticleSystem* ps = Particle_System_Get(ind))
        ps->depth = depth;
}

void Particle_System_Position(int32_t ind, double x, double y)
{
    if (RParticleSystem* ps = Particle_System_Get(ind)) {
        // The offset is added at drawing time only. Particle coordinates do not change, and the
        // attractors are still given the unshifted position.
        ps->xdraw = x;
        ps->ydraw = y;
    }
}

void Particle_System_Automatic_Update(int32_t ind, bool on)
{
    if (RParticleSystem* ps = Particle_System_Get(ind))
        ps->automaticupdate = on;
}

void Particle_System_Automatic_Draw(int32_t ind, bool on)
{
    if (RParticleSystem* ps = Particle_System_Get(ind))
        ps->automaticdraw = on;
}

void Particle_System_Update(int32_t ind)
{
    RParticleSystem* ps = Particle_System_Get(ind);
    if (!ps)
        return;
    // Ageing comes first, so the dead are gone before anything moves, while particles spawned here
    // go through the later stages in the same update.
    AgeAndSpawn(*ps);
    Move(*ps);
    if (!ps->deflectors.empty())
        Particle_System_Deflect(*ps);
    if (!ps->changers.empty())
        Particle_System_Change(*ps);
    if (!ps->destroyers.empty()) {
        Particle_System_DestroyIn(*ps);
        // Neither UpdateLooks nor the drawing tests alive, so marked particles have to be erased
        // before them.
        RemoveDead(*ps);
    }
    UpdateLooks(*ps);
    // Last, so particles added by this stage keep their creation values until the next update.
    Particle_System_Stream(ind);
}

void Particle_System_Draw(int32_t ind)
{
    const RParticleSystem* ps = Particle_System_Get(ind);
    if (!ps || !GR_D3D_Device)
        return;
    // Drawing switches interpolation on for its own use; the caller's setting is kept and put back
    // at the end.
    const bool interpolation = GR_D3D_Get_Interpolation();
    GR_D3D_Set_Interpolation(true);
    // Starts as false on the assumption that blend mode 0 is in force on entry; the reset after
    // the loop keeps that true for the next system drawn.
    bool additive = false;
    if (ps->oldtonew) {
        for (const RParticle& p : ps->particles)
            DrawParticle(*ps, p, additive);
    } else {
        // Newest first, so the oldest particles end up on top.
        for (auto it = ps->particles.rbegin(); it != ps->particles.rend(); ++it)
            DrawParticle(*ps, *it, additive);
    }
    if (additive)
        GR_D3D_Set_Blend_Mode(0);
    GR_D3D_Set_Interpolation(interpolation);
}

void Particle_Particles_Create(int32_t ind, int32_t type, int32_t number, double x, double y)
{
    if (RParticleSystem* ps = Particle_System_Get(ind))
        CreateParticles(*ps, type, number, x, y);
}

void Particle_Particles_Create_Color(int32_t ind, int32_t type, int32_t color, int32_t number, double x, double y)
{
    RParticleSystem* ps = Particle_System_Get(ind);
    if (!ps)
        return;
    // The new particles are those from this index on, however many the room allowed. The colour
    // lasts in the modes that pick one at birth; modes 1 and 2 compute their own at the next
    // update.
    const size_t before = ps->particles.size();
    CreateParticles(*ps, type, number, x, y);
    for (size_t i = before; i < ps->particles.size(); ++i)
        ps->particles[i].color = color;
}

void Particle_Particles_Clear(int32_t ind)
{
    if (RParticleSystem* ps = Particle_System_Get(ind))
        ps->particles.clear();
}

int32_t Particle_Particles_Count(int32_t ind)
{
    const RParticleSystem* ps = Particle_System_Get(ind);
    return ps ? ps->pcount() : 0;
}

void Particle_Systems_Update_All()
{
    // Counted again every turn: nothing in an update makes or frees systems, but the
    // count is cheap and keeps the walk safe if that ever changes.
    for (size_t i = 0; i < g_systems.size(); ++i)
        if (const RParticleSystem* ps = Particle_System_Get(static_cast<int32_t>(i)); ps && ps->automaticupdate)
            Particle_System_Update(static_cast<int32_t>(i));
}

void Particle_Systems_Destroy_All() { g_systems.clear(); }

// ---- Room drawing ----
//
// Systems are grouped by their exact depth, from the greatest down, each group drawn
// once in index order. (Grouping depths that are merely close would let the next depth
// below a group fall inside it and draw that group a second time.)

double Particle_Systems_TopDepth()
{
    // Also the answer when no system is to be drawn, which tells the caller that there is nothing
    // to walk.
    double top = kParticleDepthNone;
    for (const auto& ps : g_systems)
        if (DrawnByRoom(ps))
            top = std::max(top, ps->depth);
    return top;
}

double Particle_Systems_NextDepth(double depth)
{
    double next = kParticleDepthNone;
    // Strictly below, so each call moves on: with depths 10, 10 and 5 the walk goes 10, 5 and then
    // kParticleDepthNone.
    for (const auto& ps : g_systems)
        if (DrawnByRoom(ps) && ps->depth < depth)
            next = std::max(next, ps->depth);
    return next;
}

void Particle_Systems_DrawAtDepth(double depth)
{
    // Exact equality works because the depths handed out by the two functions above are unaltered
    // copies of those in the systems.
    for (size_t i = 0; i < g_systems.size(); ++i)
        if (DrawnByRoom(g_systems[i]) && g_systems[i]->depth == depth)
            Particle_System_Draw(static_cast<int32_t>(i));
}

void Particle_ResetAll()
{
    g_particles = RParticleState{};
    // The shapes go with the engine (they hold textures of the device).
    Particle_FreeShapes();
}
