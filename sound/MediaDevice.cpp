/*
 * Carries out media command strings on files opened under an alias and passes the text of other
 * commands on to the system device. Send parses the command, finds the alias and lets Update
 * settle a play that has ended before a handler looks at the state. While a file plays, its
 * position is worked out from the clock; Halt and Update write it back to the alias when the play
 * ends. Each play loads a new sound sample for its stretch, and the alias owns that sample through
 * `slot` until Release.
 */
#include "sound/MediaDevice.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "platform/QuitRequest.h"
#include "sound/MediaFile.h"
#include "sound/SoundEngine.h"

namespace {

using platform::MediaCommand_Lower;
using platform::RMediaCommand;

enum class EMode { Stopped, Playing, Paused };

// One open file under its alias.
struct RMediaAlias {
    std::string path;
    RMediaFile file;      // its length and stretches (waves and MIDI files)
    bool timed = false;   // whether `file` was read; other formats play whole from their start
    EMode mode = EMode::Stopped;
    int64_t position = 0; // where a play starts next (ms)
    // The range of the latest play in ms; `to` is used again by a resume.
    int64_t from = 0, to = 0;
    bool repeat = false;
    // Clock time at which the sound began; read only while playing.
    int64_t startedUs = 0;
    // The sound sample this alias owns, -1 for none.
    int32_t slot = -1;
    // In thousandths. Kept here because every play loads a new sample, which has to be given the
    // volume again.
    int32_t volume = 1000;

    // 0 for an untimed file, so a seek in one can only go to 0.
    int64_t Length() const { return timed ? file.lengthMs : 0; }
};

// A decimal number of the command ("500"); false for anything else.
bool Number(const std::string& word, int64_t& out)
{
    // The whole word must be used up: "12a" stops short of the end and fails, as does a number too
    // large for 64 bits. "-5" passes, so callers check the sign themselves.
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && !word.empty();
}

class CMediaFileDevice final : public platform::MediaCommandDevice {
public:
    std::string Send(const std::string& text) override
    {
        RMediaCommand c;
        if (!platform::MediaCommand_Parse(text, c))
            return {};
        // Asking for a notification is accepted; no window waits for one here.
        bool wait = false;
        // "wait" and "notify" may stand anywhere among the options. They are taken out here, so
        // the handlers can refuse every word they do not know. The others keep their case, which
        // an alias or a number is free to use.
        std::vector<std::string> options;
        for (const std::string& o : c.options) {
            const std::string lower = MediaCommand_Lower(o);
            if (lower == "wait")
                wait = true;
            else if (lower != "notify")
                options.push_back(o);
        }
        c.options = std::move(options);
        const std::string device = MediaCommand_Lower(c.device);
        // An open of "cdaudio" or of no device falls through to the lookup below. Open never
        // registers either name as an alias, so such a command ends at the system device.
        if (c.verb == "open" && device != "cdaudio" && !c.device.empty())
            return Open(c);
        // "all" covers both sides: the files here are closed, then the same text goes on to the
        // system device.
        if (c.verb == "close" && device == "all") {
            CloseAll();
            return platform::MediaCommand_SystemDevice().Send(text);
        }
        auto found = m_aliases.find(device);
        if (found == m_aliases.end())
            return platform::MediaCommand_SystemDevice().Send(text);
        RMediaAlias& a = *found->second;
        // Must come before the handlers: without it a play that has run out would still count as
        // playing, and "status mode" or "pause" would act on a finished sound.
        Update(a);
        if (c.verb == "play")
            return Play(a, c.options, wait);
        if (c.verb == "pause")
            return Pause(a);
        // Goes on from where the pause left off to the same end as before. In any other mode a
        // resume changes nothing.
        if (c.verb == "resume")
            return a.mode == EMode::Paused ? Start(a, a.position, a.to, a.repeat) : std::string();
        if (c.verb == "stop")
            return Halt(a, EMode::Stopped);
        if (c.verb == "seek")
            return Seek(a, c.options);
        if (c.verb == "close") {
            // The sample goes first, since erasing the alias does not free it. After the erase `a`
            // dangles, hence the immediate return.
            Forget(a);
            m_aliases.erase(found);
            return {};
        }
        if (c.verb == "set")
            return Set(a, c.options);
        if (c.verb == "setaudio")
            return SetVolume(a, c.options, 0);
        if (c.verb == "status")
            return Status(a, c.options);
        return {};
    }

    void CloseAll()
    {
        for (auto& [name, a] : m_aliases)
            Forget(*a);
        m_aliases.clear();
    }

private:
    static int64_t Now() { return platform::Clock_Microseconds(); }

