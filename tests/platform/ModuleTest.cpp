// Optional components as modules loaded on first use.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/Module.h"

namespace {

// Each module of the build is found (in the build's folder, the test programs having none
// beside them) and answers its table of calls; asked again, the same table comes back.
TEST(ModuleTest, TheBuildsModulesLoadAndAnswerTheirCalls)
{
    for (const char* name : {"gui", "movie", "midi", "codecs"}) {
        const void* calls = platform::Module_Calls(name);
        EXPECT_NE(calls, nullptr) << name;
        EXPECT_EQ(platform::Module_Calls(name), calls) << name;
    }
}

// A module that is not there is null, said once on standard error with its file, and not
// looked for again.
TEST(ModuleTest, AMissingModuleIsNullWithOneLineOnStandardError)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::Module_Calls("no_such_part"), nullptr);
    EXPECT_EQ(platform::Module_Calls("no_such_part"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("bv_no_such_part.so, the no_such_part component, is not available"), std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Each module's line says what goes without it, so that whoever ships a game knows which
// file its players miss.
TEST(ModuleTest, EachModulesLineSaysWhatGoesWithoutIt)
{
    const std::pair<const char*, const char*> uses[] = {
        {"midi", "MIDI"}, {"gui", "debugger"}, {"movie", "video"}, {"web", "web-page"}, {"codecs", "PNG"}};
    for (const auto& [name, use] : uses)
        EXPECT_NE(platform::Module_Without(name).find(use), std::string::npos) << name;
}

TEST(ModuleTest, TheProgramsOwnFolderIsLookedInFirst)
{
    EXPECT_EQ(platform::Module_ProgramFolder(), std::filesystem::canonical("/proc/self/exe").parent_path().string());
    EXPECT_FALSE(platform::Module_BuildFolder().empty());
}

}  // namespace
