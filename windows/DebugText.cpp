/*
 * Turns the running game's state into the debugger's texts and runs the code typed into it. Values
 * pass through Debug_FormatValue and Debug_InfoLine into the listings, which drop NUL characters
 * at the end. Watches and typed code are compiled first and then run by RunForStandIn on a
 * temporary instance. Nothing is kept between calls, so each text shows the state at that moment,
 * and the functions that read the room also work without one.
 */
#include "windows/DebugText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "graphics/GameWindow.h"
#include "graphics/Sprite.h"
#include "platform/Locale.h"
#include "script/BuiltinVariable.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Interpreter.h"
#include "script/Variable.h"
#include "script/VariableName.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

// An absolute tolerance. From 8192 upwards neighbouring doubles lie further apart than this, so
// there only exact whole numbers pass.
constexpr double kNearWhole = 1e-12;
constexpr int kSignificant = 10;
constexpr size_t kNameWidth = 20;


bool NearWhole(double x) { return std::fabs(x - std::nearbyint(x)) < kNearWhole; }

std::string Separator() { return std::string(32, '_') + "\r\n"; }

// The instance the watches, the executed code and the global window run for.
std::unique_ptr<CInstance> StandIn() { return std::make_unique<CInstance>(0, 0, 0, 0); }

std::string BuiltinValue(CInstance* self, const char* name)
{
    const int32_t id = BuiltinVariable_Find(name);
    RValue value;
    // A name that is unknown, has no getter or cannot be read gives an empty value, so its line
    // still appears in the listing.
    if (id < 0 || !BuiltinVariables[size_t(id)].getter || !BuiltinVariables[size_t(id)].getter(self, 0, value))
        return "";
    return Debug_FormatValue(value);
}

std::string BuiltinLines(CInstance* self, std::initializer_list<const char*> names)
{
    std::string text;
    for (const char* name : names)
        text += Debug_InfoLine(name, BuiltinValue(self, name));
    return text;
}

std::string VariableLines(const CVariableList& list)
{
    std::string text;
    for (int32_t k = 0; k < list.v_numb(); ++k) {
        const RVariable& var = list.Var(k);
        text += Debug_InfoLine(Variable_GetName(var.ind), Debug_FormatValue(var.simplevalue));
    }
    return text;
}

std::string DropNul(std::string text)
{
    // A NUL inside a game string would end the text early for anything that reads it as a C
    // string.
    std::erase(text, '\0');
    return text;
}

// Returns the first match in the room's order, so a name shared by several instances finds just
// one of them. Instances marked with i_marked are passed over.
CInstance* FindLocal(int32_t id, const std::string& name)
{
    if (!Run_CurrentRoom)
        return nullptr;
    for (int i = 0; i < Run_CurrentRoom->r_numb(); ++i) {
        CInstance* inst = Run_CurrentRoom->GetInstance(i);
        if (!inst || inst->i_marked)
            continue;
        if (inst->i_id == id || (Objects.Exists(inst->i_objectindex) && Object_GetName(inst->i_objectindex) == name))
            return inst;
    }
    return nullptr;
}

// Runs compiled code for a fresh stand-in; a run-time error reaches the player as any
// error of game code does.
bool RunForStandIn(const CCode& code, RValue& result)
{
    // A window this code opens holds the game as one that a step opens does.
    RGameCodeScope code_under_way;
    // Lives only for this call, so variables the code sets on its own instance are gone
    // afterwards.
    auto self = StandIn();
    if (Code_Execute(self.get(), self.get(), code, result))
        return true;
    // The report needs the message, so the error is cleared only after it.
    Code_ReportActionError(Code_ErrorMessage, false);
    Code_ClearError();
    return false;
}

}  // namespace

