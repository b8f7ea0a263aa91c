/*
 * Turns the parts of a date into text by applying a date pattern and a time pattern kept in one
 * shared record, which starts with default patterns. Reading the user's formats replaces those
 * defaults, and formatting triggers that read itself while none has succeeded. The date and time
 * together are built from the two separate texts.
 */
#include "builtins/dates/DateFormat.h"

#include <ctime>

#include "platform/Locale.h"

namespace {

struct RDateFormats {
    bool read = false;  // the user's formats are read
    std::string date = "%m/%d/%Y";
    std::string time = "%H:%M:%S";
};

RDateFormats g_formats;

// Two-digit years cannot tell the centuries of years 1 to 9999 apart.
std::string DateFormat_FullYears(std::string format)
{
    // Stops one short of the end, so a lone trailing "%" is left alone. "%d.%m.%y" becomes
    // "%d.%m.%Y".
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (format[i + 1] == 'y')
            format[i + 1] = 'Y';
        ++i;  // "%%" is a literal percent sign
    }
    return format;
}

std::string DateFormat_Apply(const std::string RDateFormats::*which, const RDateParts& parts)
{
    if (!g_formats.read)
        DateFormat_ReadUserFormats();
    const std::string& format = g_formats.*which;
    tm fields{};
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    fields.tm_year = parts.year - 1900;
    fields.tm_mon = parts.month - 1;
    fields.tm_mday = parts.day;
    fields.tm_hour = parts.hour;
    fields.tm_min = parts.minute;
    fields.tm_sec = parts.second;
    fields.tm_wday = parts.weekday - 1;
    fields.tm_yday = parts.dayOfYear - 1;
    return platform::Locale_FormatTime(format, fields);
}

}  // namespace

void DateFormat_ReadUserFormats()
{
    std::string date, time;
    if (!platform::Locale_ReadTimeFormats(date, time))
        return;
    // Set only after a successful read, so a failed one is tried again at the next formatting.
    g_formats.read = true;
    if (!date.empty())
        g_formats.date = DateFormat_FullYears(date);
    if (!time.empty())
        g_formats.time = time;
}

std::string Date_DateString(const RDateParts& parts) { return DateFormat_Apply(&RDateFormats::date, parts); }

std::string Date_TimeString(const RDateParts& parts) { return DateFormat_Apply(&RDateFormats::time, parts); }

std::string Date_DateTimeString(const RDateParts& parts)
{
    std::string text = Date_DateString(parts);
    if (parts.hour || parts.minute || parts.second || parts.msec)
        text += " " + Date_TimeString(parts);
    return text;
}
