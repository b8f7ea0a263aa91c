#pragma once
// The particle engine: particle types (how particles look and move), particle systems
// (live particles with their emitters, attractors, destroyers, deflectors and changers,
// a depth, a drawing offset and the automatic flags), the update of a system in its
// fixed order, and the drawing with the fourteen built-in shapes.
//
// Types and systems live in two slot tables addressed by index. Every operation checks
// the index first: an index outside the table, or a freed slot, makes the call do
// nothing (or answer -1, 0 or false), so game code can never reach past a table.
#include <array>
#include <cstdint>
#include <vector>

class CSprite;

// Where the engine draws its random values: the program's one generator, installed by
// the built-ins at start-up (tests install it, seeded, themselves). Without a source
// every draw answers 0.
struct RParticleRandomSource {
    double (*real)() = nullptr;           // 0 <= r < 1
    int32_t (*below)(int32_t n) = nullptr;  // 0 .. n - 1
};
void Particle_SetRandomSource(const RParticleRandomSource& source);
double Particle_RandomReal();
int32_t Particle_RandomBelow(int32_t n);

// Bounds on what game code can ask for. A system never holds more live particles than
// this; creations past it (a huge burst, a runaway chain of spawned particles) are
// dropped, never allocated.
constexpr int32_t kParticleMaxPerSystem = 500000;
// The tables stop growing here; a create past it answers -1.
constexpr int32_t kParticleMaxSlots = 1 << 20;
constexpr int32_t kParticleShapeCount = 14;

struct RParticleType {
    bool created = false;
    int32_t sprite = -1;
    bool spriteanim = true, spritestretch = false, spriterandom = false;
    int32_t shape = 0;
    double sizemin = 1, sizemax = 1, sizeincr = 0, sizerand = 0;
    double xscale = 1, yscale = 1;
    int32_t lifemin = 100, lifemax = 100;
    int32_t deathtype = 0, deathnumber = 0;
    int32_t steptype = 0, stepnumber = 0;
    double spmin = 0, spmax = 0, spincr = 0, sprand = 0;
    double dirmin = 0, dirmax = 0, dirincr = 0, dirrand = 0;
    double grav = 0, gravdir = 270;
    double angmin = 0, angmax = 0, angincr = 0, angrand = 0;
    bool angdir = false;
    int32_t colmode = 0;
    std::array<double, 6> colpar{16777215, 16777215, 16777215, 0, 0, 0};
    double alphastart = 1, alphamiddle = 1, alphaend = 1;
    bool additiveblend = false;
};

struct RParticle {
    bool alive = false;
    int32_t parttype = 0;
    int32_t age = 0;
    int32_t lifetime = 0;
    double x = 0, y = 0, xold = 0, yold = 0;
    double speed = 0, dir = 0, ang = 0;
    int32_t color = 0;
    double alpha = 1, size = 1;
    int32_t spritestart = 0;
    int32_t ran = 0;
};

struct REmitter {
    bool created = false;
    int32_t number = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t posdistr = 0, shape = 0, parttype = 0;
};

struct RAttractor {
    bool created = false;
    double x = 0, y = 0, force = 0, dist = 0;
    int32_t kind = 0;
    bool additive = true;
};

struct RDestroyer {
    bool created = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = 0;
};

struct RDeflector {
    bool created = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t kind = 0;
    double friction = 0;
};

struct RChanger {
    bool created = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = 0, part1 = -1, part2 = -1, kind = 0;
};

struct RParticleSystem {
    bool created = false;
    // The live particles are the whole vector, oldest first (pcount is its size).
    std::vector<RParticle> particles;
    std::vector<REmitter> emitters;
    std::vector<RAttractor> attractors;
    std::vector<RDestroyer> destroyers;
    std::vector<RDeflector> deflectors;
    std::vector<RChanger> changers;
    bool oldtonew = true;
    double depth = 0, xdraw = 0, ydraw = 0;
    bool automaticupdate = true, automaticdraw = true;

    int32_t pcount() const { return static_cast<int32_t>(particles.size()); }
};

