/*
 * Converts between calendar dates and day numbers by counting days from 1 January 0001 and
 * shifting by a fixed offset. Date_Split builds on Date_SplitDay for the date and takes the time
 * from the fraction; the week number and the current time build on Date_DayNumber.
 */
#include "builtins/dates/Date.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/Numeric.h"

namespace {

// Days from 1 January of year 1 to 30 December 1899 (day number 0), counted from 0.
constexpr int64_t kDayZeroOffset = 693593;
constexpr int64_t kFirstDay = -kDayZeroOffset;  // 1 January 0001
constexpr int64_t kLastDay = 2958465;           // 31 December 9999

// The row is 1 for leap years; column 0 is padding so that months index from 1.
constexpr int32_t kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

int64_t Date_DaysBeforeYear(int64_t year)
{
    int64_t y = year - 1;
    // For 2000, y is 1999: 729635 + 499 - 19 + 4 = 730119 days, and less the offset that is 36526.
    return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool Date_IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t Date_DaysInMonth(int64_t year, int64_t month)
{
    static constexpr int32_t kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && Date_IsLeapYear(year) ? 29 : kDays[month];
}

bool Date_ValidDate(int64_t year, int64_t month, int64_t day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= Date_DaysInMonth(year, month);
}

bool Date_ValidTime(int64_t hour, int64_t minute, int64_t second)
{
    if (hour == 24)
        return minute == 0 && second == 0;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// The month indexes the table unchecked, so callers validate first.
int64_t Date_DayNumber(int32_t year, int32_t month, int32_t day)
{
    int leap = Date_IsLeapYear(year) ? 1 : 0;
    return Date_DaysBeforeYear(year) + kDaysBeforeMonth[leap][month] + day - 1 - kDayZeroOffset;
}

bool Date_SplitDay(int64_t dayNumber, int32_t& year, int32_t& month, int32_t& day)
{
    if (dayNumber < kFirstDay || dayNumber > kLastDay)
        return false;
    int64_t t = dayNumber + kDayZeroOffset;  // days since 1 January 0001, from 0
    int64_t y400 = t / 146097, r = t % 146097;
    int64_t y100 = r / 36524;
    // For 31 December 2000, t is 730484 and r 146096, which divides to exactly 4 centuries.
    // Without the cut the date would fall in 2001; with it, and the same cut on y1 below, r ends
    // at 365 in year 2000.
    if (y100 == 4)  // the last day of a 400-year cycle
        y100 = 3;
    r -= y100 * 36524;
    int64_t y4 = r / 1461;
    r %= 1461;
    int64_t y1 = r / 365;
    if (y1 == 4)  // the last day of a leap year
        y1 = 3;
    r -= y1 * 365;
    year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    int leap = Date_IsLeapYear(year) ? 1 : 0;
    month = 12;
    // Stops at month 1 at the latest, whose entry is 0.
    while (kDaysBeforeMonth[leap][month] > r)
        --month;
    day = static_cast<int32_t>(r - kDaysBeforeMonth[leap][month] + 1);
    return true;
}

bool Date_Split(double value, RDateParts& parts)
{
    // Refuses NaN and infinities, and bounds the value before it becomes an integer.
    if (!std::isfinite(value) || std::fabs(value) > 1e7)
        return false;
    double whole = std::trunc(value);
    int64_t dayNumber = Real_Trunc(value);
    // The magnitude of the fraction makes time run forward: -1.25 gives 21600000 ms, 06:00.
    int64_t ms = Real_Round(std::fabs(value - whole) * kDateMsPerDay);
    if (ms >= static_cast<int64_t>(kDateMsPerDay)) {
        ms -= static_cast<int64_t>(kDateMsPerDay);
        ++dayNumber;
    }
    // Checked after the carry, so a time that rounds past the end of 9999 is refused too.
    if (!Date_SplitDay(dayNumber, parts.year, parts.month, parts.day))
        return false;
    parts.hour = static_cast<int32_t>(ms / 3600000);
    parts.minute = static_cast<int32_t>(ms / 60000 % 60);
    parts.second = static_cast<int32_t>(ms / 1000 % 60);
    parts.msec = static_cast<int32_t>(ms % 1000);
    parts.weekday = static_cast<int32_t>((dayNumber + kDayZeroOffset + 1) % 7 + 1);  // 1 January 0001 was a Monday
    parts.dayOfYear = static_cast<int32_t>(dayNumber - Date_DayNumber(parts.year, 1, 1) + 1);
    return true;
}

int32_t Date_IsoWeek(const RDateParts& parts)
{
    int64_t dayNumber = Date_DayNumber(parts.year, parts.month, parts.day);
    int64_t isoWeekday = (parts.weekday + 5) % 7 + 1;  // 1 Monday .. 7 Sunday
    // A week belongs to the year of its Thursday. Saturday 1 January 2000 (36526) has Thursday
    // 36524, 30 December 1999, so 363 / 7 + 1 gives week 52.
    int64_t thursday = dayNumber - isoWeekday + 4;
    int32_t year, month, day;
    if (!Date_SplitDay(thursday, year, month, day))
        year = parts.year;
    return static_cast<int32_t>((thursday - Date_DayNumber(year, 1, 1)) / 7 + 1);
}

double Date_Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tzset();  // follow changes of TZ during the run
    tm local{};
    localtime_r(&now.tv_sec, &local);
    double day = static_cast<double>(Date_DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    // A leap second reported as 60 counts as 59, which keeps 23:59:60 from reaching the next day.
    int64_t ms = (local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59)) * int64_t{1000} +
                 now.tv_nsec / 1000000;
    return day + static_cast<double>(ms) / kDateMsPerDay;
}
