#pragma once
// The error reporter: takes a finished error text to the player (the error window),
// to "game_errors.log", to the last-error state game code reads, and ends the game when
// the error is fatal. The runner state it needs (the running event, names of objects,
// time lines and triggers, the input state, the game's end) comes through hooks the
// runtime installs; without them the names are "<undefined>" and nothing else happens.
#include <cstdint>
#include <string>
#include <vector>

// The running event, as the error texts name it.
struct RErrorPlace {
    int32_t action = -1;   // index of the running action
    int32_t type = -1;     // event kind, or 100000 for a time-line moment
    int32_t number = 0;    // event number, or the moment
    int32_t object = -1;   // the object, or the time line's index
};

struct RErrorHost {
    RErrorPlace (*CurrentPlace)() = nullptr;
    // Names by index; "" when the slot is empty or the index bad.
    std::string (*ObjectName)(int32_t index) = nullptr;
    std::string (*TimeLineName)(int32_t index) = nullptr;
    std::string (*TriggerName)(int32_t index) = nullptr;
    // The keyboard string and every key and mouse button state.
    void (*ClearInput)() = nullptr;
    // Pending room code -400 and the request to terminate the application.
    void (*EndGame)() = nullptr;
};
void ErrorReport_SetHost(const RErrorHost& host);

// The error window: shows the memo and answers true unless the player chose Ignore.
using TErrorFormShow = bool (*)(const std::vector<std::string>& memo, bool allowIgnore);
void ErrorReport_SetForm(TErrorFormShow show);
// Without a window (no display, tests) the text goes to standard error and this is the
// answer: true for Ignore, false for Abort.
void ErrorReport_SetHeadlessIgnore(bool ignore);

// The newest error of the memo to standard error, once for each error shown, with a
// window or without.
void ErrorReport_WriteNewest(const std::vector<std::string>& memo);
// What is done without a window: the newest error to standard error, and the answer.
[[nodiscard]] bool ErrorReport_HeadlessShow(const std::vector<std::string>& memo, bool allowIgnore);

// The reporter's state in one object: what a run of the program starts with.
struct RErrorReportState {
    std::string Code_ErrorLast;
    bool Code_ErrorOccurred = false;
    // Set once a fatal error has been reported; from then on the reporter does nothing.
    bool Code_Aborting = false;
    // Every error shown in this run, line by line (the window's memo).
    std::vector<std::string> ErrorForm_Memo;
    bool headlessIgnore = false;
    bool logFirstWrite = true;  // the first error of a run recreates the log
};
// The hooks and the form, kept by ErrorReport_Reset.
struct RErrorReportHooks {
    RErrorHost host;
    TErrorFormShow form = nullptr;
};
inline RErrorReportState g_errorReport;
inline RErrorReportHooks g_errorReportHooks;

inline std::string& Code_ErrorLast = g_errorReport.Code_ErrorLast;
inline bool& Code_ErrorOccurred = g_errorReport.Code_ErrorOccurred;
inline bool& Code_Aborting = g_errorReport.Code_Aborting;
inline std::vector<std::string>& ErrorForm_Memo = g_errorReport.ErrorForm_Memo;

[[nodiscard]] bool Code_ShowErrorForm(const std::string& text, bool allowIgnore);
void Code_ReportError(const std::string& text, bool fatal);
void Code_ReportActionError(const std::string& text, bool fatal);

std::string Event_GetDisplayName(int32_t kind, int32_t number);
std::string EventName_Key(int32_t key);
std::string EventName_Mouse(int32_t number);
std::string EventName_Other(int32_t number);

// Every reporter state back to the start of a run of the program (the log is recreated
// by the next error); the hooks and the form stay.
void ErrorReport_Reset();
