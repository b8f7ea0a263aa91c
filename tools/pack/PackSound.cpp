/*
 * Reads a sound section into a CSound and adds it to the game's sounds. The bytes of the file
 * entry are first loaded as a trial by the audio platform code, so a file it cannot read stops the
 * packing at that entry. The sound joins the game only after every entry has passed.
 */
#include "tools/pack/PackAreas.h"

#include "platform/Audio.h"
#include "platform/Files.h"
#include "sound/Sound.h"

// The manifest sections of the sound resources: [sound name] with the file whose bytes
// the game carries and the settings the runner restores it with.

namespace {

struct RSoundKindName {
    const char* name;
    int32_t kind;
};

const RSoundKindName kSoundKinds[] = {{"normal", 0}, {"background", 1}, {"3d", 2}, {"multimedia", 3}};

// Names are tried before numbers, so "3d" and "2" both give 2, while "4" is refused.
bool ReadKind(ManifestReader& r, const ManifestEntry& e, int32_t& kind)
{
    for (const auto& k : kSoundKinds)
        if (e.value == k.name) {
            kind = k.kind;
            return true;
        }
    if (!r.Integer(e, kind) || kind < 0 || kind > 3)
        return r.Fail(e.line, "'kind' is one of normal, background, 3d, multimedia (or 0 to 3)");
    return true;
}

// The sound engine's own readers decide, as they will when the game plays: WAV and MIDI
// from memory, any other format through the file decoders.
bool CheckSound(ManifestReader& r, const ManifestEntry& e, const std::vector<uint8_t>& bytes)
{
    // A negative clip means the load failed. The second try reads the file from its path instead
    // of from the bytes.
    int clip = platform::AudioClip_LoadMemory(bytes.data(), bytes.size());
    if (clip < 0)
        clip = platform::AudioClip_LoadFile(r.FilePath(e));
    if (clip < 0)
        return r.Fail(e.line, "the file " + r.FilePath(e) + " is no sound the runner plays (WAV, MIDI, OGG, FLAC, MP3)");
    // The clip served only as a test; without this call one would stay loaded for each sound
    // packed.
    platform::AudioClip_Free(clip);
    return true;
}

bool PackSound(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    auto sound = std::make_unique<CSound>();
    sound->s_kind = 0;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "file") {
            std::vector<uint8_t> bytes;
            ok = r.FileBytes(e, bytes) && CheckSound(r, e, bytes);
            // A leading @ is dropped before the folders are: "@snd/jump.wav" gives the name
            // jump.wav and the extension .wav.
            const std::string name = platform::Path_FileName(!e.value.empty() && e.value[0] == '@' ? e.value.substr(1) : e.value);
            // The last dot counts, so theme.v2.ogg gives .ogg; a name without a dot gives an empty
            // extension.
            const size_t dot = name.rfind('.');
            sound->s_origname = name;
            sound->s_extension = dot == std::string::npos ? std::string() : name.substr(dot);
            sound->s_sound = std::make_unique<CStream>(std::move(bytes));
        } else if (e.key == "kind") ok = ReadKind(r, e, sound->s_kind);
        else if (e.key == "effects") ok = r.Integer(e, sound->s_effects);
        else if (e.key == "volume") ok = r.Real(e, sound->s_volume);
        else if (e.key == "pan") ok = r.Real(e, sound->s_pan);
        else if (e.key == "preload") ok = r.Boolean(e, sound->s_preload);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
        // Checked in the same pass as the parse so the message carries the entry's line. The
        // limits themselves are allowed.
        if ((e.key == "volume" && (sound->s_volume < 0 || sound->s_volume > 1)) ||
            (e.key == "pan" && (sound->s_pan < -1 || sound->s_pan > 1)))
            return r.Fail(e.line, "'" + e.key + "' is out of range (volume 0 to 1, pan -1 to 1)");
    }
    c.game.sound.AddSound(s.name, std::move(sound));
    return true;
}

}  // namespace

void Pack_RegisterSound(std::vector<PackSectionKind>& kinds) { kinds.push_back({"sound", true, PackSound}); }
