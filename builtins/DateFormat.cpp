/*
 * Turns date parts into text in the user's locale. The first call that formats reads the locale
 * and its two patterns into g_formats; later calls reuse them until DateFormat_ReadUserFormats
 * runs again. The combined form leaves the time out at exact midnight.
 */
#include "builtins/DateFormat.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace {

struct RDateFormats {
    locale_t locale = static_cast<locale_t>(0);
    std::string date = "%m/%d/%Y";
    std::string time = "%H:%M:%S";
};

RDateFormats g_formats;

// Two-digit years cannot tell the centuries of years 1 to 9999 apart.
std::string DateFormat_FullYears(std::string format)
{
    // The bound keeps a lone percent sign at the end from reading past the text. "%d.%m.%y"
    // becomes "%d.%m.%Y".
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
    if (!g_formats.locale)
        DateFormat_ReadUserFormats();
    const std::string& format = g_formats.*which;
    tm fields{};
    // tm counts years from 1900 and months, weekdays and year days from zero: March 2024 is stored
    // as 124 and 2.
    fields.tm_year = parts.year - 1900;
    fields.tm_mon = parts.month - 1;
    fields.tm_mday = parts.day;
    fields.tm_hour = parts.hour;
    fields.tm_min = parts.minute;
    fields.tm_sec = parts.second;
    fields.tm_wday = parts.weekday - 1;
    fields.tm_yday = parts.dayOfYear - 1;
    char text[256];
    size_t n = strftime_l(text, sizeof text, format.c_str(), &fields, g_formats.locale);
    // strftime_l returns 0 when the text does not fit, which gives an empty string here.
    return std::string(text, n);
}

}  // namespace

void DateFormat_ReadUserFormats()
{
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!user)  // the environment names a locale that is not installed
        user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    // Nothing has been replaced yet, so a failed read keeps the formats in use.
    if (!user)
        return;
    if (g_formats.locale)
        freelocale(g_formats.locale);
    g_formats.locale = user;
    std::string date = nl_langinfo_l(D_FMT, user), time = nl_langinfo_l(T_FMT, user);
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
    // One millisecond past midnight is enough to show the time.
    if (parts.hour || parts.minute || parts.second || parts.msec)
        text += " " + Date_TimeString(parts);
    return text;
}
