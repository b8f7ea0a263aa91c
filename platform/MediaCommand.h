#pragma once
// The multimedia command strings ("open cdaudio", "status cdaudio mode"): a device takes
// one command and answers with a text. CD audio and the media-command built-in speak to
// the device this way and read nothing else of it.
#include <string>

namespace platform {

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
