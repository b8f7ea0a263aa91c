#pragma once
// Sound resources: the bytes of a sound's source file and the settings chosen for it,
// and the game's list of them. A resource plays once it is restored into a slot of the
// sound engine; everything reaches a sound through the list by index.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/CStream.h"

constexpr int32_t kSoundVersion = 800;

class CSound {
public:
    CSound() = default;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    ~CSound();

    bool Preload() const { return s_preload; }
    int32_t Kind() const { return s_kind; }
    int32_t Effects() const { return s_effects; }
    double Volume() const { return s_volume; }
    double Pan() const { return s_pan; }

    // Every field back to its default; the data, the engine slot and the file of its own
    // are freed.
    void Clear();
    // Deletes the file of its own that the media player plays, freeing the slot that plays it.
    void RemoveFile();
    // The stored record: I 800, I kind, S extension, S file name, B has data (then the
    // data as a Stream), I effects, R volume, R pan, B preload. Cleared first; false on
    // another version. Stream errors pass through to the loader above.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // The whole file as the sound's data, then prepared; false when the file is missing or
    // when the file of its own that the sound is to play from cannot be written.
    [[nodiscard]] bool LoadFromFile(const std::string& fname, int32_t kind, bool preload);
    // Restores the sound when it is to be preloaded; false as Restore.
    bool Prepare();
    // Loads the sound into an engine slot; a slot it holds already is freed first. A sound
    // the media player plays is written to a file of its own in the temporary folder first:
    // false when that file cannot be written (the data stays in memory, the failure is reported).
    bool Restore();
    // Frees the engine slot; the data stays for a later Restore.
    void Discard();
    // The slot id, loading the sound first when it has none (-1 when that fails).
    int32_t GetSoundId();

    int32_t s_kind = -1;
    std::string s_extension;
    std::string s_origname;
    std::unique_ptr<CStream> s_sound;
    bool s_preload = true;
    int32_t s_effects = 0;
    double s_volume = 1.0;
    double s_pan = 0.0;
    int32_t s_soundid = -1;
    std::string s_fname;
    uint64_t s_fileBytes = 0;  // the bytes of s_fname, the file of its own on disk
};

// The list. Indices never shift: a deleted entry stays empty, an added one is appended.
// Sound_LoadAll is the reader of the game data's sound section (outside input).
// Sounds added at run time (sound_add, sound_replace) hold at most this many, and cost at
// most this many bytes together; past either the built-in gives its failure result. A
// sound costs the data it keeps in memory, counted twice when it plays from memory (the
// engine loads a copy of it when it is preloaded or first played), and the file of its own
// in the temporary folder that the media player plays.
inline constexpr size_t kSoundAddedCountBound = 65536;
inline constexpr uint64_t kSoundAddedBytesBound = uint64_t(1) << 30;

[[nodiscard]] bool Sound_LoadAll(CStream& stream);
[[nodiscard]] bool Sound_PrepareAll();
void Sound_ClearAll();
int32_t Sound_GetCount();
int32_t Sound_CountExisting();
[[nodiscard]] bool Sound_Exists(int32_t index);
// "<undefined>" when the entry does not exist.
std::string Sound_GetName(int32_t index);
int32_t Sound_Find(const std::string& name);
CSound* Sound_Get(int32_t index);
// New entries are named "__newsound" + index; a failed load gives the entry back and -1.
int32_t Sound_Add(const std::string& fname, int32_t kind, bool preload);
[[nodiscard]] bool Sound_Replace(int32_t index, const std::string& fname, int32_t kind, bool preload);
[[nodiscard]] bool Sound_Delete(int32_t index);
// What the sounds added at run time cost together now, and the bound of that cost
// (kSoundAddedBytesBound until set; tests set a small one, and a reset restores it).
uint64_t Sound_AddedCost();
void Sound_SetAddedCostBound(uint64_t bytes);
// Appends an entry holding a sound under a name (the writer's way in).
int32_t Sound_Append(std::unique_ptr<CSound> sound, const std::string& name);
// Every sound loses its slot id; the engine calls it when it frees all its slots.
void Sound_ForgetSlots();

// The sound subsystem back to the start of the program: the engine shut down, the list
// emptied, the CD commands going to the machine's device.
void Sound_ResetAll();
