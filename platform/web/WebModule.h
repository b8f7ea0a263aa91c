#pragma once
// The calls of the web module (WebKitGTK), loaded on the first page, and what it calls back.
#include <cstdint>

#include "platform/Module.h"
#include "platform/Web.h"

namespace platform {

struct RWebHost {
    void (*guiPump)();
    int64_t (*microseconds)();
};

struct RWebCalls {
    // The toolkit is started; the page starts loading.
    WebPage* (*open)(const RWebHost& host, const std::string& address, int width, int height);
};

}  // namespace platform
