// The five components a particle system owns: emitters (bursts and streams over a
// region with a distribution), attractors, deflectors, changers and destroyers. Their
// records sit in arrays of the system; an index is valid while its record is created.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/Particles.h"

namespace {

// The component of one kind at (ps, ind), or null when it is not valid.
template <typename T>
T* Component(std::vector<T> RParticleSystem::*array, int32_t ps, int32_t ind)
{
    // The system is looked up again at each call and its array reached through the member pointer,
    // so one template serves all five kinds of component.
    RParticleSystem* sys = Particle_System_Get(ps);
    if (!sys)
        return nullptr;
    std::vector<T>& items = sys->*array;
    if (ind < 0 || size_t(ind) >= items.size() || !items[size_t(ind)].created)
        return nullptr;
    // The pointer leads into the vector itself: a create that grows the array, or a Destroy_All,
    // leaves it dangling. Use it within the call and keep the index instead.
    return &items[size_t(ind)];
}

// Takes the lowest free slot before growing the array. With slots 0, 1 and 2 and slot 1 destroyed,
// the next create returns 1, so an index a caller still holds from before the destroy then names
// the new component. Returns -1 when there is no such system or all kParticleMaxSlots slots are in
// use.
template <typename T>
int32_t CreateComponent(std::vector<T> RParticleSystem::*array, int32_t ps)
{
    RParticleSystem* sys = Particle_System_Get(ps);
    if (!sys)
        return -1;
    std::vector<T>& items = sys->*array;
    size_t i = 0;
    while (i < items.size() && items[i].created)
        ++i;
    if (i == items.size()) {
        if (items.size() >= size_t(kParticleMaxSlots))
            return -1;
        items.emplace_back();
    }
    // A destroyed slot still holds its old settings, so they are reset here before the slot is
    // marked as created.
    items[i] = T{};
    items[i].created = true;
    return static_cast<int32_t>(i);
}

// Only the flag is dropped and the slot stays in the array, so the indices of the other components
// do not shift. A second destroy of the same index does nothing, as Component then gives null.
template <typename T>
void DestroyComponent(std::vector<T> RParticleSystem::*array, int32_t ps, int32_t ind)
{
    // The settings stay until the slot is taken again.
    if (T* c = Component(array, ps, ind))
        c->created = false;
}

// Unlike single destroys this empties the array, so every old index becomes invalid and the next
// create starts again at 0.
template <typename T>
void DestroyAllComponents(std::vector<T> RParticleSystem::*array, int32_t ps)
{
    if (RParticleSystem* sys = Particle_System_Get(ps))
        (sys->*array).clear();
}

// Back to default settings under the same index. The assignment overwrites the created flag too,
// so it has to be set again afterwards.
template <typename T>
void ClearComponent(std::vector<T> RParticleSystem::*array, int32_t ps, int32_t ind)
{
    if (T* c = Component(array, ps, ind)) {
        *c = T{};
        c->created = true;
    }
}

// Inside the box, then for shapes 1 and 2 inside the ellipse or the diamond it holds.
bool InBox(double x, double y, double xmin, double xmax, double ymin, double ymax)
{
    return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

// Needs an open region (see RegionOpen), since it divides by the width and the height; both
// callers test that first. The edges count as inside.
bool InShape(int32_t shape, double x, double y, double xmin, double xmax, double ymin, double ymax)
{
    if (!InBox(x, y, xmin, xmax, ymin, ymax))
        return false;
    // The position scaled so that the box runs from -1 to 1 on both axes. In a box of 0..100 by
    // 0..50 the point (75, 40) gives nx 0.5 and ny 0.6: inside the ellipse (0.25 + 0.36 = 0.61),
    // outside the diamond (0.5 + 0.6 = 1.1).
    const double nx = 2 * (x - (xmin + xmax) / 2) / (xmax - xmin);
    const double ny = 2 * (y - (ymin + ymax) / 2) / (ymax - ymin);
    if (shape == 1)
        return nx * nx + ny * ny <= 1;
    if (shape == 2)
        return std::abs(nx) + std::abs(ny) <= 1;
    return true;
}

// Strict on both axes: a region without width or height, or with its bounds reversed, is not open,
// and the passes below skip its component.
bool RegionOpen(double xmin, double xmax, double ymin, double ymax) { return xmin < xmax && ymin < ymax; }

// Makes number particles of one type at random places in the emitter's region. A negative number
// is a chance instead: -5 makes a single particle, and only when the draw below 5 comes out as 0.
// Zero makes nothing.
void Burst(int32_t ps, const REmitter& e, int32_t type, int32_t number)
{
    RParticleSystem* sys = Particle_System_Get(ps);
    if (!sys)
        return;
    // Held in 64 bits so that negating the smallest 32-bit number cannot overflow; the min then
    // brings the bound back into range for the draw.
    int64_t n = number;
    if (n < 0) {
        if (Particle_RandomBelow(static_cast<int32_t>(std::min<int64_t>(-n, INT32_MAX))) != 0)
            return;
        n = 1;
    }
    // A burst larger than the system can hold is cut to what it can hold: the positions
    // past that would make nothing.
    n = std::min<int64_t>(n, std::max<int64_t>(int64_t(kParticleMaxPerSystem) - sys->pcount(), 0));
    if (n <= 0)
        return;
    // Room for the whole burst is made at once, so the particle array does not have to move
    // repeatedly while the loop fills it.
    if (size_t(sys->pcount() + n) > sys->particles.capacity())
        sys->particles.reserve(size_t(sys->pcount() + n));
    // A copy: creating particles never touches the emitters, but the region is read
    // from a record of the same system.
    const REmitter em = e;
    // Counts accepted positions, not tries: a position outside the shape is drawn again, so an
    // ellipse or a diamond still gets all n particles.
    for (int64_t accepted = 0; accepted < n;) {
        double u = Particle_RandomDistributed(em.posdistr, 0, 1);
        double v = Particle_RandomDistributed(em.posdistr, 0, 1);
        // For distribution 2 one of the two coordinates, picked at even odds, is redrawn with
        // distribution 0 while the other keeps its value. A line has just one coordinate in use,
        // so it is left out.
        if (em.posdistr == 2 && em.shape != 3) {
            if (Particle_RandomReal() >= 0.5)
                v = Particle_RandomDistributed(0, 0, 1);
            else
                u = Particle_RandomDistributed(0, 0, 1);
        }
        // Shapes are tested in the unit square, as a circle of radius 0.5 about its middle; the
        // scaling to the region below stretches that into the ellipse. For u = v = 0.8 the sum is
        // 0.18, so the ellipse keeps the point, while the diamond's sum of 0.6 rejects it.
        if (em.shape == 1 && (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) > 0.25)
            continue;
        if (em.shape == 2 && std::abs(u - 0.5) + std::abs(v - 0.5) > 0.5)
            continue;
        // A line uses u for both axes and so runs from (xmin, ymin) to (xmax, ymax): in a region
        // of 0..100 by 0..50, u = 0.25 lands on (25, 12.5).
        const double w = em.shape == 3 ? u : v;
        Particle_Particles_Create(ps, type, 1, em.xmin + u * (em.xmax - em.xmin), em.ymin + w * (em.ymax - em.ymin));
        ++accepted;
    }
}

}  // namespace

// ---- Emitters ----

int32_t Particle_Emitter_Create(int32_t ps) { return CreateComponent(&RParticleSystem::emitters, ps); }
void Particle_Emitter_Destroy(int32_t ps, int32_t ind) { DestroyComponent(&RParticleSystem::emitters, ps, ind); }
void Particle_Emitter_Destroy_All(int32_t ps) { DestroyAllComponents(&RParticleSystem::emitters, ps); }
bool Particle_Emitter_Exists(int32_t ps, int32_t ind) { return Component(&RParticleSystem::emitters, ps, ind) != nullptr; }
void Particle_Emitter_Clear(int32_t ps, int32_t ind) { ClearComponent(&RParticleSystem::emitters, ps, ind); }

// The bounds are stored unchecked. Burst interpolates between them, so a reversed pair still
// covers the same stretch.
void Particle_Emitter_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax, int32_t shape,
                             int32_t distribution)
{
    if (REmitter* e = Component(&RParticleSystem::emitters, ps, ind)) {
        e->xmin = xmin;
        e->xmax = xmax;
        e->ymin = ymin;
        e->ymax = ymax;
        e->shape = shape;
        e->posdistr = distribution;
    }
}

