// The main() of every test executable: the whole run is headless, whatever machine it is on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Sanitizers.h"
#include "TempDir.h"

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
#if BV_ADDRESS_SANITIZER
    // The leak check at exit stops every thread to look at it, and its tracer can crash on
    // the software GL driver's worker threads as they end: under the sanitizers the driver
    // draws on the thread that asks instead.
    setenv("LP_NUM_THREADS", "0", 0);
    // The same holds for the thread that writes the driver's shader cache, which may still be
    // writing when the check starts.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
    // Programs the tests start (the runner under the sanitizers) share the suppressions
    // for what system libraries keep until the process ends.
    setenv("LSAN_OPTIONS", "suppressions=" BV_SOURCE_DIR "/tests/support/lsan-mesa.supp", 0);
    // Test programs run side by side, and a test that keeps high scores or registry values
    // must not see another program's, nor the user's own: each program, and every program it
    // starts, keeps its settings in a folder of its own, removed when the tests end.
    bvtest::TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
