/*
 * Implements the script-callable date functions as small handlers that read an argument array and
 * write one result. Each handler is wrapped by Date_Routine and paired with its identifier in
 * kDateBuiltins, which Builtins_RegisterDates hands over for registration. Field and text getters
 * go through Date_Split, while spans, comparisons and most increments work directly on the real
 * value. Values before day 0 carry a negative fraction whose size is the time of day, so code that
 * attaches a time must pick the sign by the side of day 0.
 */
#include "builtins/dates/DateBuiltins.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "builtins/BuiltinKit.h"
#include "builtins/Registration.h"
#include "builtins/dates/Date.h"
#include "builtins/dates/DateFormat.h"
#include "core/Numeric.h"
#include "script/Function.h"

namespace {

// The comparisons with time treat a smaller gap than this as equal, which absorbs rounding in the
// fractions.
constexpr double kOneMillisecond = 1.0 / kDateMsPerDay;

// Dates and times are checked on the rounded arguments taken as unsigned 16-bit
// numbers, so a negative one is never valid.
int64_t Date_Word(const RValue& arg) { return static_cast<uint16_t>(static_cast<uint64_t>(Real_Round(arg.val))); }

// Expects year, month and day in a[0] to a[2]. An argument of -1 becomes 65535, above every upper
// limit.
bool Date_ArgsValidDate(const RValue* a) { return Date_ValidDate(Date_Word(a[0]), Date_Word(a[1]), Date_Word(a[2])); }
// Expects hour, minute and second from a[0], so callers with a full date and time pass a + 3.
bool Date_ArgsValidTime(const RValue* a) { return Date_ValidTime(Date_Word(a[0]), Date_Word(a[1]), Date_Word(a[2])); }

// Call only after Date_ArgsValidDate has accepted the same arguments, because Date_DayNumber uses
// the month as a table index.
double Date_ArgsDay(const RValue* a)
{
    return static_cast<double>(Date_DayNumber(static_cast<int32_t>(Date_Word(a[0])), static_cast<int32_t>(Date_Word(a[1])),
                                              static_cast<int32_t>(Date_Word(a[2]))));
}
// 24:00:00 gives 1, a whole day.
double Date_ArgsTime(const RValue* a)
{
    // 06:00:00 is 21600 seconds and gives 0.25.
    return static_cast<double>(Date_Word(a[0]) * 3600 + Date_Word(a[1]) * 60 + Date_Word(a[2])) / 86400.0;
}

// The day's value with a time of day: later in the day is further from day 0 on both
// sides of it. A time of 24:00 is the next day's midnight.
double Date_WithTime(double day, double time)
{
    // Needs its own branch: for day -1, subtracting 1 would give -2, the day before instead of day
    // 0.
    if (time >= 1.0)
        return day + 1.0;
    // Day -1 at 06:00 becomes -1.25, the form Date_Split reads back.
    return day >= 0 ? day + time : day - time;
}

// Keeps the sign of the value: -1.25 gives -0.25.
double Date_Frac(double value) { return value - std::trunc(value); }

// The date moved by whole months; the day is cut to the new month's length. 0 when the
// result leaves years 1 to 9999.
double Date_IncMonth(double value, int64_t amount)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e7)
        return 0;
    int32_t y, m, d;
    if (!Date_SplitDay(Real_Trunc(value), y, m, d))
        return 0;
    // Division truncates toward zero and the remainder takes the sign of amount, so month lands
    // between -10 and 23 and one correction by 12 is enough.
    int64_t year = y + amount / 12, month = m + amount % 12;
    if (month <= 0 || month > 12) {
        // A month of 0 or less arises only from a negative amount, and one above 12 only from a
        // positive amount, so the sign of amount gives the direction. January 2000 less one month
        // is month 0 of 2000, which becomes month 12 of 1999.
        int64_t s = amount < 0 ? -1 : 1;
        year += s;
        month -= 12 * s;
    }
    if (year < 1 || year > 9999)
        return 0;
    // 31 January 2000 plus one month gives 29 February.
    int64_t day = std::min<int64_t>(d, Date_DaysInMonth(year, month));
    double moved =
        static_cast<double>(Date_DayNumber(static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day)));
    // The time is held as a magnitude and signed again for the side of day 0 where the new date
    // falls, which may differ from the old side.
    double time = std::fabs(Date_Frac(value));
    return moved >= 0 ? moved + time : moved - time;
}