// Emits at once and leaves the emitter's stored stream as it is.
void Particle_Emitter_Burst(int32_t ps, int32_t ind, int32_t type, int32_t number)
{
    if (const REmitter* e = Component(&RParticleSystem::emitters, ps, ind))
        Burst(ps, *e, type, number);
}

// Only stores the stream; particles come when Particle_System_Stream runs. A number of 0 turns the
// stream off, and a negative one is a chance at each run, as in Burst.
void Particle_Emitter_Stream(int32_t ps, int32_t ind, int32_t type, int32_t number)
{
    if (REmitter* e = Component(&RParticleSystem::emitters, ps, ind)) {
        e->parttype = type;
        e->number = number;
    }
}

// Runs one burst for each created emitter that has a stream, in slot order. When the system is
// nearly full, the emitters in lower slots therefore get the remaining room first.
void Particle_System_Stream(int32_t ind)
{
    RParticleSystem* sys = Particle_System_Get(ind);
    if (!sys)
        return;
    // By index: a burst appends particles, never emitters, but the array is read again
    // at every turn all the same.
    for (size_t i = 0; i < sys->emitters.size(); ++i) {
        const REmitter e = sys->emitters[i];
        if (e.created && e.number != 0)
            Burst(ind, e, e.parttype, e.number);
    }
}

