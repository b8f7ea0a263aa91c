// Events performed from code, the game window's handle, debug messages, the process
// priority, the application title and the clipboard; and the area's registration.
#include "builtins/misc/MiscBuiltins.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "builtins/BuiltinKit.h"
#include "core/Application.h"
#include "core/Numeric.h"
#include "graphics/GameWindow.h"
#include "platform/Clipboard.h"
#include "platform/Locale.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "windows/DebugMessage.h"
#include "world/Event.h"
#include "world/EventDispatch.h"


namespace {

// Game code performs events on instances and reaches the host system through these handlers: the
// window handle, debug output, process priority, title and clipboard. They convert the script
// arguments, hand them to an engine or platform function and put an answer, if there is one, in r.
// Builtins_RegisterMisc joins the two tables built below with the external, execute and
// variable-by-name tables and registers them as one area.
constexpr int32_t kFirstUserEvent = 10;

BUILTIN_ROUTINE(F_EventInherited)
{
    // Without a running instance the call does nothing.
    if (self)
        Event_PerformInherited(self, other);
}

BUILTIN_ROUTINE(F_EventPerform)
{
    Event_PerformInstance(self, other, Arg_Int(a[0]), Arg_Int(a[1]));
}

BUILTIN_ROUTINE(F_EventUser)
{
    // User events are numbered from 0 in game code and follow kFirstUserEvent in kEventOther: 0
    // performs event 10 and 3 performs event 13.
    Event_PerformInstance(self, other, kEventOther, static_cast<int32_t>(Real_Round(a[0].val) + kFirstUserEvent));
}

BUILTIN_ROUTINE(F_EventPerformObject)
{
    if (self)
        Event_Perform(self, other, Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]));
}

BUILTIN_ROUTINE(F_WindowHandle)
{
    platform::Window* form = Window_GetForm();
    // Game code gets 0 while there is no window.
    Value_SetReal(r, form ? static_cast<double>(form->SystemHandle()) : 0.0);
}


// A text as it is; a whole number without decimals; any other real with two.
std::string Debug_Text(const RValue& v)
{
    // Returned before the separator step, so points inside a text stay as they are.
    if (Value_IsString(v))
        return v.str;
    int64_t whole = 0;
    // Infinities and NaN are kept out of the integer conversion. Comparing back finds a lost
    // fraction: 3.0 gives "3", while 2.5 goes on to the two-decimal form.
    if (std::isfinite(v.val) && Real_ToInt64(v.val, whole) && static_cast<double>(whole) == v.val)
        return std::to_string(whole);
    // Large enough for any finite real: 309 digits before the point, a sign, the point, two
    // decimals and the ending zero make 314.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.2f", v.val);
    std::string text = buffer;
    const char separator = platform::Locale_DecimalSeparator();
    // With a comma as the separator, "2.50" becomes "2,50".
    for (char& ch : text)
        if (ch == '.')
            ch = separator;
    return text;
}

BUILTIN_ROUTINE(F_ShowDebugMessage) { Debug_Message(Debug_Text(a[0])); }

BUILTIN_ROUTINE(F_SetProgramPriority)
{
    platform::Process_SetPriorityClass(Arg_Int(a[0]));
}

BUILTIN_ROUTINE(F_SetApplicationTitle)
{
    // A real argument leaves the title unchanged.
    if (Value_IsString(a[0]))
        Run_ApplicationTitle = a[0].str;
}

BUILTIN_ROUTINE(F_ClipboardHasText)
{
    Value_SetReal(r, platform::Clipboard_HasText() ? 1 : 0);
}

// The outcome is dropped, so game code is not told whether the copy worked.
BUILTIN_ROUTINE(F_ClipboardSetText) { (void)platform::Clipboard_SetText(a[0].str); }

BUILTIN_ROUTINE(F_ClipboardGetText)
{
    Value_SetString(r, platform::Clipboard_GetText());
}

}  // namespace

const RBuiltinHandler kEventHandlers[] = {
    {BI::event_inherited, F_EventInherited},
    {BI::event_perform, F_EventPerform},
    {BI::event_user, F_EventUser},
    {BI::event_perform_object, F_EventPerformObject},
};
const int32_t kEventHandlerCount = sizeof(kEventHandlers) / sizeof(kEventHandlers[0]);

const RBuiltinHandler kSystemHandlers[] = {
    {BI::window_handle, F_WindowHandle},
    {BI::show_debug_message, F_ShowDebugMessage},
    {BI::set_program_priority, F_SetProgramPriority},
    {BI::set_application_title, F_SetApplicationTitle},
    {BI::clipboard_has_text, F_ClipboardHasText},
    {BI::clipboard_set_text, F_ClipboardSetText},
    {BI::clipboard_get_text, F_ClipboardGetText},
};
const int32_t kSystemHandlerCount = sizeof(kSystemHandlers) / sizeof(kSystemHandlers[0]);

bool Builtins_RegisterMisc()
{
    // Each table travels with its own count, so the two must come from the same pair; the result
    // of the registration goes straight to the caller.
    return Builtins_RegisterArea(BuiltinArea::Misc,
                                {RHandlerGroup(kEventHandlers, kEventHandlerCount),
                                 RHandlerGroup(kExternalHandlers, kExternalHandlerCount),
                                 RHandlerGroup(kExecuteHandlers, kExecuteHandlerCount),
                                 RHandlerGroup(kVariableByNameHandlers, kVariableByNameHandlerCount),
                                 RHandlerGroup(kSystemHandlers, kSystemHandlerCount)});
}
