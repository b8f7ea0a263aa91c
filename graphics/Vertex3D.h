#pragma once
// The vertex of 3-D drawing, as the device reads it.
#include <cstdint>

// The 3-D vertex: position, normal, ARGB colour, texture coordinates (36 bytes). The
// colour's lowest bit tells where it came from: clear for the drawing colour, set for a
// colour of the vertex's own, so recorded models can be re-coloured.
struct R3DVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(R3DVertex) == 36, "the device reads 3-D vertices 36 bytes apart");
constexpr uint32_t k3DVertexFormat = 0x152;