// ---- Attractors ----

int32_t Particle_Attractor_Create(int32_t ps) { return CreateComponent(&RParticleSystem::attractors, ps); }
void Particle_Attractor_Destroy(int32_t ps, int32_t ind) { DestroyComponent(&RParticleSystem::attractors, ps, ind); }
void Particle_Attractor_Destroy_All(int32_t ps) { DestroyAllComponents(&RParticleSystem::attractors, ps); }
bool Particle_Attractor_Exists(int32_t ps, int32_t ind)
{
    return Component(&RParticleSystem::attractors, ps, ind) != nullptr;
}
void Particle_Attractor_Clear(int32_t ps, int32_t ind) { ClearComponent(&RParticleSystem::attractors, ps, ind); }

void Particle_Attractor_Position(int32_t ps, int32_t ind, double x, double y)
{
    if (RAttractor* a = Component(&RParticleSystem::attractors, ps, ind)) {
        a->x = x;
        a->y = y;
    }
}

void Particle_Attractor_Force(int32_t ps, int32_t ind, double force, double dist, int32_t kind, bool additive)
{
    if (RAttractor* a = Component(&RParticleSystem::attractors, ps, ind)) {
        a->force = force;
        a->dist = dist;
        a->kind = kind;
        a->additive = additive;
    }
}

// Adds the pull of every created attractor at (x, y) to the caller's totals: additive ones to vx
// and vy, the others to ex and ey. Nothing is reset here, so the caller must set all four
// beforehand.
void Particle_Attract(const RParticleSystem& ps, double x, double y, double& vx, double& vy, double& ex, double& ey)
{
    for (const RAttractor& a : ps.attractors) {
        if (!a.created)
            continue;
        const double dx = a.x - x, dy = a.y - y;
        const double d = std::sqrt(dx * dx + dy * dy);
        // Leaving out d == 0 and dist == 0 also guards the divisions below: a particle exactly on
        // the attractor has no direction to be pulled in.
        if (d > a.dist || d == 0 || a.force == 0 || a.dist == 0)
            continue;
        // The direction to the attractor, scaled to the length of the force; a negative force
        // pushes away.
        double fx = a.force * dx / d, fy = a.force * dy / d;
        if (a.kind == 1 || a.kind == 2) {
            // Falls from 1 at the attractor to 0 at dist. With force 2, dist 100 and a particle 50
            // away, kind 1 pulls with 1 and kind 2 with 0.5; other kinds pull with the full 2
            // throughout.
            double k = (a.dist - d) / a.dist;
            if (a.kind == 2)
                k *= k;
            fx *= k;
            fy *= k;
        }
        if (a.additive) {
            vx += fx;
            vy += fy;
        } else {
            ex += fx;
            ey += fy;
        }
    }
}

