#pragma once
// The resources of the game description whose kinds sound owns, and their section writers.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ResourceList.h"
#include "sound/Sound.h"

class CStream;

struct SoundResources {
    CResourceList<CSound> sounds{"sound"};

    // Adds a sound holding the bytes of a source file, with its settings, and returns its
    // index. The extension (with its dot) and the file name are stored as given.
    int AddSound(const std::string& name, int32_t kind, std::vector<uint8_t> data, const std::string& extension,
                 double volume = 1.0, double pan = 0.0, bool preload = true, int32_t effects = 0);
    int AddSound(const std::string& name, std::unique_ptr<CSound> sound);
};

void Writer_WriteSounds(const SoundResources& resources, CStream& stream);
