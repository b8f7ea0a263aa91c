#pragma once
// The texts of date values in the user's formats: the short date and the long time of
// the locale the user's environment names (LC_ALL, LC_TIME, LANG), read once.
#include <string>

#include "builtins/dates/Date.h"

// Reads the user's date and time formats; called when the date built-ins are registered.
void DateFormat_ReadUserFormats();

std::string Date_DateString(const RDateParts& parts);
std::string Date_TimeString(const RDateParts& parts);
// The date, a space and the time; the date alone at exactly midnight.
std::string Date_DateTimeString(const RDateParts& parts);
