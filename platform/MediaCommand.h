#pragma once
// The multimedia command strings ("open cdaudio", "status cdaudio mode"): a device takes
// one command and answers with a text. CD audio and the media-command built-in speak to
// the device this way and read nothing else of it.
#include <string>
#include <vector>

namespace platform {

// One command split into its words: spaces and tabs separate them, a part in double
// quotes is one word without its quotes (a file name with spaces), a quote left open runs
// to the end. The first word is the command, the second the device it speaks to (an
// alias, "cdaudio", "all" or a file), the rest its options, each as written.
struct RMediaCommand {
    std::string verb;    // in lower case
    std::string device;  // as written
    std::vector<std::string> options;
};

// False for a command without a word.
[[nodiscard]] bool MediaCommand_Parse(const std::string& text, RMediaCommand& out);
// The word in lower case (ASCII), as commands compare their keywords.
std::string MediaCommand_Lower(const std::string& word);

class MediaCommandDevice {
public:
    virtual ~MediaCommandDevice() = default;
    // The device's reply to one command; empty when it refuses the command or gives no
    // text.
    virtual std::string Send(const std::string& command) = 0;
};

// This machine's device. There is no command interface and no CD drive here: it refuses
// every command, so every query reads as a drive without a disc.
MediaCommandDevice& MediaCommand_SystemDevice();

}  // namespace platform
