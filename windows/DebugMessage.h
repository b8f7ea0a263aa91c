#pragma once
// The debugger's list of messages that game code sends. Until a debugger window takes
// them over, each line is written to standard error.
#include <string>

using TDebugMessageSink = void (*)(const std::string& line);

void Debug_Message(const std::string& line);
// Where the lines go from now on; nullptr: standard error again.
void Debug_SetMessageSink(TDebugMessageSink sink);
