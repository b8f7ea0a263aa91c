// The wait between steps on a clock of the test's own: the bulk is slept, the rest spun
// with the message pump, and nothing ever really waits.
#include <gtest/gtest.h>

#include <vector>

#include "world/Timer.h"

namespace {

// The three hooks below are plain functions, so they share this state through one global. During a
// wait only FakeSleep and FakePump move now, so the time a wait takes is the sum of sleeps plus
// pumps times pumpStep.
struct RFake {
    int64_t now = 0;
    std::vector<int64_t> sleeps;
    int64_t pumps = 0;
    int64_t pumpStep = 1;
    // When set, the clock jumps back by this much at the first pump.
    int64_t jumpBack = 0;
};
RFake g_fake;

int64_t FakeNow() { return g_fake.now; }
void FakeSleep(int64_t us)
{
    g_fake.sleeps.push_back(us);
    g_fake.now += us;
}
void FakePump()
{
    ++g_fake.pumps;
    g_fake.now += g_fake.pumpStep;
    if (g_fake.jumpBack) {
        g_fake.now -= g_fake.jumpBack;
        // Cleared after use, so the jump happens once and later pumps move the clock forward
        // again.
        g_fake.jumpBack = 0;
    }
}

class TimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Timer_Init comes last because it takes its zero from the clock just installed. The start
        // of 5000000 is not 0, so a count that ignored the init would show.
        g_fake = RFake();
        g_fake.now = 5000000;
        Timer_SetClock({FakeNow, FakeSleep, FakePump});
        Timer_Init();
    }
    void TearDown() override { Timer_ResetClock(); }
};

TEST_F(TimerTest, CountsFromInit)
{
    EXPECT_EQ(Timer_Microseconds(), 0);
    g_fake.now += 1234567;
    EXPECT_EQ(Timer_Microseconds(), 1234567);
    Timer_Init();
    EXPECT_EQ(Timer_Microseconds(), 0);
}

struct WaitCase {
    int64_t duration;
    int64_t slept;  // -1: no sleep at all
    int64_t pumps;
};

TEST_F(TimerTest, SleepsTheBulkAndSpinsTheRest)
{
    // The sleep is the whole thousands less one thousand, and none when that leaves nothing. 33333
    // gives 33000 - 1000 = 32000 slept and 1333 pumps of 1; 1999 gives 0 slept and 1999 pumps.
    const WaitCase cases[] = {
        {0, -1, 0},          {-50, -1, 0},          {1, -1, 1},
        {1999, -1, 1999},    {2000, 1000, 1000},    {2999, 1000, 1999},
        {33333, 32000, 1333}, {1000000, 999000, 1000},
    };
    for (const WaitCase& c : cases) {
        g_fake.sleeps.clear();
        g_fake.pumps = 0;
        const int64_t start = Timer_Microseconds();
        Timer_WaitMicroseconds(c.duration);
        if (c.slept < 0)
            EXPECT_TRUE(g_fake.sleeps.empty()) << c.duration;
        else
            EXPECT_EQ(g_fake.sleeps, std::vector<int64_t>{c.slept}) << c.duration;
        EXPECT_EQ(g_fake.pumps, c.pumps) << c.duration;
        EXPECT_EQ(Timer_Microseconds() - start, c.duration > 0 ? c.duration : 0) << c.duration;
    }
}

TEST_F(TimerTest, AClockThatGoesBackEndsTheWait)
{
    g_fake.now += 10000;
    // The wait starts at 5010000; the first pump moves to 5010001 and then back to 5002001, before
    // the start but still after the init.
    g_fake.jumpBack = 8000;
    Timer_WaitMicroseconds(1500);
    EXPECT_EQ(g_fake.pumps, 1);
}

TEST_F(TimerTest, EmptyFieldsTakeTheRealClock)
{
    // Only the time source is replaced here; the null sleep and pump must be accepted.
    Timer_SetClock({FakeNow, nullptr, nullptr});
    Timer_Init();
    g_fake.now += 42;
    EXPECT_EQ(Timer_Microseconds(), 42);
    Timer_ResetClock();
    Timer_Init();
    const int64_t a = Timer_Microseconds();
    EXPECT_GE(Timer_Microseconds(), a);
}

}  // namespace
