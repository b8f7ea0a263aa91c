// The main() of every test executable: the whole run is headless, whatever machine it is on.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Programs the tests start (the runner under the sanitizers) share the suppressions
    // for what system libraries keep until the process ends.
    setenv("LSAN_OPTIONS", "suppressions=" BV_SOURCE_DIR "/tests/support/lsan-mesa.supp", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
