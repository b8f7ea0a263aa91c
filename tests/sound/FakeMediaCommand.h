#pragma once
// A media-command device for tests: it records every command it is sent and answers
// from a script, each command with its replies in turn (the last one again once the
// others are used); commands without a script get the empty reply of a refusal.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/MediaCommand.h"
#include "sound/CdAudio.h"

namespace soundtest {

class FakeMediaCommand final : public platform::MediaCommandDevice {
public:
    std::string Send(const std::string& command) override
    {
        sent.push_back(command);
        auto it = m_replies.find(command);
        if (it == m_replies.end() || it->second.empty())
            return {};
        std::string reply = it->second.front();
        if (it->second.size() > 1)
            it->second.pop_front();
        return reply;
    }

    void Reply(const std::string& command, std::vector<std::string> replies)
    {
        m_replies[command] = std::deque<std::string>(replies.begin(), replies.end());
    }

    // A disc in the drive: `tracks` tracks, the drive in `mode`, at `position`.
    void Disc(int tracks, const std::string& mode, const std::string& position)
    {
        Reply("status cdaudio media present", {"true"});
        Reply("status cdaudio number of tracks", {std::to_string(tracks)});
        Reply("status cdaudio mode", {mode});
        Reply("status cdaudio position", {position});
    }

    std::vector<std::string> sent;

private:
    std::map<std::string, std::deque<std::string>> m_replies;
};

// Installs a fake as the device the CD commands go to, for as long as it lives.
class FakeMediaCommandScope {
public:
    FakeMediaCommandScope() { CD_SetDevice(&device); }
    ~FakeMediaCommandScope() { CD_SetDevice(nullptr); }
    FakeMediaCommandScope(const FakeMediaCommandScope&) = delete;
    FakeMediaCommandScope& operator=(const FakeMediaCommandScope&) = delete;
    FakeMediaCommand device;
};

}  // namespace soundtest
