// Time, the running event and the system as built-in variables. All read-only except
// the error state, which game code may clear or set.
#include <algorithm>
#include <cstdint>
#include <ctime>

#include "builtins/variables/BuiltinVariableKit.h"
#include "builtins/variables/BuiltinVariables.h"
#include "core/SecureMode.h"
#include "graphics/Device.h"
#include "platform/Clock.h"
#include "script/ErrorReport.h"
#include "world/EventState.h"

namespace {

constexpr int32_t kRunnerVersion = 810;
constexpr int32_t kNotInBrowser = -1;

// Milliseconds of the monotonic clock, wrapping at 32 bits as a tick count does.
bool Get_CurrentTime(CInstance*, int32_t, RValue& v)
{
    return Var_Real(v, static_cast<uint32_t>(static_cast<uint64_t>(platform::Clock_Microseconds() / 1000)));
}

// The parts of the local date and time at the moment of the read.
enum class EClockPart { Year, Month, Day, Weekday, Hour, Minute, Second };
template <EClockPart P> bool Get_CurrentPart(CInstance*, int32_t, RValue& v)
{
    std::time_t now = std::time(nullptr);
    tzset();  // follow changes of the time zone during the run
    std::tm local{};
    if (!localtime_r(&now, &local))
        return Var_Real(v, 0);
    switch (P) {
    case EClockPart::Year: return Var_Real(v, local.tm_year + 1900);
    case EClockPart::Month: return Var_Real(v, local.tm_mon + 1);
    case EClockPart::Day: return Var_Real(v, local.tm_mday);
    case EClockPart::Weekday: return Var_Real(v, local.tm_wday + 1);  // 1 Sunday .. 7 Saturday
    case EClockPart::Hour: return Var_Real(v, local.tm_hour);
    case EClockPart::Minute: return Var_Real(v, local.tm_min);
    case EClockPart::Second: return Var_Real(v, std::min(local.tm_sec, 59));  // a leap second reads as 59
    }
    return Var_Real(v, 0);
}

template <int32_t V> bool Get_Constant(CInstance*, int32_t, RValue& v) { return Var_Real(v, V); }

// Any value from 0.5 up sets the flag, unrounded, unlike the other Boolean variables.
bool Set_ErrorOccurred(CInstance*, int32_t, const RValue& v)
{
    Code_ErrorOccurred = Value_IsTrue(v.val);
    return true;
}


using D = EClockPart;

constexpr RBuiltinVariableDef kSystemVariables[] = {
    {"fps", Get_GameInt<g_runState, &RRunState::Run_Fps>, nullptr},
    {"current_time", Get_CurrentTime, nullptr},
    {"current_year", Get_CurrentPart<D::Year>, nullptr},
    {"current_month", Get_CurrentPart<D::Month>, nullptr},
    {"current_day", Get_CurrentPart<D::Day>, nullptr},
    {"current_weekday", Get_CurrentPart<D::Weekday>, nullptr},
    {"current_hour", Get_CurrentPart<D::Hour>, nullptr},
    {"current_minute", Get_CurrentPart<D::Minute>, nullptr},
    {"current_second", Get_CurrentPart<D::Second>, nullptr},
    {"event_type", Get_GameInt<g_eventState, &REventState::Event_CurrentType>, nullptr},
    {"event_number", Get_GameInt<g_eventState, &REventState::Event_CurrentNumber>, nullptr},
    {"event_object", Get_GameInt<g_eventState, &REventState::Event_CurrentObject>, nullptr},
    {"event_action", Get_GameInt<g_eventState, &REventState::Event_CurrentAction>, nullptr},
    {"secure_mode", Get_GameBool<&Run_SecureMode>, nullptr},
    {"debug_mode", Get_GameBool<g_runState, &RRunState::Run_DebugMode>, nullptr},
    {"error_occurred", Get_GameBool<g_errorReport, &RErrorReportState::Code_ErrorOccurred>, Set_ErrorOccurred},
    {"error_last", Get_GameText<g_errorReport, &RErrorReportState::Code_ErrorLast>, Set_GameText<g_errorReport, &RErrorReportState::Code_ErrorLast>},
    {"brontavel_version", Get_Constant<kRunnerVersion>, nullptr},
    {"os_type", Get_GameInt<g_builtins, &RBuiltinsState::Run_OsType>, nullptr},
    {"os_device", Get_GameInt<g_builtins, &RBuiltinsState::Run_OsDevice>, nullptr},
    {"os_browser", Get_Constant<kNotInBrowser>, nullptr},
    {"os_version", Get_Constant<kNotInBrowser>, nullptr},
    {"browser_width", Get_Constant<kNotInBrowser>, nullptr},
    {"browser_height", Get_Constant<kNotInBrowser>, nullptr},
    {"display_aa", Get_GameInt<g_deviceState, &RDeviceState::GR_D3D_AALevels>, nullptr},
    {"async_load", Get_Constant<kNotInBrowser>, nullptr},
};

}  // namespace

void BuiltinVariable_RegisterSystemGlobals() { BuiltinVariable_RegisterGroup(kSystemVariables); }
