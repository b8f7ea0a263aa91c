#pragma once
// The file area's tests run in a temporary working folder of their own, with the
// registry store in a temporary folder too, secure mode off and every file closed.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "builtins/files/FileBuiltins.h"
#include "core/SecureMode.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/support/TempDir.h"

namespace bvtest {

class FileTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        m_oldFolder = here;
        ASSERT_EQ(chdir(m_work.path().c_str()), 0);
        platform::Registry_SetFolder(m_store.path());
        Run_SecureMode = false;
    }
    void TearDown() override
    {
        BuiltinsTest::TearDown();  // closes the files before their folder goes
        Run_SecureMode = false;
        platform::Registry_Reset();
        EXPECT_EQ(chdir(m_oldFolder.c_str()), 0);
    }
    // A file of the working folder, by its real path.
    std::string Work(const std::string& name) const { return m_work.File(name); }
    std::string Read(const std::string& name) const { return ReadTextFile(Work(name)); }

    TempDir m_work, m_store;

private:
    std::string m_oldFolder;
};

// While it lives, no file of this process grows past `bytes`: a write past it fails as on
// a full disk (with EFBIG, "File too large"), which a test can cause without a file system
// of its own. The signal that would end the process at such a write is ignored meanwhile.
class RFileSizeLimit {
public:
    explicit RFileSizeLimit(rlim_t bytes)
    {
        m_handler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~RFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_handler);
    }
    RFileSizeLimit(const RFileSizeLimit&) = delete;
    RFileSizeLimit& operator=(const RFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    sighandler_t m_handler = SIG_DFL;
};

inline double Num(const std::string& name, const std::vector<RValue>& args = {}) { return Call(name, args).val; }
inline std::string Str(const std::string& name, const std::vector<RValue>& args = {}) { return Call(name, args).str; }

}  // namespace bvtest
