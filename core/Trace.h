#pragma once
// The trace switch and "Trace.log" beside the program.
#include <string>

extern bool Run_TraceOn;

// True when KXLOG_TRACE is exactly "1" or any parameter is exactly "--KXTrace".
[[nodiscard]] bool Trace_SwitchFromEnvironment(int argc, const char* const* argv);
// Writes one line when tracing is on.
void Trace_Write(const std::string& text);
// Appends one line to the log, opening and closing the file, so the log survives a crash.
// A failed write is ignored: tracing never stops the game.
void Trace_Append(const std::string& text);
// The log's path; tests point it elsewhere, the runner keeps it beside the program.
void Trace_SetLogPath(const std::string& path);
const std::string& Trace_LogPath();
