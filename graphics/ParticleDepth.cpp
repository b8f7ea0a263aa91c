#include "graphics/ParticleDepth.h"

// No particle system exists yet, so there is never a depth to draw at.
double Particle_Systems_TopDepth() { return kParticleDepthNone; }
double Particle_Systems_NextDepth(double) { return kParticleDepthNone; }
void Particle_Systems_DrawAtDepth(double) {}
