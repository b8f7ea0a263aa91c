// The build without the web engine: no page ever opens.
#include "platform/Web.h"

namespace platform {

bool Web_Built() { return false; }

std::unique_ptr<WebPage> WebPage::Open(const std::string&, int, int) { return nullptr; }

}  // namespace platform