    // Where the file stands now, in ms. A repeated play wraps within its range: from 1000 to 3000
    // with 4500 ms elapsed gives 1000 + 4500 % 2000 = 1500. A single play stops counting at `to`.
    // An untimed file has no known end, so its time just runs on.
    static int64_t Position(const RMediaAlias& a)
    {
        if (a.mode != EMode::Playing)
            return a.position;
        const int64_t elapsed = (Now() - a.startedUs) / 1000;
        const int64_t span = a.to - a.from;
        if (!a.timed)
            return a.from + elapsed;
        if (a.repeat && span > 0)
            return a.from + elapsed % span;
        return std::min(a.from + elapsed, a.to);
    }

    // A play that has ended (its sound stopped, or its time is up) leaves the file stopped
    // at the end of what it played.
    static void Update(RMediaAlias& a)
    {
        if (a.mode != EMode::Playing)
            return;
        // The clock ends a timed play even if the sample still reports playing. Untimed and
        // repeated plays depend on the sample alone.
        const bool timeUp = a.timed && !a.repeat && Position(a) >= a.to;
        if (SoundSample_IsPlaying(a.slot) && !timeUp)
            return;
        Release(a);
        a.mode = EMode::Stopped;
        // A play of 0 to 2000 in a file of 5000 ms rests at 2000, and a plain "play" then
        // continues from there.
        a.position = a.timed ? a.to : 0;
    }

    // Frees the sample but leaves mode and position to the caller. Resetting the slot makes a
    // second call harmless.
    static void Release(RMediaAlias& a)
    {
        if (a.slot >= 0)
            SoundSample_Free(a.slot);
        a.slot = -1;
    }

    // Stops the file but keeps its map entry, so CloseAll can call this while it walks the map.
    static void Forget(RMediaAlias& a)
    {
        Release(a);
        a.mode = EMode::Stopped;
    }

    // Success and refusal both reply with an empty text; only a later command on the alias shows
    // which it was. The alias is stored last, so a refused open leaves nothing behind.
    std::string Open(const RMediaCommand& c)
    {
        // Without an "alias" option the file name itself is the alias.
        std::string alias = c.device;
        for (size_t i = 0; i < c.options.size(); ++i) {
            const std::string word = MediaCommand_Lower(c.options[i]);
            // "alias" or "type" as the last word has no value after it and falls through to the
            // refusal.
            const bool last = i + 1 >= c.options.size();
            if (word == "alias" && !last) {
                alias = c.options[++i];
            } else if (word == "type" && !last) {
                const std::string type = MediaCommand_Lower(c.options[++i]);
                // The type is checked but not kept: how the file is played depends on its
                // contents.
                if (type != "waveaudio" && type != "sequencer" && type != "mpegvideo")
                    return {};
            } else if (word != "shareable") {
                return {};
            }
        }
        const std::string key = MediaCommand_Lower(alias);
        // "cdaudio" and "all" are reserved, as an alias of that name would catch commands meant
        // for the disc or for every file. A name already in use is refused, which leaves the file
        // it stands for open.
        if (key.empty() || key == "cdaudio" || key == "all" || m_aliases.count(key))
            return {};
        auto a = std::make_unique<RMediaAlias>();
        a->path = platform::Path_FromGame(c.device, "");
        std::vector<uint8_t> bytes;
        if (a->path.empty() || !platform::File_Exists(a->path) || !platform::File_ReadAll(a->path, bytes))
            return {};
        // A format that cannot be read is still opened, as untimed. The bytes are dropped here, so
        // such a file is loaded from its path at each play.
        a->timed = MediaFile_Read(bytes, a->file);
        m_aliases.emplace(key, std::move(a));
        return {};
    }

    // Plays [from, to) of the file, once or over and over.
    std::string Start(RMediaAlias& a, int64_t from, int64_t to, bool repeat)
    {
        // The previous sample goes first, as the slot is overwritten below and could not be freed
        // afterwards.
        Release(a);
        if (a.timed) {
            const std::vector<uint8_t> stretch = MediaFile_Cut(a.file, from, to);
            a.slot = stretch.empty() ? -1 : SoundSample_LoadMemory(stretch.data(), stretch.size(), kSoundNormal);
        } else {
            a.slot = SoundSample_LoadFile(a.path, kSoundNormal);
        }
        a.from = from;
        a.to = to;
        a.repeat = repeat;
        if (a.slot < 0) {
            // Nothing left to play (a play from the end), or no sound here: it stops at once.
            a.mode = EMode::Stopped;
            a.position = a.timed ? to : 0;
            return {};
        }
        // 1000 is full volume, so 250 becomes 0.25.
        SoundSample_SetVolume(a.slot, a.volume / 1000.0, 0);
        SoundSample_Play(a.slot, repeat);
        a.startedUs = Now();
        a.mode = EMode::Playing;
        return {};
    }

