/*
 * Hands each debug line to the installed sink, or writes and flushes it to standard error when
 * none is set.
 */
#include "windows/DebugMessage.h"

#include <cstdio>

namespace {

TDebugMessageSink g_sink = nullptr;

void Sink_StandardError(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void Debug_Message(const std::string& line) { (g_sink ? g_sink : Sink_StandardError)(line); }

void Debug_SetMessageSink(TDebugMessageSink sink) { g_sink = sink; }