// Hours, minutes and seconds move away from day 0 on both sides of it.
double Date_IncUnits(double value, double amount, double perDay)
{
    // Scales to units, moves, and scales back. With 24 per day, 36526.5 plus 6 gives 876642 / 24 =
    // 36526.75, and -1.25 plus 1 gives -31 / 24, which is 07:00 on the same day.
    return value > 0 ? (value * perDay + amount) / perDay : (value * perDay - amount) / perDay;
}

// Has no result for equality, so the callers rule that out first.
int Date_Sign(double a, double b) { return a < b ? -1 : 1; }

double Date_Today() { return std::trunc(Date_Now()); }

using TDateHandler = void (*)(const RValue* a, RValue& result);
// Adapts a plain handler to the routine signature at compile time; the names a and r come from
// BUILTIN_ROUTINE.
template <TDateHandler F> BUILTIN_ROUTINE(Date_Routine)
{
    F(a, r);
}

// The field getters: nothing (real 0) for a value outside years 1 to 9999.
using TDateField = double (*)(const RDateParts& p);
// On failure the result is not written at all, so it keeps what the caller put there.
template <TDateField F> void Date_Field(const RValue* a, RValue& result)
{
    RDateParts parts;
    if (Date_Split(a[0].val, parts))
        Value_SetReal(result, F(parts));
}
using TDateText = std::string (*)(const RDateParts& p);
// Unlike the number getters this writes on failure too, so the result is a string in both cases.
template <TDateText F> void Date_Text(const RValue* a, RValue& result)
{
    RDateParts parts;
    Value_SetString(result, Date_Split(a[0].val, parts) ? F(parts) : std::string());
}

double Field_Year(const RDateParts& p) { return p.year; }
double Field_Month(const RDateParts& p) { return p.month; }
// Days around New Year can belong to a week of the neighbouring year: 1 January 2000 gives 52.
double Field_Week(const RDateParts& p) { return Date_IsoWeek(p); }
double Field_Day(const RDateParts& p) { return p.day; }
double Field_Hour(const RDateParts& p) { return p.hour; }
double Field_Minute(const RDateParts& p) { return p.minute; }
double Field_Second(const RDateParts& p) { return p.second; }
double Field_Weekday(const RDateParts& p) { return p.weekday; }
double Field_DayOfYear(const RDateParts& p) { return p.dayOfYear; }
// dayOfYear starts at 1, so one day is taken off: 1 January 06:30 gives hour 6, and the two
// functions below build on that for minute 390 and second 23400.
double Field_HourOfYear(const RDateParts& p) { return (p.dayOfYear - 1) * 24.0 + p.hour; }
double Field_MinuteOfYear(const RDateParts& p) { return Field_HourOfYear(p) * 60 + p.minute; }
double Field_SecondOfYear(const RDateParts& p) { return Field_MinuteOfYear(p) * 60 + p.second; }
double Field_DaysInMonth(const RDateParts& p) { return Date_DaysInMonth(p.year, p.month); }
double Field_DaysInYear(const RDateParts& p) { return Date_IsLeapYear(p.year) ? 366 : 365; }
double Field_LeapYear(const RDateParts& p) { return Date_IsLeapYear(p.year) ? 1 : 0; }

// The spans: |date1 - date2| in units longer (Num / Den days each) or shorter (PerDay a
// day) than a day. The lengths are whole-number fractions, exact as doubles, since not
// every compiler we build with takes a floating-point template argument.
template <int Num, int Den> void Date_SpanLong(const RValue* a, RValue& result)
{
    // The cast must come before the division, or 1461 / 4 would be cut to 365 instead of 365.25.
    // The month length 487 / 16 is 30.4375, a twelfth of that year.
    constexpr double kDays = static_cast<double>(Num) / Den;
    Value_SetReal(result, std::fabs(a[0].val - a[1].val) / kDays);
}
template <int PerDay> void Date_SpanShort(const RValue* a, RValue& result)
{
    // The span is not rounded and ignores argument order: 36526 and 36526.5 are 12 hours apart
    // either way.
    Value_SetReal(result, std::fabs(a[0].val - a[1].val) * PerDay);
}

