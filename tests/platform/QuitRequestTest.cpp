// The system's request to end, as the waits of the program see it: a sleep ends early, a
// program waited for is let go, a copy of the program made while a library waits for it
// is ended. The signal is raised in this process, so it arrives at a known moment.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/QuitRequest.h"

namespace {

class QuitRequestTest : public testing::Test {
protected:
    void SetUp() override
    {
        sigaction(SIGTERM, nullptr, &m_saved);
        platform::Quit_InstallSignalHandlers();
        platform::Quit_Clear();
    }
    void TearDown() override
    {
        platform::Quit_Clear();
        sigaction(SIGTERM, &m_saved, nullptr);
    }

private:
    struct sigaction m_saved {};
};

TEST_F(QuitRequestTest, ASleepEndsOnceTheRequestIsMade)
{
    EXPECT_FALSE(platform::Quit_SleepMicroseconds(1000));
    raise(SIGTERM);
    EXPECT_TRUE(platform::Quit_Requested());
    // Ten minutes asked for: the request stands, so neither sleeps at all.
    const int64_t start = platform::Clock_Microseconds();
    EXPECT_TRUE(platform::Quit_SleepMicroseconds(600'000'000));
    platform::Clock_SleepMicroseconds(600'000'000);
    EXPECT_LT(platform::Clock_Microseconds() - start, 60'000'000);
    platform::Quit_Clear();
    EXPECT_FALSE(platform::Quit_Requested());
    EXPECT_FALSE(platform::Quit_SleepMicroseconds(1000));
}

TEST_F(QuitRequestTest, AProgramWaitedForIsLetGoWhenTheRequestComes)
{
    // The pump raises the request while the program (which runs as long as this process)
    // is waited for; the wait ends, the program is not the runner's to end.
    bool raised = false;
    ASSERT_TRUE(platform::Process_Run("/bin/sh", {"-c", "while kill -0 $PPID 2>/dev/null; do sleep 0.2; done"}, "",
                                      true, [&] {
        if (!raised) {
            raised = true;
            raise(SIGTERM);
        }
    }));
    EXPECT_TRUE(raised);
}

// As a library does to show a box: fork, and wait for the copy with a wait that restarts
// after a signal. The copy would wait for ever.
int ForkAndWait(bool raiseInCopy)
{
    const pid_t copy = fork();
    if (copy == 0) {
        if (raiseInCopy)
            kill(getppid(), SIGTERM);
        for (;;)
            pause();
    }
    int status = 0;
    while (waitpid(copy, &status, 0) < 0) {
    }
    return status;
}

TEST_F(QuitRequestTest, ACopyOfTheProgramIsEndedByTheRequest)
{
    platform::Quit_EndForkedCopies(true);
    // The request while the parent waits: the copy asks for it itself, then waits.
    const int status = ForkAndWait(true);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // A copy made after the request ends at once (by itself, or ended by the parent,
    // whichever comes first): the wait returns.
    const int later = ForkAndWait(false);
    EXPECT_TRUE((WIFEXITED(later) && WEXITSTATUS(later) == 0) || (WIFSIGNALED(later) && WTERMSIG(later) == SIGKILL))
        << later;
    platform::Quit_EndForkedCopies(false);
}

}  // namespace
