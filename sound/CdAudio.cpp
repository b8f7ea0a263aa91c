#include "sound/CdAudio.h"

#include <algorithm>
#include <limits>

#include "sound/MediaDevice.h"

namespace {

// The device game code's commands go to; none for the default one.
struct RCdAudioState {
    platform::MediaCommandDevice* device = nullptr;
};
RCdAudioState g_cdAudio;
platform::MediaCommandDevice*& Device = g_cdAudio.device;

// Game code's device by default: its own files, and every other command (the CD's)
// passed on to the machine's device.
platform::MediaCommandDevice& CD_Device() { return Device ? *Device : Media_FileDevice(); }

constexpr size_t kCdReplyBuffer = 20;

// At most `count` characters of a UTF-8 text, cut between characters.
std::string Text_FirstCharacters(const std::string& text, size_t count)
{
    size_t at = 0;
    for (size_t characters = 0; at < text.size() && characters < count; ++characters) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

// A substring counted from 1, as short as the text makes it.
std::string Text_Copy(const std::string& text, size_t from, size_t count)
{
    return from - 1 < text.size() ? text.substr(from - 1, count) : std::string();
}

void Cd_Open() { CD_SendCommand("open cdaudio"); }
void Cd_TimeFormatTmsf() { CD_SendCommand("set cdaudio time format tmsf wait"); }

}  // namespace

void CD_SetDevice(platform::MediaCommandDevice* device) { Device = device; }

std::string Media_SendCommand(const std::string& command, size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    std::string reply = CD_Device().Send(command);
    // A reply ends at its terminating zero.
    reply.resize(std::min(reply.size(), reply.find('\0')));
    return Text_FirstCharacters(reply, bufferSize - 1);
}

std::string CD_SendCommand(const std::string& command) { return Media_SendCommand(command, kCdReplyBuffer); }

int32_t CD_ParseNumber(const std::string& reply)
{
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    int64_t number = 0;
    for (char c : reply)
        if (c >= '0' && c <= '9')
            number = std::min(number * 10 + (c - '0'), kLargest);
    return int32_t(number);
}

void CD_Init()
{
    CD_SendCommand("close cdaudio");
    Cd_Open();
}

bool CD_Present()
{
    Cd_Open();
    return CD_SendCommand("status cdaudio media present") == "true";
}

int32_t CD_TrackCount()
{
    Cd_Open();
    return CD_Present() ? CD_ParseNumber(CD_SendCommand("status cdaudio number of tracks")) : 0;
}

bool CD_Playing()
{
    Cd_Open();
    return CD_Present() && CD_SendCommand("status cdaudio mode") == "playing";
}

bool CD_Paused()
{
    Cd_Open();
    if (!CD_Present())
        return false;
    return CD_SendCommand("status cdaudio mode") == "paused" || CD_SendCommand("status cdaudio mode") == "stopped";
}

int32_t CD_CurrentTrack()
{
    Cd_Open();
    Cd_TimeFormatTmsf();
    return CD_Present() ? CD_ParseNumber(Text_Copy(CD_SendCommand("status cdaudio position"), 1, 2)) : 0;
}

int32_t CD_Length()
{
    Cd_Open();
    CD_SendCommand("set cdaudio time format ms wait");
    const int32_t length = CD_Present() ? CD_ParseNumber(CD_SendCommand("status cdaudio length wait")) : 0;
    Cd_TimeFormatTmsf();
    return length;
}

int32_t CD_TrackLength(int32_t track)
{
    Cd_Open();
    if (track <= 0 || track > CD_TrackCount())
        return 0;
    CD_SendCommand("set cdaudio time format milliseconds wait");
    const int32_t length =
        CD_Present() ? CD_ParseNumber(CD_SendCommand("status cdaudio length track " + std::to_string(track))) : 0;
    Cd_TimeFormatTmsf();
    return length;
}

int32_t CD_Position()
{
    Cd_Open();
    CD_SendCommand("set cdaudio time format milliseconds wait");
    const int32_t position = CD_Present() ? CD_ParseNumber(CD_SendCommand("status cdaudio position")) : 0;
    Cd_TimeFormatTmsf();
    return position;
}

// The position reads "tt:mm:ss:ff".
int32_t CD_TrackPosition()
{
    Cd_Open();
    Cd_TimeFormatTmsf();
    if (!CD_Present())
        return 0;
    const std::string position = CD_SendCommand("status cdaudio position");
    const int64_t minutes = CD_ParseNumber(Text_Copy(position, 4, 2));
    const int64_t seconds = CD_ParseNumber(Text_Copy(position, 7, 2));
    return int32_t(minutes * 60000 + seconds * 1000);
}

// A play stops at the start of the track after the last one, or runs to the end of the
// disc.
void CD_Play(int32_t first, int32_t last)
{
    if (!CD_Present())
        return;
    Cd_TimeFormatTmsf();
    if (last < first)
        return;
    first = std::max(first, int32_t(1));
    if (last < CD_TrackCount())
        CD_SendCommand("play cdaudio from " + std::to_string(first) + " to " + std::to_string(int64_t(last) + 1));
    else
        CD_SendCommand("play cdaudio from " + std::to_string(first));
}

void CD_Stop()
{
    if (CD_Present())
        CD_SendCommand("stop cdaudio");
}

void CD_Pause()
{
    if (CD_Present())
        CD_SendCommand("pause cdaudio");
}

void CD_Resume()
{
    if (CD_Present())
        CD_SendCommand("play cdaudio");
}

namespace {

// Plays from a position while the disc plays, else only moves there; the time format
// goes back to tmsf after.
void Cd_MoveTo(const std::string& position)
{
    CD_SendCommand((CD_Playing() ? "play cdaudio from " : "seek cdaudio to ") + position);
    CD_SendCommand("set cdaudio time format tmsf");
}

}  // namespace

void CD_SetPosition(int32_t ms)
{
    if (!CD_Present())
        return;
    CD_SendCommand("set cdaudio time format milliseconds wait");
    Cd_MoveTo(std::to_string(ms));
}

void CD_SetTrackPosition(int32_t ms)
{
    if (!CD_Present())
        return;
    const int32_t track = CD_CurrentTrack();
    if (track <= 0)
        return;
    const std::string position =
        std::to_string(track) + ":" + std::to_string(ms / 60000) + ":" + std::to_string(ms % 60000 / 1000);
    Cd_TimeFormatTmsf();
    Cd_MoveTo(position);
}

void CD_OpenDoor()
{
    Cd_Open();
    CD_SendCommand("set cdaudio door open");
}

void CD_CloseDoor()
{
    Cd_Open();
    CD_SendCommand("set cdaudio door closed");
}