void Date_CurrentDateTime(const RValue*, RValue& r) { Value_SetReal(r, Date_Now()); }
void Date_CurrentDate(const RValue*, RValue& r) { Value_SetReal(r, Date_Today()); }
void Date_CurrentTime(const RValue*, RValue& r) { Value_SetReal(r, Date_Frac(Date_Now())); }

void Date_CreateDateTime(const RValue* a, RValue& r)
{
    // Both halves must pass before either is converted; otherwise the result stays unwritten.
    if (Date_ArgsValidDate(a) && Date_ArgsValidTime(a + 3))
        Value_SetReal(r, Date_WithTime(Date_ArgsDay(a), Date_ArgsTime(a + 3)));
}
void Date_CreateDate(const RValue* a, RValue& r)
{
    if (Date_ArgsValidDate(a))
        Value_SetReal(r, Date_ArgsDay(a));
}
void Date_CreateTime(const RValue* a, RValue& r)
{
    if (Date_ArgsValidTime(a))
        Value_SetReal(r, Date_ArgsTime(a));
}
void Date_ValidDateTime(const RValue* a, RValue& r) { Value_SetReal(r, Date_ArgsValidDate(a) && Date_ArgsValidTime(a + 3)); }
void Date_ValidDateOnly(const RValue* a, RValue& r) { Value_SetReal(r, Date_ArgsValidDate(a)); }
void Date_ValidTimeOnly(const RValue* a, RValue& r) { Value_SetReal(r, Date_ArgsValidTime(a)); }

void Date_IncYear(const RValue* a, RValue& r)
{
    // A year counts as 12 months, so 29 February 2000 plus one year is cut to 28 February 2001.
    // Widening to 64 bits before multiplying prevents overflow for large year counts.
    Value_SetReal(r, Date_IncMonth(a[0].val, int64_t{Real_RoundToInt32(a[1].val)} * 12));
}
void Date_IncMonthBuiltin(const RValue* a, RValue& r) { Value_SetReal(r, Date_IncMonth(a[0].val, Real_RoundToInt32(a[1].val))); }
// Weeks and days are plain additions of whole days, without the year range check that month steps
// make.
void Date_IncWeek(const RValue* a, RValue& r) { Value_SetReal(r, a[0].val + 7.0 * Real_RoundToInt32(a[1].val)); }
void Date_IncDay(const RValue* a, RValue& r) { Value_SetReal(r, a[0].val + Real_RoundToInt32(a[1].val)); }
template <int PerDay> void Date_IncBy(const RValue* a, RValue& r)
{
    // The amount is rounded to a whole number of units first, so a fractional hour count does not
    // add minutes.
    Value_SetReal(r, Date_IncUnits(a[0].val, static_cast<double>(Real_Round(a[1].val)), PerDay));
}

void Date_CompareDateTime(const RValue* a, RValue& r)
{
    double d1 = a[0].val, d2 = a[1].val;
    Value_SetReal(r, std::fabs(d1 - d2) < kOneMillisecond ? 0 : Date_Sign(d1, d2));
}
void Date_CompareDate(const RValue* a, RValue& r)
{
    double d1 = a[0].val, d2 = a[1].val;
    // Truncation goes toward zero, so -0.5 and 0.5 both count as day 0, matching how Date_Split
    // picks the day.
    Value_SetReal(r, std::trunc(d1) == std::trunc(d2) ? 0 : Date_Sign(d1, d2));
}
void Date_CompareTime(const RValue* a, RValue& r)
{
    double t1 = Date_Frac(a[0].val), t2 = Date_Frac(a[1].val);
    Value_SetReal(r, std::fabs(t1 - t2) < kOneMillisecond ? 0 : Date_Sign(t1, t2));
}
void Date_DateOf(const RValue* a, RValue& r) { Value_SetReal(r, std::trunc(a[0].val)); }
void Date_TimeOf(const RValue* a, RValue& r) { Value_SetReal(r, Date_Frac(a[0].val)); }

void Date_IsToday(const RValue* a, RValue& r)
{
    // Read once so that both bounds use the same day even if midnight passes meanwhile. The upper
    // bound is exclusive, as it is the next day's midnight.
    double today = Date_Today();
    Value_SetReal(r, a[0].val >= today && a[0].val < today + 1 ? 1 : 0);
}

