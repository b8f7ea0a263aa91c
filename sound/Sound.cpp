#include "sound/Sound.h"

#include <map>

#include "core/ResourceList.h"
#include "core/TempFolder.h"
#include "platform/Files.h"
#include "platform/QuitRequest.h"
#include "sound/CdAudio.h"
#include "sound/MediaDevice.h"
#include "sound/SoundEngine.h"

namespace {

CResourceList<CSound>& Items()
{
    static CResourceList<CSound> items("sound");
    return items;
}

std::string Sound_ExtensionOf(const std::string& fname)
{
    const std::string name = platform::Path_FileName(fname);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The extension comes with the game data, and it names a file of ours: only a dot and a
// few letters and digits are taken, so no name can lead out of the temporary folder.
std::string Sound_SafeExtension(const std::string& extension)
{
    if (extension.size() < 2 || extension.size() > 16 || extension[0] != '.')
        return std::string();
    for (size_t k = 1; k < extension.size(); ++k) {
        const char c = extension[k];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::string();
    }
    return extension;
}

}  // namespace

CSound::~CSound()
{
    if (s_soundid >= 0)
        SoundSample_Free(s_soundid);
}

void CSound::Clear()
{
    if (s_soundid >= 0)
        SoundSample_Free(s_soundid);
    s_soundid = -1;
    RemoveFile();
    s_kind = -1;
    s_extension.clear();
    s_origname.clear();
    s_sound.reset();
    s_preload = true;
    s_effects = 0;
    s_volume = 1.0;
    s_pan = 0.0;
}

void CSound::RemoveFile()
{
    if (s_soundid >= 0 && !s_fname.empty()) {
        SoundSample_Free(s_soundid);  // the player lets go of the file first
        s_soundid = -1;
    }
    if (!s_fname.empty())
        (void)platform::File_Delete(s_fname);
    s_fname.clear();
    s_fileBytes = 0;
}

bool CSound::LoadFromStream(CStream& stream)
{
    Clear();
    if (stream.ReadInteger() != kSoundVersion)
        return false;
    s_kind = stream.ReadInteger();
    s_extension = stream.ReadString();
    s_origname = stream.ReadString();
    if (stream.ReadBoolean())
        s_sound = stream.ReadStream();
    s_effects = stream.ReadInteger();
    s_volume = stream.ReadReal();
    s_pan = stream.ReadReal();
    s_preload = stream.ReadBoolean();
    return true;
}

void CSound::SaveToStream(CStream& stream) const
{
    stream.WriteInteger(kSoundVersion);
    stream.WriteInteger(s_kind);
    stream.WriteString(s_extension);
    stream.WriteString(s_origname);
    stream.WriteBoolean(s_sound != nullptr);
    if (s_sound)
        stream.WriteStream(*s_sound);
    stream.WriteInteger(s_effects);
    stream.WriteReal(s_volume);
    stream.WriteReal(s_pan);
    stream.WriteBoolean(s_preload);
}

bool CSound::LoadFromFile(const std::string& fname, int32_t kind, bool preload)
{
    Clear();
    auto bytes = std::make_unique<CStream>();
    if (!platform::File_Exists(fname) || !bytes->LoadFromFile(fname, platform::kFileBoundSound))
        return false;
    s_extension = Sound_ExtensionOf(fname);
    s_origname = platform::Path_FileName(fname);
    s_sound = std::move(bytes);
    s_kind = kind;
    s_preload = preload;
    return Prepare();
}

bool CSound::Prepare() { return !s_preload || Restore(); }

bool CSound::Restore()
{
    // A second restore would otherwise leave the first slot loaded with nothing to free it.
    if (s_soundid >= 0) {
        SoundSample_Free(s_soundid);
        s_soundid = -1;
    }
    if (s_kind >= kSoundNormal && s_kind <= kSound3D && s_sound) {
        s_soundid = SoundSample_LoadMemory(s_sound->Data(), s_sound->Size(), s_kind);
        if (s_soundid < 0 && !Sound_Disabled)
            s_kind = kSoundMultimedia;
    }
    if (s_kind == kSoundMultimedia) {
        // From here on the sound lives in a file of its own, which the media player reads.
        if (s_sound && !Temp_GetDirectory().empty()) {
            const std::string name = Temp_MakeFileName(Sound_SafeExtension(s_extension));
            if (platform::File_WriteAll(name, s_sound->Data(), s_sound->Size())) {
                s_fname = name;
                s_fileBytes = s_sound->Size();
                s_sound.reset();
            } else {
                platform::File_ReportWriteFailure(name);
                (void)platform::File_Delete(name);  // what part of it was written takes room for nothing
                return false;
            }
        }
        if (s_fname.empty())
            return true;
        s_soundid = SoundSample_LoadFile(s_fname, kSoundMultimedia);
    }
    if (s_soundid >= 0) {
        if (s_effects > 0)
            SoundSample_SetEffects(s_soundid, s_effects);
        SoundSample_SetVolume(s_soundid, s_volume, 0);
        SoundSample_SetPan(s_soundid, s_pan);
    }
    return true;
}

void CSound::Discard()
{
    if (s_soundid >= 0)
        SoundSample_Free(s_soundid);
    s_soundid = -1;
}

int32_t CSound::GetSoundId()
{
    if (s_soundid < 0)
        Restore();
    return s_soundid;
}

namespace {

// What the sounds added at run time cost, each by its index: a game that adds sounds
// without end gets the failure result past the bound, not the machine's end.
struct RAddedSounds {
    std::map<int32_t, uint64_t> bytes;
    uint64_t total = 0;
    uint64_t bound = kSoundAddedBytesBound;
};

RAddedSounds& Added()
{
    static RAddedSounds* added = new RAddedSounds();  // nothing to do at exit
    return *added;
}

// The data in memory, twice for a sound that plays from memory (the engine's copy is made
// when it is preloaded or first played), and the file of its own on disk.
uint64_t Added_Cost(const CSound& sound)
{
    const uint64_t held = sound.s_sound ? sound.s_sound->Size() : 0;
    const bool copied = sound.Kind() >= kSoundNormal && sound.Kind() <= kSound3D;
    return held * (copied ? 2 : 1) + sound.s_fileBytes;
}

void Added_Forget(int32_t index)
{
    auto it = Added().bytes.find(index);
    if (it == Added().bytes.end())
        return;
    Added().total -= it->second;
    Added().bytes.erase(it);
}

// What a sound costs, counted when it fits beside the others.
bool Added_Take(int32_t index, const CSound& sound)
{
    const uint64_t held = Added_Cost(sound);
    if (Added().bytes.size() >= kSoundAddedCountBound || Added().total + held > Added().bound)
        return false;
    Added().bytes[index] = held;
    Added().total += held;
    return true;
}

}  // namespace

bool Sound_LoadAll(CStream& stream) { return Items().LoadAll(stream); }

bool Sound_PrepareAll()
{
    for (int32_t i = 0; i < Items().Count(); ++i) {
        if (platform::Quit_Requested())
            return false;  // the game ends unplayed
        if (CSound* s = Items().Get(i))
            s->Prepare();
    }
    return true;
}

void Sound_ClearAll()
{
    for (int32_t i = 0; i < Items().Count(); ++i)
        if (CSound* s = Items().Get(i))
            s->RemoveFile();
    Items().ClearAll();
    const uint64_t bound = Added().bound;
    Added() = RAddedSounds();
    Added().bound = bound;
}
int32_t Sound_GetCount() { return Items().Count(); }

int32_t Sound_CountExisting()
{
    int32_t n = 0;
    for (int32_t i = 0; i < Items().Count(); ++i)
        n += Items().Exists(i) ? 1 : 0;
    return n;
}

bool Sound_Exists(int32_t index) { return Items().Exists(index); }
std::string Sound_GetName(int32_t index) { return Items().GetName(index); }
int32_t Sound_Find(const std::string& name) { return Items().Find(name); }
CSound* Sound_Get(int32_t index) { return Items().Get(index); }


int32_t Sound_Add(const std::string& fname, int32_t kind, bool preload)
{
    if (Added().bytes.size() >= kSoundAddedCountBound)
        return -1;
    const int32_t index = Items().Add();
    if (!Items().Get(index)->LoadFromFile(fname, kind, preload) || !Added_Take(index, *Items().Get(index))) {
        Items().Get(index)->Clear();  // a file written for it goes too
        Items().RemoveLast();
        return -1;
    }
    return index;
}

bool Sound_Replace(int32_t index, const std::string& fname, int32_t kind, bool preload)
{
    CSound* s = Items().Ensure(index);
    if (!s)
        return false;
    Added_Forget(index);
    if (s->LoadFromFile(fname, kind, preload) && Added_Take(index, *s))
        return true;
    // Past the bound, or its file not written: the slot keeps nothing of the new data.
    s->Discard();
    s->RemoveFile();
    s->s_sound.reset();
    return false;
}

bool Sound_Delete(int32_t index)
{
    Added_Forget(index);
    if (CSound* s = Items().Exists(index) ? Items().Get(index) : nullptr)
        s->Clear();  // its file in the temporary folder goes with it
    return Items().Delete(index);
}

uint64_t Sound_AddedCost() { return Added().total; }
void Sound_SetAddedCostBound(uint64_t bytes) { Added().bound = bytes; }

int32_t Sound_Append(std::unique_ptr<CSound> sound, const std::string& name)
{
    return Items().Append(std::move(sound), name);
}

// The engine's slots are gone when its output closes.
[[maybe_unused]] const bool kSoundShutdownHook = Sound_ShutdownHooks.Add(Sound_ForgetSlots);

void Sound_ForgetSlots()
{
    for (int32_t i = 0; i < Items().Count(); ++i)
        if (CSound* s = Items().Get(i))
            s->s_soundid = -1;
}

void Sound_ResetAll()
{
    Media_CloseAll();
    Sound_ResetEngine();
    Sound_ClearAll();
    Added().bound = kSoundAddedBytesBound;
    CD_SetDevice(nullptr);
}
