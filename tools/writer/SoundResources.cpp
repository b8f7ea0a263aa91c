/*
 * Builds sounds from raw file bytes and settings, or takes finished ones, and appends them to one
 * list that is saved as the sound section.
 */
#include "tools/writer/SoundResources.h"

#include "core/CStream.h"

int SoundResources::AddSound(const std::string& name, int32_t kind, std::vector<uint8_t> data,
                             const std::string& extension, double volume, double pan, bool preload, int32_t effects)
{
    auto sound = std::make_unique<CSound>();
    sound->s_kind = kind;
    sound->s_extension = extension;
    // The original file name is joined from the two parts, so "boom" and ".wav" give "boom.wav";
    // an extension without its dot would give "boomwav".
    sound->s_origname = name + extension;
    sound->s_sound = std::make_unique<CStream>(std::move(data));
    sound->s_volume = volume;
    sound->s_pan = pan;
    sound->s_preload = preload;
    sound->s_effects = effects;
    // Ends in the other overload, so both ways of adding a sound share one index sequence.
    return AddSound(name, std::move(sound));
}

int SoundResources::AddSound(const std::string& name, std::unique_ptr<CSound> sound)
{
    return sounds.Append(std::move(sound), name);
}

void Writer_WriteSounds(const SoundResources& r, CStream& s) { r.sounds.SaveAll(s); }
