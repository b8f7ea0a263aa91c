/*
 * Answers questions about the user's locale through separate locale_t objects, leaving the
 * process-wide locale as it is. Locale_ReadTimeFormats also stores its locale in g_timeLocale,
 * which Locale_FormatTime then uses; before the first successful read, formatting falls back to
 * plain strftime.
 */
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cctype>

namespace platform {

namespace {

// The time settings read last; kept for the whole run once read (none until then).
locale_t g_timeLocale = static_cast<locale_t>(0);

locale_t Locale_Utf8()
{
    // Created on the first call; a failure is kept as well, and Case_Map then changes ASCII
    // letters alone.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

template <bool Upper> char32_t Case_Map(char32_t cp)
{
    if (locale_t locale = Locale_Utf8())
        return static_cast<char32_t>(Upper ? towupper_l(static_cast<wint_t>(cp), locale)
                                           : towlower_l(static_cast<wint_t>(cp), locale));
    if (cp < 0x80)
        return static_cast<char32_t>(Upper ? std::toupper(static_cast<int>(cp)) : std::tolower(static_cast<int>(cp)));
    return cp;
}

}  // namespace

char Locale_DecimalSeparator()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (!user)
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    // The result is one char, so a separator of several bytes is replaced by a point.
    const char c = radix && radix[0] && !radix[1] ? radix[0] : '.';
    freelocale(user);
    return c;
}

bool Locale_ReadTimeFormats(std::string& date, std::string& time)
{
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!user)  // the environment names a locale that is not installed
        user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (!user)
        return false;
    // The old locale is freed after the new one has loaded, so a failed read leaves the previous
    // settings usable.
    if (g_timeLocale)
        freelocale(g_timeLocale);
    g_timeLocale = user;
    date = nl_langinfo_l(D_FMT, user);
    time = nl_langinfo_l(T_FMT, user);
    return true;
}

std::string Locale_FormatTime(const std::string& format, const std::tm& fields)
{
    char text[256];
    const size_t n = g_timeLocale ? strftime_l(text, sizeof text, format.c_str(), &fields, g_timeLocale)
                                  : std::strftime(text, sizeof text, format.c_str(), &fields);
    // strftime returns 0 when the text and its terminator exceed 256 bytes, which gives an empty
    // string here.
    return std::string(text, n);
}

char32_t Char_ToUpper(char32_t c) { return Case_Map<true>(c); }
char32_t Char_ToLower(char32_t c) { return Case_Map<false>(c); }

}  // namespace platform
