#include "platform/MediaCommand.h"

namespace platform {

namespace {

class CNullMediaCommand final : public MediaCommandDevice {
public:
    std::string Send(const std::string&) override { return {}; }
};

}  // namespace

MediaCommandDevice& MediaCommand_SystemDevice()
{
    // Never destroyed: it holds nothing, and no exit handler need touch it.
    static CNullMediaCommand* device = new CNullMediaCommand();
    return *device;
}

}  // namespace platform
