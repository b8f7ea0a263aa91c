// Saving the drawing area: the kind of file follows the name's extension.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Files.h"
#include "platform/Image.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "world/RunCommands.h"

namespace bvtest {
namespace {

// Runs a one-room game with graphics on for one step, then saves the drawing area under four
// names, checking each file by its leading bytes and by decoding it back to a 640 by 480 image
// whose first pixel has the room's colour.
TEST(ScreenSaveTest, PngByItsExtensionInAnyCaseElseABitmap)
{
    HarnessOptions options;
    options.graphics = true;
    GameHarness h(options);
    CRoom room = MakeRoom();
    room.r_color = 0x0000FF;  // red
    h.Game().world.AddRoom("only", room);
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);

    TempDir dir;
    struct Case {
        const char* name;
        const char* magic;
    } cases[] = {
        {"shot.png", "\x89PNG"},
        {"shot2.PNG", "\x89PNG"},
        {"shot.bmp", "BM"},
        {"shot", "BM"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        Screen_SaveToFile(path);
        const std::string bytes = ReadTextFile(path);
        ASSERT_GE(bytes.size(), 4u) << c.name;
        // Only as many bytes as the signature has are compared: four for PNG, two for "BM".
        EXPECT_EQ(bytes.substr(0, std::string(c.magic).size()), c.magic) << c.name;
        platform::Image image;
        // The second attempt decodes the bytes already read as a bitmap, so a name without an
        // extension, such as "shot", passes even if loading by path fails.
        ASSERT_TRUE(platform::Image_LoadFile(path, image) ||
                    platform::Image_Decode(platform::ImageFormat::Bmp, reinterpret_cast<const uint8_t*>(bytes.data()),
                                           bytes.size(), image))
            << c.name;
        ASSERT_EQ(image.width, 640) << c.name;
        ASSERT_EQ(image.height, 480) << c.name;
        // The room's colour, opaque.
        EXPECT_EQ(image.bgra[0], 0) << c.name;
        // 0x0000FF keeps red in its low byte, while the image stores blue first, so red is byte 2.
        EXPECT_EQ(image.bgra[2], 255) << c.name;
        EXPECT_EQ(image.bgra[3], 255) << c.name;
    }
}

}  // namespace
}  // namespace bvtest
