/*
 * Keeps the latest error text with its fatal flag and shows the text to the player; a later report
 * replaces the earlier one.
 */
#include "runtime/WorldError.h"

#include "platform/Window.h"
#include "runtime/GameData.h"

std::string World_LastError;
bool World_LastErrorFatal = false;

void World_ReportError(const std::string& text, bool fatal)
{
    // Stored before the box opens, so both values are already current while it is shown.
    World_LastError = text;
    World_LastErrorFatal = fatal;
    platform::MessageBox_Show(Run_ApplicationTitle, text);
}

void World_ReportActionError(const std::string& text, bool fatal) { World_ReportError(text, fatal); }

void WorldError_Reset()
{
    World_LastError.clear();
    World_LastErrorFatal = false;
}
