#pragma once
// What the debugger shows, made without any window: the display form of values, the
// lines of its information windows, its status panels, watches evaluated and code
// executed for a stand-in instance. Everything reads the live room as it is now.
#include <cstdint>
#include <string>

#include "core/Value.h"

// The text a watch shows when its expression does not compile.
inline constexpr const char* kDebugCompileError = "COMPILE ERROR";
// The local-variables text when no instance answers the request.
inline constexpr const char* kDebugNoSuchInstance = "NO SUCH INSTANCE EXISTS";
// The object name of a request that gave an instance id.
inline constexpr const char* kDebugNoName = "##########";

// A text as it is; a real as a whole number when it is one, else with the fewest of 2,
// 4, 6, 8 or 10 decimals that show it (at most 10 significant digits, the user's
// decimal separator).
std::string Debug_FormatValue(const RValue& value);
// The fixed form with that many decimals, rounded to 10 significant digits; a value with
// more digits before the point in exponent form.
std::string Debug_FixedText(double value, int32_t decimals, char separator);

// "name:" padded with blanks to 20 characters, the value, CR LF.
std::string Debug_InfoLine(const std::string& name, const std::string& value);

std::string Debug_GlobalsText();
// The first unmarked instance of the live room whose id is `id` or whose object is
// named `name`.
std::string Debug_LocalText(int32_t id, const std::string& name);
std::string Debug_InstancesText();

// The status bar's panels.
std::string Debug_FpsPanel();
std::string Debug_InstanceCountPanel();
std::string Debug_MousePanel();
// The id of the last unmarked instance of the live room under the room's mouse
// position, -1 for none.
int32_t Debug_InstanceUnderMouse();

// The value the watch shows: compiled as an expression and run for a stand-in instance,
// or kDebugCompileError. A run-time error goes to the error reporter.
std::string Debug_EvaluateWatch(const std::string& expression);
// Compiles the text as a program and runs it for a stand-in instance; false when it
// does not compile (nothing then runs).
bool Debug_ExecuteCode(const std::string& text);

// Whole numbers as the input queries take them: blanks around, an optional sign,
// decimal digits, in the 32-bit range.
bool Debug_TextToInt(const std::string& text, int32_t& value);
