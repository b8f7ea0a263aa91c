/*
 * Checks the date built-ins, whose dates are real numbers: the whole part counts days, the
 * fraction is the time of day. The fixture pins the time zone and locale through environment
 * variables and puts them back afterwards, because they belong to the whole process. DateNum and
 * DateTime build the values that the tests feed back into other built-ins, so many expectations
 * rest on date creation, which is checked against fixed day numbers first. Several tests use days
 * before zero, where whole part and fraction combine differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "builtins/dates/Date.h"
#include "builtins/dates/DateFormat.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

// The C locale's formats and a fixed zone, so texts and "now" are the same everywhere.
class DateBuiltinsTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        // Both variables are saved before either is changed, so TearDown can put back exactly what
        // was there.
        SaveEnv("TZ", m_tz);
        SaveEnv("LC_ALL", m_lcAll);
        setenv("TZ", "UTC", 1);
        setenv("LC_ALL", "C", 1);
        // The C library takes up a changed TZ through tzset, and the date formats are re-read once
        // LC_ALL is set. Either step done before its setenv would keep the old values.
        tzset();
        DateFormat_ReadUserFormats();
    }
    void TearDown() override
    {
        RestoreEnv("TZ", m_tz);
        RestoreEnv("LC_ALL", m_lcAll);
        // Repeats both refreshes after the restore, so that later tests in the process do not run
        // with this fixture's zone and formats.
        tzset();
        DateFormat_ReadUserFormats();
        BuiltinsTest::TearDown();
    }

private:
    // Tells an unset variable from one set to an empty text, which the C library may treat
    // differently.
    struct RSaved {
        bool set = false;
        std::string value;
    };
    static void SaveEnv(const char* name, RSaved& saved)
    {
        const char* v = getenv(name);
        saved.set = v != nullptr;
        saved.value = v ? v : "";
    }
    static void RestoreEnv(const char* name, const RSaved& saved)
    {
        if (saved.set)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }
    RSaved m_tz, m_lcAll;
};

// Gives only the numeric part of the result; tests of date texts use Call and read str.
double DateNum(const std::string& name, const std::vector<double>& args)
{
    std::vector<RValue> values;
    for (double a : args)
        values.push_back(R(a));
    return Call(name, values).val;
}

// Goes through the built-in, so an impossible date gives 0 here too and not a failure.
double DateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateNum("date_create_datetime", {double(y), double(mo), double(d), double(h), double(mi), double(s)});
}

TEST_F(DateBuiltinsTest, DayNumbersCountFromTheEndOf1899)
{
    // Fixed day numbers that do not depend on any other built-in. They include both ends of the
    // calendar, 1 January 1 and 31 December 9999.
    EXPECT_EQ(DateNum("date_create_date", {2000, 1, 1}), 36526);
    EXPECT_EQ(DateNum("date_create_date", {1899, 12, 30}), 0);
    EXPECT_EQ(DateNum("date_create_date", {1899, 12, 29}), -1);
    EXPECT_EQ(DateNum("date_create_date", {2012, 1, 1}), 40909);
    EXPECT_EQ(DateNum("date_create_date", {1, 1, 1}), -693593);
    EXPECT_EQ(DateNum("date_create_date", {9999, 12, 31}), 2958465);
    EXPECT_EQ(DateNum("date_create_date", {1970, 1, 1}), 25569);
}

TEST_F(DateBuiltinsTest, ValidityRules)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        double result;
    };
    // 24:00:00 is accepted as the end of a day, but one second later is not. In the rounded row
    // 2011.5 goes to the even 2012 and 30.4 to 30. The create functions answer 0 for impossible
    // input, the same number as 30 December 1899, so only the valid functions can tell the two
    // apart.
    const Case cases[] = {
        {"date_valid_date", {2012, 2, 29}, 1},   {"date_valid_date", {2011, 2, 29}, 0},
        {"date_valid_date", {1900, 2, 29}, 0},   {"date_valid_date", {2000, 2, 29}, 1},
        {"date_valid_date", {2012, 2, 30}, 0},   {"date_valid_date", {0, 1, 1}, 0},
        {"date_valid_date", {10000, 1, 1}, 0},   {"date_valid_date", {2012, 13, 1}, 0},
        {"date_valid_date", {-2012, 1, 1}, 0},   {"date_valid_date", {2012, 1, 0}, 0},
        {"date_valid_date", {2011.5, 4, 30.4}, 1},  // rounded: 2012, 4, 30
        {"date_valid_time", {24, 0, 0}, 1},      {"date_valid_time", {24, 0, 1}, 0},
        {"date_valid_time", {23, 59, 59}, 1},    {"date_valid_time", {23, 60, 0}, 0},
        {"date_valid_time", {-1, 0, 0}, 0},      {"date_valid_time", {0, 0, 60}, 0},
        {"date_valid_datetime", {2000, 2, 29, 12, 0, 0}, 1},
        {"date_valid_datetime", {2001, 2, 29, 12, 0, 0}, 0},
        {"date_valid_datetime", {2000, 2, 29, 25, 0, 0}, 0},
        {"date_create_date", {2012, 2, 30}, 0},
        {"date_create_time", {24, 0, 1}, 0},
        {"date_create_time", {6, 0, 0}, 0.25},
        {"date_create_time", {24, 0, 0}, 1},
        {"date_create_datetime", {2011, 2, 29, 1, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DateNum(c.name, c.args), c.result) << c.name << " " << c.args[0] << " " << c.args[1];
}

TEST_F(DateBuiltinsTest, TimesRunForwardFromMidnightOnBothSidesOfDayZero)
{
    EXPECT_DOUBLE_EQ(DateTime(2000, 1, 1, 12), 36526.5);
    EXPECT_DOUBLE_EQ(DateTime(1899, 12, 29, 6), -1.25);
    EXPECT_DOUBLE_EQ(DateTime(1899, 12, 29, 24), 0);  // 24:00 is the next midnight
    EXPECT_DOUBLE_EQ(DateTime(2000, 1, 1, 24), 36527);

    EXPECT_EQ(DateNum("date_get_day", {-1.25}), 29);
    EXPECT_EQ(DateNum("date_get_month", {-1.25}), 12);
    EXPECT_EQ(DateNum("date_get_year", {-1.25}), 1899);
    EXPECT_EQ(DateNum("date_get_hour", {-1.25}), 6);
    // Weekdays count from 1 for Sunday, so Friday is 6.
    EXPECT_EQ(DateNum("date_get_weekday", {-1.25}), 6);  // a Friday
}

TEST_F(DateBuiltinsTest, FieldsOfADate)
{
    EXPECT_EQ(DateNum("date_get_weekday", {40909}), 1);  // 1 January 2012, a Sunday
    // By ISO rules this Sunday still belongs to the last week of 2011.
    EXPECT_EQ(DateNum("date_get_week", {40909}), 52);
    EXPECT_EQ(DateNum("date_get_day_of_year", {40909}), 1);
    EXPECT_EQ(DateNum("date_get_hour_of_year", {40909}), 0);

    double t = DateTime(2011, 3, 15, 13, 45, 30);
    EXPECT_EQ(DateNum("date_get_year", {t}), 2011);
    EXPECT_EQ(DateNum("date_get_month", {t}), 3);
    EXPECT_EQ(DateNum("date_get_day", {t}), 15);
    EXPECT_EQ(DateNum("date_get_hour", {t}), 13);
    EXPECT_EQ(DateNum("date_get_minute", {t}), 45);
    EXPECT_EQ(DateNum("date_get_second", {t}), 30);
    EXPECT_EQ(DateNum("date_get_weekday", {t}), 3);  // a Tuesday
    // The day of the year counts from 1 but hours, minutes and seconds count from 0, so the lines
    // below use 14 full days of March and not 15. The hour of the year is 73 * 24 + 13 = 1765.
    EXPECT_EQ(DateNum("date_get_day_of_year", {t}), 31 + 28 + 15);
    EXPECT_EQ(DateNum("date_get_hour_of_year", {t}), (31 + 28 + 14) * 24 + 13);
    EXPECT_EQ(DateNum("date_get_minute_of_year", {t}), ((31 + 28 + 14) * 24 + 13) * 60 + 45);
    EXPECT_EQ(DateNum("date_get_second_of_year", {t}), (((31 + 28 + 14) * 24 + 13) * 60 + 45) * 60 + 30);

    // A time a hair before midnight rounds to the next day's midnight.
    double almost = DateNum("date_create_date", {2011, 12, 31}) + 1 - 1e-10;
    // 1e-10 of a day is under 9 microseconds. Rounding has to happen before the date is split, or
    // the year would still be 2011 with hour 0.
    EXPECT_EQ(DateNum("date_get_year", {almost}), 2012);
    EXPECT_EQ(DateNum("date_get_hour", {almost}), 0);

    // Outside years 1 to 9999 there are no fields.
    EXPECT_EQ(DateNum("date_get_year", {3e6}), 0);
    // NAN fails ordinary range comparisons in both directions, so it needs its own case.
    EXPECT_EQ(DateNum("date_get_day", {NAN}), 0);
    EXPECT_EQ(Call("date_date_string", {R(-1e9)}).str, "");
}

TEST_F(DateBuiltinsTest, IsoWeeks)
{
    struct Case {
        int y, m, d, week;
    };
    // A week belongs to the year that holds its Thursday. 29 December 2008 is a Monday whose
    // Thursday is 1 January 2009, hence week 1, while 3 January 2010 is a Sunday and still in week
    // 53 of 2009. The last case has a week that runs past the end of the calendar.
    for (const Case& c : {Case{2008, 12, 29, 1}, Case{2009, 12, 31, 53}, Case{2010, 1, 3, 53}, Case{2010, 1, 4, 1},
                          Case{2015, 12, 31, 53}, Case{2021, 1, 3, 53}, Case{2021, 1, 4, 1}, Case{2012, 12, 31, 1},
                          Case{2016, 6, 15, 24}, Case{1, 1, 1, 1}, Case{9999, 12, 31, 52}})
        EXPECT_EQ(DateNum("date_get_week", {DateNum("date_create_date", {double(c.y), double(c.m), double(c.d)})}), c.week)
            << c.y << "-" << c.m << "-" << c.d;
}

TEST_F(DateBuiltinsTest, MonthArithmeticCutsToTheMonthsLength)
{
    struct Case {
        double from;
        double amount;
        double to;
    };
    // The day is cut to the target month's length and the time of day is kept: 31 March 2011 plus
    // 13 months is 30 April 2012. The 1899 rows cross day zero: adding 31 days to -1.25 would give
    // 29.75, but the right answer is 30.25.
    const Case cases[] = {
        {DateTime(2011, 1, 31, 10), 1, DateTime(2011, 2, 28, 10)},
        {DateTime(2011, 1, 15), -1, DateTime(2010, 12, 15)},
        {DateTime(2011, 3, 31), 13, DateTime(2012, 4, 30)},
        {DateTime(2011, 3, 31), -13, DateTime(2010, 2, 28)},
        {DateTime(2012, 2, 29, 18), 12, DateTime(2013, 2, 28, 18)},
        {DateTime(2011, 12, 1), 1, DateTime(2012, 1, 1)},
        {DateTime(1899, 12, 29, 6), 1, DateTime(1900, 1, 29, 6)},
        {DateTime(1900, 1, 29, 6), -1, DateTime(1899, 12, 29, 6)},
        {DateTime(9999, 12, 1), 1, 0},  // past the calendar
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DateNum("date_inc_month", {c.from, c.amount}), c.to, 1e-9) << c.from << " + " << c.amount;
    // 29 February becomes the 28th in an ordinary year and stays the 29th when the target is a
    // leap year.
    EXPECT_NEAR(DateNum("date_inc_year", {DateTime(2012, 2, 29, 6), 1}), DateTime(2013, 2, 28, 6), 1e-9);
    EXPECT_NEAR(DateNum("date_inc_year", {DateTime(2012, 2, 29), -4}), DateTime(2008, 2, 29), 1e-9);
}

TEST_F(DateBuiltinsTest, SmallerStepsAndSpans)
{
    EXPECT_DOUBLE_EQ(DateNum("date_inc_week", {36526, 2}), 36540);
    EXPECT_DOUBLE_EQ(DateNum("date_inc_day", {36526, -1.5}), 36524);  // -1.5 rounds to -2
    // Up to and including 0 the time is subtracted, because the fraction there grows away from
    // zero. So -2 plus 43200 seconds is -2.5, noon of day -2.
    EXPECT_DOUBLE_EQ(DateNum("date_inc_hour", {0, 1}), -1.0 / 24);
    EXPECT_DOUBLE_EQ(DateNum("date_inc_hour", {36526, 12}), 36526.5);
    EXPECT_DOUBLE_EQ(DateNum("date_inc_minute", {1, 720}), 1.5);
    EXPECT_DOUBLE_EQ(DateNum("date_inc_second", {-2, 43200}), -2.5);

    double a = DateNum("date_create_date", {2000, 1, 1}), b = DateNum("date_create_date", {2001, 1, 1});
    EXPECT_DOUBLE_EQ(DateNum("date_year_span", {a, b}), 366 / 365.25);
    // The arguments are swapped and the span is still positive. The units are average lengths: a
    // year is 365.25 days and a month a twelfth of that, 30.4375.
    EXPECT_DOUBLE_EQ(DateNum("date_month_span", {b, a}), 366 / 30.4375);
    EXPECT_DOUBLE_EQ(DateNum("date_week_span", {a, b}), 366 / 7.0);
    EXPECT_DOUBLE_EQ(DateNum("date_day_span", {a, b}), 366);
    EXPECT_DOUBLE_EQ(DateNum("date_hour_span", {a, a + 0.5}), 12);
    EXPECT_DOUBLE_EQ(DateNum("date_minute_span", {a, a + 0.5}), 720);
    EXPECT_DOUBLE_EQ(DateNum("date_second_span", {a, a + 0.5}), 43200);
}

TEST_F(DateBuiltinsTest, Comparisons)
{
    const double ms = 1.0 / 86400000;
    // Differences under a millisecond count as equal, which absorbs the rounding of date
    // arithmetic; two milliseconds already decide.
    EXPECT_EQ(DateNum("date_compare_datetime", {40909.5, 40909.5 + ms / 2}), 0);
    EXPECT_EQ(DateNum("date_compare_datetime", {40909.5, 40909.5 + 2 * ms}), -1);
    EXPECT_EQ(DateNum("date_compare_datetime", {40910, 40909}), 1);
    // Only the whole days are compared, so 0.8 of a day within one date is no difference, while
    // 0.2 across midnight is.
    EXPECT_EQ(DateNum("date_compare_date", {40909.1, 40909.9}), 0);
    EXPECT_EQ(DateNum("date_compare_date", {40909.9, 40910.1}), -1);
    EXPECT_EQ(DateNum("date_compare_date", {-0.5, 0.5}), 0);  // both truncate to 0
    EXPECT_EQ(DateNum("date_compare_time", {1.25, 7.25}), 0);
    EXPECT_EQ(DateNum("date_compare_time", {1.25, 7.5}), -1);
    EXPECT_EQ(DateNum("date_compare_time", {-1.25, 1.25}), -1);  // the sign is kept
    // Cut towards zero, not down to -2, so that the whole part remains the day and -0.25 the time.
    EXPECT_DOUBLE_EQ(DateNum("date_date_of", {-1.25}), -1);
    EXPECT_DOUBLE_EQ(DateNum("date_time_of", {-1.25}), -0.25);
    EXPECT_DOUBLE_EQ(DateNum("date_time_of", {40909.75}), 0.75);
}

TEST_F(DateBuiltinsTest, YearsAndMonths)
{
    // 1900 and 2100 divide by 100 but not by 400 and are ordinary years; 2000 divides by 400 and
    // is a leap year.
    EXPECT_EQ(DateNum("date_days_in_year", {DateNum("date_create_date", {1900, 6, 1})}), 365);
    EXPECT_EQ(DateNum("date_days_in_year", {DateNum("date_create_date", {2000, 6, 1})}), 366);
    EXPECT_EQ(DateNum("date_leap_year", {DateNum("date_create_date", {2000, 6, 1})}), 1);
    EXPECT_EQ(DateNum("date_leap_year", {DateNum("date_create_date", {2100, 6, 1})}), 0);
    EXPECT_EQ(DateNum("date_days_in_month", {DateNum("date_create_date", {2012, 2, 10})}), 29);
    EXPECT_EQ(DateNum("date_days_in_month", {DateNum("date_create_date", {2011, 2, 10})}), 28);
    EXPECT_EQ(DateNum("date_days_in_month", {DateNum("date_create_date", {2011, 4, 10})}), 30);
}

TEST_F(DateBuiltinsTest, TextsPutTheDateBeforeTheTime)
{
    double t = DateTime(2011, 3, 15, 13, 45, 30);
    // The C locale: month/day/year with a four-digit year, 24-hour time.
    EXPECT_EQ(Call("date_date_string", {R(t)}).str, "03/15/2011");
    EXPECT_EQ(Call("date_time_string", {R(t)}).str, "13:45:30");
    EXPECT_EQ(Call("date_datetime_string", {R(t)}).str, "03/15/2011 13:45:30");
    double midnight = DateNum("date_create_date", {2011, 3, 15});
    // At midnight the combined text leaves the time out, while the time text on its own still
    // shows it.
    EXPECT_EQ(Call("date_datetime_string", {R(midnight)}).str, "03/15/2011");
    EXPECT_EQ(Call("date_time_string", {R(midnight)}).str, "00:00:00");
    // The fraction of a negative date is read forward from midnight, so this is 06:00 on the 29th
    // and not 18:00 on the 28th.
    EXPECT_EQ(Call("date_date_string", {R(-1.25)}).str, "12/29/1899");
    EXPECT_EQ(Call("date_time_string", {R(-1.25)}).str, "06:00:00");
}

TEST_F(DateBuiltinsTest, TextsFollowTheUsersLocale)
{
    // Any installed locale: the date text holds the day, month and year, the time text
    // the minutes and seconds, and the combined text is the one and then the other.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    // Re-reads the formats after LC_ALL has changed; the ones read in SetUp are those of the C
    // locale.
    DateFormat_ReadUserFormats();
    double t = DateTime(2011, 3, 15, 13, 45, 30);
    std::string date = Call("date_date_string", {R(t)}).str, time = Call("date_time_string", {R(t)}).str;
    // The month is not checked, because a locale may write it as a number or a name.
    EXPECT_NE(date.find("2011"), std::string::npos) << date;
    EXPECT_NE(date.find("15"), std::string::npos) << date;
    EXPECT_NE(time.find("45"), std::string::npos) << time;
    EXPECT_LT(time.find("45"), time.find("30")) << time;
    EXPECT_EQ(Call("date_datetime_string", {R(t)}).str, date + " " + time);
}

TEST_F(DateBuiltinsTest, NowIsLocalTime)
{
    // Converts seconds since 1970 to a day number; 25569 is 1 January 1970. It matches local time
    // because SetUp made the zone UTC.
    double unixDays = static_cast<double>(time(nullptr)) / 86400.0 + 25569;
    double now = DateNum("date_current_datetime", {});
    EXPECT_NEAR(now, unixDays, 120.0 / 86400);  // the same moment, in UTC
    EXPECT_EQ(DateNum("date_is_today", {now}), 1);
    // About a minute and a half before today's midnight, so yesterday.
    EXPECT_EQ(DateNum("date_is_today", {std::floor(now) - 0.001}), 0);
    double today = DateNum("date_current_date", {});
    EXPECT_TRUE(today == std::floor(now) || today == std::floor(now) + 1) << today;  // midnight may pass
    // From here on this variable hides the C library's time function, so the call to it has to
    // stay above.
    double time = DateNum("date_current_time", {});
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 1);

    // POSIX zone texts give the hours to add to local time to reach UTC, so -5 lies east. Nothing
    // here calls tzset, so the built-in has to notice the new zone itself.
    setenv("TZ", "UTC-5", 1);  // five hours east of UTC
    double east = DateNum("date_current_datetime", {});
    EXPECT_NEAR(east - now, 5.0 / 24, 120.0 / 86400);
}

}  // namespace
}  // namespace bvtest
