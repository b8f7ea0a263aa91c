#pragma once
// Date values: a real whose whole part counts days from 30 December 1899 (day 0;
// 1 January 2000 is 36526) and whose fraction is the time of day. Before day 0 the
// whole part is negative and the fraction still runs forward from midnight, so
// -1.25 is 29 December 1899, 06:00. Proleptic Gregorian calendar, years 1 to 9999.
#include <cstdint>

constexpr double kDateMsPerDay = 86400000.0;

struct RDateParts {
    int32_t year = 0, month = 0, day = 0;
    int32_t hour = 0, minute = 0, second = 0, msec = 0;
    int32_t weekday = 0;    // 1 Sunday .. 7 Saturday
    int32_t dayOfYear = 0;  // 1 for 1 January
};

[[nodiscard]] bool Date_IsLeapYear(int64_t year);
// 28 to 31; 0 for a month outside 1 .. 12.
int32_t Date_DaysInMonth(int64_t year, int64_t month);

// Year 1 to 9999, month 1 to 12, day 1 to the days of that month.
[[nodiscard]] bool Date_ValidDate(int64_t year, int64_t month, int64_t day);
// 0:00:00 to 23:59:59, or exactly 24:00:00.
[[nodiscard]] bool Date_ValidTime(int64_t hour, int64_t minute, int64_t second);

// The day number of a valid date.
int64_t Date_DayNumber(int32_t year, int32_t month, int32_t day);
// Year, month and day of a day number; false outside years 1 to 9999.
[[nodiscard]] bool Date_SplitDay(int64_t dayNumber, int32_t& year, int32_t& month, int32_t& day);

// Splits a date value into fields, the time rounded to the millisecond (a time that
// rounds up to 24:00 is midnight of the next day). False for NaN and for values
// outside years 1 to 9999.
[[nodiscard]] bool Date_Split(double value, RDateParts& parts);

// ISO 8601 week number (weeks begin on Monday; week 1 holds the first Thursday).
int32_t Date_IsoWeek(const RDateParts& parts);

// The computer's local time now, to the millisecond.
double Date_Now();
