#pragma once
// The error recorder: keeps the first compile or run error of the current compile or
// run, as a text that shows where in the code it happened. The reporter (window, log,
// last-error state) builds on the recorded text.
#include <cstdint>
#include <string>
#include <string_view>

class CCode;

struct RCodeErrorState {
    bool Code_ErrorFlag = false;    // an error is recorded
    std::string Code_ErrorMessage;  // the recorded text, with line and position
    // Room for a message made ready while memory is there, so that an error met when it has
    // run out can still be recorded in it.
    RCodeErrorState() { Code_ErrorMessage.reserve(kCodeErrorRoom); }
    static constexpr size_t kCodeErrorRoom = 1024;
};
inline RCodeErrorState g_codeError;
inline bool& Code_ErrorFlag = g_codeError.Code_ErrorFlag;
inline std::string& Code_ErrorMessage = g_codeError.Code_ErrorMessage;

// Records an error of `code` at a 1-based position counted in UTF-16 code units.
// Does nothing while an earlier error is still recorded.
void Code_SetError(const CCode& code, int32_t position, std::string_view message);

// Lowers the flag so the next error is recorded (every compile phase and every run
// starts this way). The text stays readable until a new error replaces it.
void Code_ClearError();