    std::string Play(RMediaAlias& a, const std::vector<std::string>& options, bool wait)
    {
        const int64_t length = a.Length();
        // Without "from", a play goes on from the current position, also while the file is
        // playing. A file stopped at its end starts over at 0.
        int64_t from = a.mode == EMode::Stopped && a.position >= length ? 0 : Position(a);
        int64_t to = length;
        bool repeat = false;
        for (size_t i = 0; i < options.size(); ++i) {
            const std::string word = MediaCommand_Lower(options[i]);
            if ((word == "from" || word == "to") && i + 1 < options.size()) {
                int64_t n = 0;
                // Options are checked before Start is called, so a refused command leaves a
                // running play as it was.
                if (!Number(options[++i], n) || n < 0 || (a.timed && n > length))
                    return {};
                (word == "from" ? from : to) = n;
            } else if (word == "repeat") {
                repeat = true;
            } else {
                return {};
            }
        }
        // The start may come from the current position: paused at 4000, "play x to 3000" is
        // refused.
        if (a.timed && from > to)
            return {};
        if (!a.timed)
            from = 0;
        Start(a, from, to, repeat);
        if (wait)
            Wait(a);
        return {};
    }

    // Until the play ends, or the system asks the program to end.
    static void Wait(RMediaAlias& a)
    {
        // Update is what turns the mode to Stopped, so it has to run on each pass. The sleep is 5
        // ms.
        for (Update(a); a.mode == EMode::Playing && !platform::Quit_Requested(); Update(a))
            platform::Clock_SleepMicroseconds(5000);
    }

    static std::string Halt(RMediaAlias& a, EMode mode)
    {
        if (a.mode == EMode::Stopped)
            return {};
        // Read before the mode changes, since Position follows the clock only while the mode is
        // Playing. A paused file keeps its stored position when it is stopped.
        a.position = Position(a);
        Release(a);
        a.mode = mode;
        return {};
    }

    static std::string Pause(RMediaAlias& a) { return a.mode == EMode::Playing ? Halt(a, EMode::Paused) : std::string(); }

    // A seek also ends a play or a pause: the file is left stopped at the new position, and a
    // later "play" starts there.
    static std::string Seek(RMediaAlias& a, const std::vector<std::string>& options)
    {
        if (options.size() != 2 || MediaCommand_Lower(options[0]) != "to")
            return {};
        const std::string where = MediaCommand_Lower(options[1]);
        int64_t n = 0;
        if (where == "start")
            n = 0;
        else if (where == "end")
            n = a.Length();
        else if (!Number(where, n) || n < 0 || n > a.Length())
            return {};
        Release(a);
        a.mode = EMode::Stopped;
        a.position = n;
        return {};
    }

    // "volume to <n>" from options[at]; 0..1000.
    static std::string SetVolume(RMediaAlias& a, const std::vector<std::string>& options, size_t at)
    {
        // `at` skips the words before "volume": 0 for "setaudio x volume to 500", 1 for "set x
        // audio volume to 500". The volume lasts for later plays and also reaches a sample that is
        // loaded now.
        int64_t n = 0;
        if (options.size() != at + 3 || MediaCommand_Lower(options[at]) != "volume" ||
            MediaCommand_Lower(options[at + 1]) != "to" || !Number(options[at + 2], n) || n < 0 || n > 1000)
            return {};
        a.volume = int32_t(n);
        if (a.slot >= 0)
            SoundSample_SetVolume(a.slot, a.volume / 1000.0, 0);
        return {};
    }

    static std::string Set(RMediaAlias& a, const std::vector<std::string>& options)
    {
        if (!options.empty() && MediaCommand_Lower(options[0]) == "audio")
            return SetVolume(a, options, 1);
        // Milliseconds are the one time format: setting them changes nothing, and any other
        // format is refused, which changes nothing either.
        return {};
    }

    static std::string Status(RMediaAlias& a, const std::vector<std::string>& options)
    {
        // The words are joined with single spaces, so an item of two words such as "time format"
        // compares as one text.
        std::string item;
        for (const std::string& o : options)
            item.append(item.empty() ? "" : " ").append(MediaCommand_Lower(o));
        if (item == "mode")
            return a.mode == EMode::Playing ? "playing" : a.mode == EMode::Paused ? "paused" : "stopped";
        if (item == "length")
            return std::to_string(a.Length());
        if (item == "position")
            return std::to_string(Position(a));
        if (item == "ready")
            return "true";
        if (item == "volume")
            return std::to_string(a.volume);
        if (item == "time format")
            return "milliseconds";
        return {};
    }

    // Keyed by the alias in lower case, as Send lowers the name before it searches.
    std::map<std::string, std::unique_ptr<RMediaAlias>> m_aliases;
};

CMediaFileDevice& FileDevice()
{
    // Never destroyed: the sound engine it plays through is shut down before the end,
    // and nothing of it may run in an exit handler.
    static CMediaFileDevice* device = new CMediaFileDevice();
    return *device;
}

}  // namespace

platform::MediaCommandDevice& Media_FileDevice() { return FileDevice(); }

void Media_CloseAll() { FileDevice().CloseAll(); }
