// The replies of a CD drive, as the device gives them: any text at all. Every CD
// operation reads them without fault, its numbers stay within what the replies can
// make, and a media command's reply stays within its buffer.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "sound/CdAudio.h"

namespace {

// Answers each command with the next line of the input, then with nothing.
class CScriptedDevice final : public platform::MediaCommandDevice {
public:
    explicit CScriptedDevice(std::string_view script)
    {
        size_t at = 0;
        while (at <= script.size()) {
            const size_t end = std::min(script.find('\n', at), script.size());
            m_replies.emplace_back(script.substr(at, end - at));
            at = end + 1;
        }
    }
    std::string Send(const std::string&) override { return m_next < m_replies.size() ? m_replies[m_next++] : ""; }

private:
    std::vector<std::string> m_replies;
    size_t m_next = 0;
};

size_t Characters(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

static void CdReplyTarget_Initialise()
{
    bvfuzz::StartUp();
}

// The input: a 4-byte argument for the operations that take one, then the replies, one
// a line.
static int CdReplyTarget_TestOneInput(const uint8_t* data, size_t size)
{
    int32_t argument = 0;
    if (size >= 4)
        std::memcpy(&argument, data, 4);
    const std::string_view script = size >= 4 ? bvfuzz::AsText(data + 4, size - 4) : std::string_view();
    CScriptedDevice device(script);
    CD_SetDevice(&device);
    constexpr int32_t kLongestPosition = 99 * 60000 + 99 * 1000;
    CD_Init();
    (void)CD_Present();
    bvfuzz::Check(CD_TrackCount() >= 0, "a negative track count");
    (void)CD_Playing();
    (void)CD_Paused();
    bvfuzz::Check(CD_CurrentTrack() >= 0 && CD_CurrentTrack() <= 99, "a current track beyond two digits");
    bvfuzz::Check(CD_Length() >= 0, "a negative length");
    bvfuzz::Check(CD_TrackLength(argument) >= 0, "a negative track length");
    bvfuzz::Check(CD_Position() >= 0, "a negative position");
    const int32_t within = CD_TrackPosition();
    bvfuzz::Check(within >= 0 && within <= kLongestPosition, "a track position beyond its digits");
    CD_Play(argument, argument / 2);
    CD_Play(argument / 2, argument);
    CD_Stop();
    CD_Pause();
    CD_Resume();
    CD_SetPosition(argument);
    CD_SetTrackPosition(argument);
    CD_OpenDoor();
    CD_CloseDoor();
    const std::string reply = Media_SendCommand("status cdaudio mode", kMediaReplyBuffer);
    bvfuzz::Check(Characters(reply) < kMediaReplyBuffer && reply.find('\0') == std::string::npos,
          "a reply beyond its buffer");
    bvfuzz::Check(Characters(CD_SendCommand("status cdaudio position")) < 20, "a CD reply beyond its buffer");
    CD_SetDevice(nullptr);
    return 0;
}

BV_FUZZ_TARGET(cd_reply, CdReplyTarget_Initialise, CdReplyTarget_TestOneInput);
