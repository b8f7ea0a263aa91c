/*
 * Writes a message's text to stderr, flushed at once, then passes title and text to the shower if
 * one is set.
 */
#include "platform/Message.h"

#include <cstdio>

namespace platform {

namespace {
MessageBoxShower g_shower = nullptr;
}

void MessageBox_Show(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (g_shower)
        g_shower(title, text);
}

void MessageBox_SetShower(MessageBoxShower shower) { g_shower = shower; }

}  // namespace platform