// Template arguments carry the unit: 24, 1440 and 86400 per day must agree between the increments
// and the spans. Handlers differ in how many arguments they read, up to six for
// date_create_datetime and date_valid_datetime.
const RBuiltinHandler kDateBuiltins[] = {
    {BI::date_current_datetime, Date_Routine<Date_CurrentDateTime>},
    {BI::date_current_date, Date_Routine<Date_CurrentDate>},
    {BI::date_current_time, Date_Routine<Date_CurrentTime>},
    {BI::date_create_datetime, Date_Routine<Date_CreateDateTime>},
    {BI::date_create_date, Date_Routine<Date_CreateDate>},
    {BI::date_create_time, Date_Routine<Date_CreateTime>},
    {BI::date_valid_datetime, Date_Routine<Date_ValidDateTime>},
    {BI::date_valid_date, Date_Routine<Date_ValidDateOnly>},
    {BI::date_valid_time, Date_Routine<Date_ValidTimeOnly>},
    {BI::date_inc_year, Date_Routine<Date_IncYear>},
    {BI::date_inc_month, Date_Routine<Date_IncMonthBuiltin>},
    {BI::date_inc_week, Date_Routine<Date_IncWeek>},
    {BI::date_inc_day, Date_Routine<Date_IncDay>},
    {BI::date_inc_hour, Date_Routine<Date_IncBy<24>>},
    {BI::date_inc_minute, Date_Routine<Date_IncBy<1440>>},
    {BI::date_inc_second, Date_Routine<Date_IncBy<86400>>},
    {BI::date_get_year, Date_Routine<Date_Field<Field_Year>>},
    {BI::date_get_month, Date_Routine<Date_Field<Field_Month>>},
    {BI::date_get_week, Date_Routine<Date_Field<Field_Week>>},
    {BI::date_get_day, Date_Routine<Date_Field<Field_Day>>},
    {BI::date_get_hour, Date_Routine<Date_Field<Field_Hour>>},
    {BI::date_get_minute, Date_Routine<Date_Field<Field_Minute>>},
    {BI::date_get_second, Date_Routine<Date_Field<Field_Second>>},
    {BI::date_get_weekday, Date_Routine<Date_Field<Field_Weekday>>},
    {BI::date_get_day_of_year, Date_Routine<Date_Field<Field_DayOfYear>>},
    {BI::date_get_hour_of_year, Date_Routine<Date_Field<Field_HourOfYear>>},
    {BI::date_get_minute_of_year, Date_Routine<Date_Field<Field_MinuteOfYear>>},
    {BI::date_get_second_of_year, Date_Routine<Date_Field<Field_SecondOfYear>>},
    {BI::date_year_span, Date_Routine<Date_SpanLong<1461, 4>>},
    {BI::date_month_span, Date_Routine<Date_SpanLong<487, 16>>},
    {BI::date_week_span, Date_Routine<Date_SpanLong<7, 1>>},
    {BI::date_day_span, Date_Routine<Date_SpanShort<1>>},
    {BI::date_hour_span, Date_Routine<Date_SpanShort<24>>},
    {BI::date_minute_span, Date_Routine<Date_SpanShort<1440>>},
    {BI::date_second_span, Date_Routine<Date_SpanShort<86400>>},
    {BI::date_compare_datetime, Date_Routine<Date_CompareDateTime>},
    {BI::date_compare_date, Date_Routine<Date_CompareDate>},
    {BI::date_compare_time, Date_Routine<Date_CompareTime>},
    {BI::date_date_of, Date_Routine<Date_DateOf>},
    {BI::date_time_of, Date_Routine<Date_TimeOf>},
    {BI::date_datetime_string, Date_Routine<Date_Text<Date_DateTimeString>>},
    {BI::date_date_string, Date_Routine<Date_Text<Date_DateString>>},
    {BI::date_time_string, Date_Routine<Date_Text<Date_TimeString>>},
    {BI::date_days_in_month, Date_Routine<Date_Field<Field_DaysInMonth>>},
    {BI::date_days_in_year, Date_Routine<Date_Field<Field_DaysInYear>>},
    {BI::date_leap_year, Date_Routine<Date_Field<Field_LeapYear>>},
    {BI::date_is_today, Date_Routine<Date_IsToday>},
};

}  // namespace

bool Builtins_RegisterDates()
{
    // Reads the user's formats before the handlers are registered. The function's result reflects
    // the registration alone.
    DateFormat_ReadUserFormats();
    return Builtins_RegisterArea(BuiltinArea::Dates, {kDateBuiltins});
}