// The type or system at an index, or null when the index is not a live slot.
RParticleType* Particle_Type_Get(int32_t ind);
RParticleSystem* Particle_System_Get(int32_t ind);
int32_t Particle_TypeCount();
int32_t Particle_SystemCount();

// Types.
int32_t Particle_Type_Create();
void Particle_Type_Destroy(int32_t ind);
[[nodiscard]] bool Particle_Type_Exists(int32_t ind);
void Particle_Type_Clear(int32_t ind);
void Particle_Type_Shape(int32_t ind, int32_t shape);
void Particle_Type_Sprite(int32_t ind, int32_t sprite, bool animate, bool stretch, bool random);
void Particle_Type_Size(int32_t ind, double sizemin, double sizemax, double sizeincr, double sizerand);
void Particle_Type_Scale(int32_t ind, double xscale, double yscale);
void Particle_Type_Life(int32_t ind, int32_t lifemin, int32_t lifemax);
void Particle_Type_Step(int32_t ind, int32_t number, int32_t type);
void Particle_Type_Death(int32_t ind, int32_t number, int32_t type);
void Particle_Type_Speed(int32_t ind, double spmin, double spmax, double spincr, double sprand);
void Particle_Type_Direction(int32_t ind, double dirmin, double dirmax, double dirincr, double dirrand);
void Particle_Type_Orientation(int32_t ind, double angmin, double angmax, double angincr, double angrand, bool angdir);
void Particle_Type_Gravity(int32_t ind, double grav, double gravdir);
void Particle_Type_Color1(int32_t ind, int32_t c1);
void Particle_Type_Color2(int32_t ind, int32_t c1, int32_t c2);
void Particle_Type_Color3(int32_t ind, int32_t c1, int32_t c2, int32_t c3);
void Particle_Type_Color_Rgb(int32_t ind, double rmin, double rmax, double gmin, double gmax, double bmin, double bmax);
void Particle_Type_Color_Hsv(int32_t ind, double hmin, double hmax, double smin, double smax, double vmin, double vmax);
void Particle_Type_Color_Mix(int32_t ind, int32_t c1, int32_t c2);
void Particle_Type_Alpha1(int32_t ind, double alpha);
void Particle_Type_Alpha2(int32_t ind, double alphastart, double alphaend);
void Particle_Type_Alpha3(int32_t ind, double alphastart, double alphamiddle, double alphaend);
void Particle_Type_Blend(int32_t ind, bool additive);
void Particle_Types_Destroy_All();

// Systems. The first create makes the built-in shapes.
int32_t Particle_System_Create();
void Particle_System_Destroy(int32_t ind);
[[nodiscard]] bool Particle_System_Exists(int32_t ind);
void Particle_System_Clear(int32_t ind);
void Particle_System_Draw_Order(int32_t ind, bool oldtonew);
void Particle_System_Depth(int32_t ind, double depth);
void Particle_System_Position(int32_t ind, double x, double y);
void Particle_System_Automatic_Update(int32_t ind, bool on);
void Particle_System_Automatic_Draw(int32_t ind, bool on);
void Particle_System_Update(int32_t ind);
void Particle_System_Draw(int32_t ind);
void Particle_Particles_Create(int32_t ind, int32_t type, int32_t number, double x, double y);
void Particle_Particles_Create_Color(int32_t ind, int32_t type, int32_t color, int32_t number, double x, double y);
void Particle_Particles_Clear(int32_t ind);
int32_t Particle_Particles_Count(int32_t ind);
// Once per step: every system whose automatic update is on, in index order.
void Particle_Systems_Update_All();
void Particle_Systems_Destroy_All();

// A value in [min, max) by distribution 0 linear, 1 gaussian, 2 inverse gaussian; min
// itself (and no draw) when max <= min.
double Particle_RandomDistributed(int32_t distribution, double min, double max);
// tri(k, P): -1 at k = 0 rising to +1 at k = P / 2 and back.
double Particle_Tri(int64_t k, int32_t period);

