#pragma once
// What room drawing asks of the particle systems: the depths at which automatically
// drawn systems sit, from the greatest down, and drawing those at one depth. A depth of
// kParticleDepthNone (or anything at or below -1e8) means there is none.
constexpr double kParticleDepthNone = -1e9;

// The greatest depth of an automatically drawn system, or kParticleDepthNone.
double Particle_Systems_TopDepth();
// The greatest depth strictly below `depth`, or kParticleDepthNone.
double Particle_Systems_NextDepth(double depth);
// Draws every automatically drawn system whose depth is within 0.01 of `depth`.
void Particle_Systems_DrawAtDepth(double depth);
