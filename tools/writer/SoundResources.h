#pragma once
// The resources of the game description whose kinds sound owns, and their section writers.
#include <string>
#include <vector>


class CStream;

struct SoundResources {
};

void Writer_WriteSounds(const SoundResources& resources, CStream& stream);