// ---- Destroyers ----

int32_t Particle_Destroyer_Create(int32_t ps) { return CreateComponent(&RParticleSystem::destroyers, ps); }
void Particle_Destroyer_Destroy(int32_t ps, int32_t ind) { DestroyComponent(&RParticleSystem::destroyers, ps, ind); }
void Particle_Destroyer_Destroy_All(int32_t ps) { DestroyAllComponents(&RParticleSystem::destroyers, ps); }
bool Particle_Destroyer_Exists(int32_t ps, int32_t ind)
{
    return Component(&RParticleSystem::destroyers, ps, ind) != nullptr;
}
void Particle_Destroyer_Clear(int32_t ps, int32_t ind) { ClearComponent(&RParticleSystem::destroyers, ps, ind); }

void Particle_Destroyer_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax, int32_t shape)
{
    if (RDestroyer* d = Component(&RParticleSystem::destroyers, ps, ind)) {
        d->xmin = xmin;
        d->xmax = xmax;
        d->ymin = ymin;
        d->ymax = ymax;
        d->shape = shape;
    }
}

// Only marks particles as not alive; the array keeps its size here, so taking them out is left to
// the caller's side.
void Particle_System_DestroyIn(RParticleSystem& ps)
{
    for (const RDestroyer& d : ps.destroyers) {
        // A line (shape 3) has no inside, and neither has a shape the engine does not know.
        if (!d.created || !RegionOpen(d.xmin, d.xmax, d.ymin, d.ymax) || d.shape < 0 || d.shape > 2)
            continue;
        for (RParticle& p : ps.particles)
            if (InShape(d.shape, p.x, p.y, d.xmin, d.xmax, d.ymin, d.ymax))
                p.alive = false;
    }
}

// ---- Deflectors ----

int32_t Particle_Deflector_Create(int32_t ps) { return CreateComponent(&RParticleSystem::deflectors, ps); }
void Particle_Deflector_Destroy(int32_t ps, int32_t ind) { DestroyComponent(&RParticleSystem::deflectors, ps, ind); }
void Particle_Deflector_Destroy_All(int32_t ps) { DestroyAllComponents(&RParticleSystem::deflectors, ps); }
bool Particle_Deflector_Exists(int32_t ps, int32_t ind)
{
    return Component(&RParticleSystem::deflectors, ps, ind) != nullptr;
}
void Particle_Deflector_Clear(int32_t ps, int32_t ind) { ClearComponent(&RParticleSystem::deflectors, ps, ind); }

void Particle_Deflector_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax)
{
    if (RDeflector* d = Component(&RParticleSystem::deflectors, ps, ind)) {
        d->xmin = xmin;
        d->xmax = xmax;
        d->ymin = ymin;
        d->ymax = ymax;
    }
}

void Particle_Deflector_Kind(int32_t ps, int32_t ind, int32_t kind)
{
    if (RDeflector* d = Component(&RParticleSystem::deflectors, ps, ind))
        d->kind = kind;
}

// The friction is an amount of speed taken off at each deflection, not a factor.
void Particle_Deflector_Friction(int32_t ps, int32_t ind, double friction)
{
    if (RDeflector* d = Component(&RParticleSystem::deflectors, ps, ind))
        d->friction = friction;
}

