// Pages through the web module, loaded on the first one: without it no page opens.
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/web/WebModule.h"

namespace platform {

bool Web_Built() { return true; }

std::unique_ptr<WebPage> WebPage::Open(const std::string& address, int width, int height)
{
    if (!Web_Available() || !Gui_Start())
        return nullptr;
    static const auto* calls = static_cast<const RWebCalls*>(Module_Calls("web"));
    if (!calls)
        return nullptr;
    const RWebHost host{Gui_Pump, Clock_Microseconds};
    return std::unique_ptr<WebPage>(calls->open(host, address, width, height));
}

}  // namespace platform