// Components (emitters and the rest). create answers -1 without the system; the other
// operations do nothing unless the component is valid.
int32_t Particle_Emitter_Create(int32_t ps);
void Particle_Emitter_Destroy(int32_t ps, int32_t ind);
void Particle_Emitter_Destroy_All(int32_t ps);
[[nodiscard]] bool Particle_Emitter_Exists(int32_t ps, int32_t ind);
void Particle_Emitter_Clear(int32_t ps, int32_t ind);
void Particle_Emitter_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax, int32_t shape,
                             int32_t distribution);
void Particle_Emitter_Burst(int32_t ps, int32_t ind, int32_t type, int32_t number);
void Particle_Emitter_Stream(int32_t ps, int32_t ind, int32_t type, int32_t number);

int32_t Particle_Attractor_Create(int32_t ps);
void Particle_Attractor_Destroy(int32_t ps, int32_t ind);
void Particle_Attractor_Destroy_All(int32_t ps);
[[nodiscard]] bool Particle_Attractor_Exists(int32_t ps, int32_t ind);
void Particle_Attractor_Clear(int32_t ps, int32_t ind);
void Particle_Attractor_Position(int32_t ps, int32_t ind, double x, double y);
void Particle_Attractor_Force(int32_t ps, int32_t ind, double force, double dist, int32_t kind, bool additive);

int32_t Particle_Destroyer_Create(int32_t ps);
void Particle_Destroyer_Destroy(int32_t ps, int32_t ind);
void Particle_Destroyer_Destroy_All(int32_t ps);
[[nodiscard]] bool Particle_Destroyer_Exists(int32_t ps, int32_t ind);
void Particle_Destroyer_Clear(int32_t ps, int32_t ind);
void Particle_Destroyer_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax, int32_t shape);

int32_t Particle_Deflector_Create(int32_t ps);
void Particle_Deflector_Destroy(int32_t ps, int32_t ind);
void Particle_Deflector_Destroy_All(int32_t ps);
[[nodiscard]] bool Particle_Deflector_Exists(int32_t ps, int32_t ind);
void Particle_Deflector_Clear(int32_t ps, int32_t ind);
void Particle_Deflector_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax);
void Particle_Deflector_Kind(int32_t ps, int32_t ind, int32_t kind);
void Particle_Deflector_Friction(int32_t ps, int32_t ind, double friction);

int32_t Particle_Changer_Create(int32_t ps);
void Particle_Changer_Destroy(int32_t ps, int32_t ind);
void Particle_Changer_Destroy_All(int32_t ps);
[[nodiscard]] bool Particle_Changer_Exists(int32_t ps, int32_t ind);
void Particle_Changer_Clear(int32_t ps, int32_t ind);
void Particle_Changer_Region(int32_t ps, int32_t ind, double xmin, double xmax, double ymin, double ymax, int32_t shape);
void Particle_Changer_Types(int32_t ps, int32_t ind, int32_t part1, int32_t part2);
void Particle_Changer_Kind(int32_t ps, int32_t ind, int32_t kind);

// The stages of an update that the components run (Particle_System_Update calls them
// in order); the attractors act inside the motion stage.
void Particle_System_Deflect(RParticleSystem& ps);
void Particle_System_Change(RParticleSystem& ps);
void Particle_System_DestroyIn(RParticleSystem& ps);
void Particle_System_Stream(int32_t ind);
// The pull of the attractors on one particle at (x, y): added to (vx, vy) for the
// additive ones and to (ex, ey) for the others.
void Particle_Attract(const RParticleSystem& ps, double x, double y, double& vx, double& vy, double& ex, double& ey);

// One new particle record of a type at (x, y), with the random draws of creation.
RParticle Particle_InitRecord(const RParticleType& type, int32_t t, double x, double y);

// The fourteen built-in shapes: made once, on the first system create, and freed with
// the rest of the engine. Null for a shape outside 0 .. 13 or before they are made.
void Particle_CreateShapes();
const CSprite* Particle_Shape(int32_t shape);
void Particle_FreeShapes();
// The greyscale picture of a shape (64 x 64, bright on black), as the shapes are made.
void Particle_ShapePicture(int32_t shape, std::vector<uint8_t>& grey);

// Every type, system and shape freed; the engine as at the start of the program.
void Particle_ResetAll();