// Bounces particles that are inside a deflector's box by mirroring direction and position. It
// relies on xold and yold holding the place before the last move. Deflectors work in slot order,
// and a later one sees the position and direction an earlier one has left.
void Particle_System_Deflect(RParticleSystem& ps)
{
    for (const RDeflector& d : ps.deflectors) {
        if (!d.created || !RegionOpen(d.xmin, d.xmax, d.ymin, d.ymax))
            continue;
        for (RParticle& p : ps.particles) {
            if (!InBox(p.x, p.y, d.xmin, d.xmax, d.ymin, d.ymax))
                continue;
            if (d.kind == 1) {
                // Mirrors left and right: 30 becomes 150, and 200 becomes -20 and then 340. For
                // directions from 0 to 360 one added turn is enough.
                p.dir = 180 - p.dir;
                if (p.dir < 0)
                    p.dir += 360;
                // Reflects the step about the old position: moved from 10 to 14, the particle is
                // put at 6.
                p.x = 2 * p.xold - p.x;
            } else {
                // Any other kind mirrors up and down: 30 becomes 330, and y is reflected about
                // yold.
                p.dir = 360 - p.dir;
                p.y = 2 * p.yold - p.y;
            }
            // Stops at zero, so friction cannot turn the speed negative: speed 1.5 with friction 2
            // gives 0.
            p.speed = std::max(p.speed - d.friction, 0.0);
        }
    }
}

// ---- Changers ----

int32_t Particle_Changer_Create(int32_t ps) { return CreateComponent(&RParticleSystem::changers, ps); }
void Particle_Changer_Destroy(int32_t ps, int32_t ind) { DestroyComponent(&RParticleSystem::changers, ps, ind); }
void Particle_Changer_Destroy_All(int32_t ps) { DestroyAllComponents(&RParticleSystem::changers, ps); }
bool Particle_Changer_Exists(int32_t ps, int32_t ind) { return Component(&RParticleSystem::changers, ps, ind) != nullptr; }
void Particle_Changer_Clear(int32_t ps, int32_t ind) { ClearComponent(&RParticleSystem::changers, ps, ind); }

void Particle_Changer_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax, int32_t shape)
{
    if (RChanger* c = Component(&RParticleSystem::changers, ps, ind)) {
        c->xmin = xmin;
        c->xmax = xmax;
        c->ymin = ymin;
        c->ymax = ymax;
        c->shape = shape;
    }
}

void Particle_Changer_Types(int32_t ps, int32_t ind, int32_t part1, int32_t part2)
{
    if (RChanger* c = Component(&RParticleSystem::changers, ps, ind)) {
        c->part1 = part1;
        c->part2 = part2;
    }
}

void Particle_Changer_Kind(int32_t ps, int32_t ind, int32_t kind)
{
    if (RChanger* c = Component(&RParticleSystem::changers, ps, ind))
        c->kind = kind;
}

// Turns particles of type part1 inside a changer's region into part2. Changers run in slot order
// on the updated types, so one from 1 to 2 followed by one from 2 to 3 can take a particle from 1
// to 3 in a single pass.
void Particle_System_Change(RParticleSystem& ps)
{
    for (const RChanger& c : ps.changers) {
        if (!c.created || !RegionOpen(c.xmin, c.xmax, c.ymin, c.ymax))
            continue;
        // A changer whose target type does not exist is skipped whole, so its particles keep their
        // old type.
        const RParticleType* into = Particle_Type_Get(c.part2);
        if (!into)
            continue;
        // Shapes other than the ellipse and the diamond change the whole box.
        const int32_t shape = c.shape == 1 || c.shape == 2 ? c.shape : 0;
        for (RParticle& p : ps.particles) {
            if (p.parttype != c.part1 || !InShape(shape, p.x, p.y, c.xmin, c.xmax, c.ymin, c.ymax))
                continue;
            // A fresh particle of the new type at the same place, from which the kind decides what
            // is taken over: everything for 0, the looks for 1, speed and direction for any other.
            // The type itself changes in all cases.
            const RParticle n = Particle_InitRecord(*into, c.part2, p.x, p.y);
            p.parttype = c.part2;
            if (c.kind == 0) {
                p = n;
            } else if (c.kind == 1) {
                p.ang = n.ang;
                p.color = n.color;
                p.alpha = n.alpha;
                p.size = n.size;
                p.spritestart = n.spritestart;
            } else {
                p.speed = n.speed;
                p.dir = n.dir;
            }
        }
    }
}