// Works on ten decimal digits instead of the binary value: 1.005 with 2 decimals gives "1.01",
// although the double lies slightly below 1.005.
std::string Debug_FixedText(double value, int32_t decimals, char separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificant - 1, std::fabs(value));
    std::string digits;
    const char* p = buffer;
    // Collects digits only, which skips whatever decimal point the C locale printed.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    const bool negative = value < 0;
    // Too large for ten digits: 12345678901.5 has exponent 10 and becomes "1.23456789E10".
    // Trailing zeros go, and the separator too if nothing follows it.
    if (exponent >= kSignificant) {
        std::string mantissa = digits.substr(0, 1) + separator + digits.substr(1);
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == separator)
            mantissa.pop_back();
        return (negative ? "-" : "") + mantissa + "E" + std::to_string(exponent);
    }
    // Round half up to the decimals asked for; a carry out of the first digit raises
    // the exponent.
    const int keep = exponent + 1 + decimals;
    // keep is the index of the first digit dropped. For 12.345 with 2 decimals it is 1 + 1 + 2 =
    // 4; that digit is 5, so the 4 before it rises and the result is "12.35". A negative keep
    // means the value is too small to round up.
    if (keep < int(digits.size())) {
        if (keep < 0) {
            digits.assign(digits.size(), '0');
        } else {
            bool up = digits[size_t(keep)] >= '5';
            std::fill(digits.begin() + keep, digits.end(), '0');
            for (int k = keep - 1; up && k >= 0; --k) {
                char& d = digits[size_t(k)];
                up = d == '9';
                d = up ? '0' : char(d + 1);
            }
            // 9.999 with 2 decimals turns into zeros with a carry left over; the new leading 1 and
            // the higher exponent make it "10.00". In the same way 0.006 becomes "0.01".
            if (up) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    auto digitAt = [&](int power) {
        // Maps a power of ten to an index in digits. Places before the first digit or after the
        // last read as 0.
        const int k = exponent - power;
        return k >= 0 && k < int(digits.size()) ? digits[size_t(k)] : '0';
    };
    std::string out;
    for (int power = std::max(exponent, 0); power >= 0; --power)
        out += digitAt(power);
    if (decimals > 0) {
        out += separator;
        for (int power = -1; power >= -decimals; --power)
            out += digitAt(power);
    }
    // No sign for a value rounded to nothing: -0.001 with 2 decimals is "0.00".
    if (negative && out.find_first_of("123456789") != std::string::npos)
        out.insert(0, 1, '-');
    return out;
}

std::string Debug_FormatValue(const RValue& value)
{
    if (Value_IsString(value))
        return value.str;
    const double x = value.val;
    if (std::isfinite(x) && NearWhole(x)) {
        // Room for the largest double, which has 309 digits, with its sign and the ending NUL.
        char buffer[400];
        // Adding 0 turns a negative zero into the zero it shows as.
        std::snprintf(buffer, sizeof buffer, "%.0f", std::nearbyint(x) + 0.0);
        return buffer;
    }
    int32_t decimals = 10;
    // Takes the fewest decimals that make the value whole: 1.5 shows as "1.50" and 0.125 as
    // "0.1250", while one third falls through to ten. NaN and infinities pass on to
    // Debug_FixedText, which names them.
    for (int32_t d : {2, 4, 6, 8})
        if (std::isfinite(x) && NearWhole(x * std::pow(10.0, d))) {
            decimals = d;
            break;
        }
    return Debug_FixedText(x, decimals, platform::Locale_DecimalSeparator());
}

std::string Debug_InfoLine(const std::string& name, const std::string& value)
{
    std::string line = name + ":";
    // "x:" gets 18 spaces. A name that fills the 20 columns with its colon is followed directly by
    // the value.
    if (line.size() < kNameWidth)
        line.append(kNameWidth - line.size(), ' ');
    return line + value + "\r\n";
}

std::string Debug_GlobalsText()
{
    auto self = StandIn();
    CInstance* s = self.get();
    std::string text = BuiltinLines(s, {"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key",
                                        "keyboard_lastkey", "keyboard_lastchar", "keyboard_string"});
    text += Separator();
    text += BuiltinLines(s, {"score", "lives", "health", "room", "room_width", "room_height", "room_speed",
                             "room_persistent", "cursor_sprite"});
    text += Separator();
    text += BuiltinLines(s, {"working_directory", "temp_directory", "program_directory", "secure_mode",
                             "error_occurred", "error_last"});
    text += Separator();
    text += VariableLines(GlobalVariables);
    return DropNul(text);
}

std::string Debug_LocalText(int32_t id, const std::string& name)
{
    // Looked up again on each refresh, so a window opened by object name moves on to the next
    // matching instance when the first is gone.
    CInstance* inst = FindLocal(id, name);
    if (!inst)
        return kDebugNoSuchInstance;
    std::string text = BuiltinLines(inst, {"x", "y", "direction", "speed", "hspeed", "vspeed", "friction", "gravity",
                                           "gravity_direction"});
    text += Separator();
    text += BuiltinLines(inst, {"id", "object_index", "sprite_index", "image_index", "image_single", "image_speed",
                                "image_xscale", "image_yscale", "mask_index", "solid", "visible", "persistent",
                                "depth"});
    text += Separator();
    text += BuiltinLines(inst, {"path_index", "path_position", "path_orientation", "path_scale"});
    text += Separator();
    text += VariableLines(inst->i_vars);
    return DropNul(text);
}

std::string Debug_InstancesText()
{
    std::string text = "   Id     Object Name    Sprite Name\r\n" + std::string(36, '_') + "\r\n";
    if (Run_CurrentRoom)
        for (int i = 0; i < Run_CurrentRoom->r_numb(); ++i) {
            const CInstance* inst = Run_CurrentRoom->GetInstance(i);
            if (!inst || inst->i_marked)
                continue;
            const std::string object = Object_GetName(inst->i_objectindex);
            const std::string sprite = Sprite_GetName(inst->i_spriteindex);
            char id[32];
            std::snprintf(id, sizeof id, "%6d", inst->i_id);
            // Names of 14 characters or more are not cut; they push the rest of the row to the
            // right.
            auto right = [](const std::string& s) { return s.size() < 14 ? std::string(14 - s.size(), ' ') + s : s; };
            text += std::string(id) + " " + right(object) + " " + right(sprite) + "\r\n";
        }
    return DropNul(text);
}

std::string Debug_FpsPanel() { return std::to_string(Run_Fps) + " fps"; }

std::string Debug_InstanceCountPanel()
{
    // Counts every entry of the room's list, including marked ones that the instance listing
    // skips, so the two can differ.
    return std::to_string(Run_CurrentRoom ? Run_CurrentRoom->r_numb() : 0) + " inst";
}

int32_t Debug_InstanceUnderMouse()
{
    if (!Run_CurrentRoom)
        return -1;
    const double mx = Window_GetRoomMouseX(), my = Window_GetRoomMouseY();
    int32_t found = -1;
    for (int i = 0; i < Run_CurrentRoom->r_numb(); ++i) {
        const CInstance* inst = Run_CurrentRoom->GetInstance(i);
        // The loop goes on after a hit, so where instances overlap the last one in the room's
        // order is reported.
        if (inst && !inst->i_marked && inst->Collision_Point(mx, my, true))
            found = inst->i_id;
    }
    return found;
}

std::string Debug_MousePanel()
{
    const int32_t id = Debug_InstanceUnderMouse();
    return "mouse id: " + (id >= 0 ? std::to_string(id) : std::string());
}

std::string Debug_EvaluateWatch(const std::string& expression)
{
    CCode code(expression, true);
    if (!code.Compile())
        return kDebugCompileError;
    RValue result;
    // Gives a defined value to show if the code sets no result.
    Value_SetReal(result, 0);
    if (!RunForStandIn(code, result))
        Value_SetString(result, "ERROR");
    return Debug_FormatValue(result);
}

bool Debug_ExecuteCode(const std::string& text)
{
    CCode code(text, false);
    if (!code.Compile())
        return false;
    RValue result;
    (void)RunForStandIn(code, result);
    // True means only that the code compiled. A run-time error has been reported by RunForStandIn
    // already, so the caller's compile message must not follow it.
    return true;
}

// Accepts blanks around the number and one sign directly before it. On failure value is left
// untouched.
bool Debug_TextToInt(const std::string& text, int32_t& value)
{
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= n)
        return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        // Stopping at each digit keeps v far from overflowing 64 bits. The limit is one above
        // INT32_MAX so that "-2147483648" gets through; the same number without the minus is
        // refused by the range test below.
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = int32_t(v);
    return true;
}
