/*
 * Carries a finished error text through a fixed chain: window or standard error, input reset, log,
 * last-error state and, when fatal, the end of the game. Code_ReportActionError puts the running
 * action, event and object in front of a text and passes it to Code_ReportError, which runs the
 * chain. The memo gathers the shown errors, and its separator lines let the headless output pick
 * out the newest one. Once a fatal error has set Code_Aborting, further reports return at once
 * until ErrorReport_Reset.
 */
#include "script/ErrorReport.h"

#include <cstdio>

#include "core/Settings.h"
#include "platform/Files.h"

namespace {

RErrorHost& g_host = g_errorReportHooks.host;
TErrorFormShow& g_form = g_errorReportHooks.form;
bool& g_headlessIgnore = g_errorReport.headlessIgnore;
bool& g_logFirstWrite = g_errorReport.logFirstWrite;

constexpr const char* kLogFile = "game_errors.log";
constexpr int32_t kTimeLineMoment = 100000;

// A hook that is not installed and a hook that answers "" give the same placeholder, so callers
// can pass the hook unchecked.
std::string Name_Or_Undefined(std::string (*nameOf)(int32_t), int32_t index)
{
    std::string name = nameOf ? nameOf(index) : std::string();
    return name.empty() ? "<undefined>" : name;
}

}  // namespace

void ErrorReport_WriteNewest(const std::vector<std::string>& memo)
{
    // The memo's lines after the last separator: the ones before were written when
    // their own errors were shown.
    size_t start = memo.size();
    // The separator must match the one Code_ShowErrorForm adds, 43 underscores. With no separator
    // in the memo the search runs down to 0 and the whole memo is written.
    while (start > 0 && memo[start - 1] != std::string(43, '_'))
        --start;
    for (size_t k = start; k < memo.size(); ++k)
        std::fprintf(stderr, "%s\n", memo[k].c_str());
    std::fflush(stderr);
}

bool ErrorReport_HeadlessShow(const std::vector<std::string>& memo, bool allowIgnore)
{
    ErrorReport_WriteNewest(memo);
    // False, meaning Ignore, needs both the caller's permission and the headless setting; a fatal
    // error is passed with allowIgnore false and so always answers true.
    return !(allowIgnore && g_headlessIgnore);
}

namespace {

void Log_Write(const std::string& text)
{
    // Only into a regular file (made when missing): a pipe of that name never holds the
    // game up. The entry ends in three line breaks, the last one given by the append.
    const bool first = g_logFirstWrite;
    // Cleared before the write is tried, so even if recreating the log fails, the next entry is
    // appended.
    g_logFirstWrite = false;
    const std::string entry = text + "\r\n\r\n\r";
    const bool written = first ? platform::File_WriteAll(kLogFile, (entry + "\n").data(), entry.size() + 1)
                               : platform::File_AppendLine(kLogFile, entry);
    // Said once, as every entry after the first would fail the same way.
    static bool reported = false;
    if (!written && !reported) {
        reported = true;
        platform::File_ReportWriteFailure(kLogFile);
    }
}

}  // namespace

void ErrorReport_SetHost(const RErrorHost& host) { g_host = host; }
void ErrorReport_SetForm(TErrorFormShow show) { g_form = show; }
void ErrorReport_SetHeadlessIgnore(bool ignore) { g_headlessIgnore = ignore; }

// Adds a blank line, the separator and the text's lines to the memo, then asks the form. A line
// ends at a carriage return and line feeds are dropped, so "a\r\nb" becomes "a" and "b", while
// "a\nb" becomes the single line "ab".
bool Code_ShowErrorForm(const std::string& text, bool allowIgnore)
{
    ErrorForm_Memo.emplace_back();
    ErrorForm_Memo.emplace_back(43, '_');
    std::string line;
    for (char ch : text) {
        if (ch == '\r') {
            ErrorForm_Memo.push_back(line);
            line.clear();
        } else if (ch != '\n') {
            line += ch;
        }
    }
    ErrorForm_Memo.push_back(line);
    TErrorFormShow show = g_form ? g_form : ErrorReport_HeadlessShow;
    return show(ErrorForm_Memo, allowIgnore);
}

void Code_ReportError(const std::string& text, bool fatal)
{
    if (Code_Aborting)
        return;
    const RGameSettings& settings = Game_Settings;
    // Must come before the window is shown, as fatal decides whether Ignore is offered.
    if (settings.AbortOnAllErrors)
        fatal = true;
    if (settings.DisplayErrors) {
        bool abort = Code_ShowErrorForm(text, !fatal);
        if (!fatal && abort)
            fatal = true;
    }
    // Comes after the window has returned, so key and button states from before or during it do
    // not reach the game code that runs next.
    if (g_host.ClearInput)
        g_host.ClearInput();
    if (settings.WriteErrorLog)
        Log_Write(text);
    Code_ErrorLast = text;
    Code_ErrorOccurred = true;
    if (fatal) {
        // Set before EndGame, so an error reported while the game is being ended returns at the
        // top instead of starting the chain again.
        Code_Aborting = true;
        if (g_host.EndGame)
            g_host.EndGame();
    }
}

void Code_ReportActionError(const std::string& text, bool fatal)
{
    // Without the hook the default place is used: action -1 prints as number 0 and type -1 as
    // "<Unknown Event>".
    RErrorPlace place = g_host.CurrentPlace ? g_host.CurrentPlace() : RErrorPlace{};
    std::string out = fatal ? "FATAL " : "";
    out += "ERROR in\r\naction number " + std::to_string(place.action + 1) + "\r\n";
    if (place.type == kTimeLineMoment) {
        out += "at time step " + std::to_string(place.number) + "\r\nof time line " +
               Name_Or_Undefined(g_host.TimeLineName, place.object) + ":\r\n\r\n";
    } else {
        out += "of " + Event_GetDisplayName(place.type, place.number) + "\r\nfor object " +
               Name_Or_Undefined(g_host.ObjectName, place.object) + ":\r\n\r\n";
    }
    Code_ReportError(out + text, fatal);
}

// The state is assigned in place, so references such as Code_Aborting and g_logFirstWrite stay
// bound and see the starting values.
void ErrorReport_Reset() { g_errorReport = RErrorReportState{}; }

std::string Event_GetDisplayName(int32_t kind, int32_t number)
{
    switch (kind) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: return "Alarm Event for alarm " + std::to_string(number);
    case 3: {
        const char* step = number == 0 ? "" : number == 1 ? "Begin" : number == 2 ? "End" : "<unknown>";
        return std::string(step) + " Step Event";
    }
    case 4: return "Collision Event with object " + Name_Or_Undefined(g_host.ObjectName, number);
    case 5: return "Keyboard Event for " + EventName_Key(number) + " Key";
    case 6: return "Mouse Event for " + EventName_Mouse(number);
    case 7: return "Other Event: " + EventName_Other(number);
    case 8: return "Draw Event";
    case 9: return "Key Press Event for " + EventName_Key(number) + " Key";
    case 10: return "Key Release Event for " + EventName_Key(number) + " Key";
    case 11: {
        // A trigger without a name reads "<Deleted>", not the "<undefined>" used for objects and
        // time lines.
        std::string name = g_host.TriggerName ? g_host.TriggerName(number) : std::string();
        return "Trigger Event: " + (name.empty() ? std::string("<Deleted>") : name);
    }
    default: return "<Unknown Event>";
    }
}
