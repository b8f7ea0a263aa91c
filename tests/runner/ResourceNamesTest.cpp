// Every kind of resource is known by its name in game code once start-up has set the
// modules up: a name reads as the resource's index.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "runner/Runner.h"
#include "runner/Startup.h"
#include "script/ConstantTable.h"
#include "script/Script.h"
#include "sound/Sound.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/TimeLine.h"

namespace {

class ResourceNamesTest : public testing::Test {
protected:
    void SetUp() override
    {
        Runner_ResetAll();
        Startup_InitModules();
    }
    void TearDown() override { Runner_ResetAll(); }
};

TEST_F(ResourceNamesTest, EveryKindResolvesByName)
{
    const struct {
        const char* name;
        std::function<int(const std::string&)> add;
    } kinds[] = {
        {"obj_thing", [](const std::string& n) { return Objects.Append(std::make_unique<CObject>(), n); }},
        {"spr_thing", [](const std::string& n) { return Sprite_Append(std::make_unique<CSprite>(), n); }},
        {"bg_thing", [](const std::string& n) { return Background_Append(std::make_unique<CBackground>(), n); }},
        {"fnt_thing", [](const std::string& n) { return Font_Append(std::make_unique<CFont>(), n); }},
        {"snd_thing", [](const std::string& n) { return Sound_Append(std::make_unique<CSound>(), n); }},
        {"path_thing", [](const std::string& n) { return Paths.Append(std::make_unique<CPath>(), n); }},
        {"tl_thing", [](const std::string& n) { return TimeLines.Append(std::make_unique<CTimeLine>(), n); }},
        {"room_thing", [](const std::string& n) { return Rooms.Append(std::make_unique<CRoom>(), n); }},
    };
    for (const auto& kind : kinds) {
        // A first resource of the kind, so that the index read is not 0 by chance.
        kind.add(std::string(kind.name) + "_first");
        const int index = kind.add(kind.name);
        RValue value;
        ASSERT_TRUE(Constant_Resolve(kind.name, value)) << kind.name;
        EXPECT_EQ(value.val, index) << kind.name;
    }
}

}  // namespace
