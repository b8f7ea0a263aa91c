// Games with particles: one played in process, stepped and read back frame by frame,
// and one packed behind the runner and played headless as a program, whose screenshot
// is read back.
#include <gtest/gtest.h>

#include <string>

#include "tests/graphics/PngRead.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "tools/writer/GameWriter.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace {

// A still red disk of 29 pixels at (100, 100), a stream of additive sparks from an
// ellipse around (250, 100), and a firework above everything at (400, 300).
constexpr const char* kParticleRoomCode = R"(
global.ps = part_system_create();
global.disk = part_type_create();
part_type_shape(global.disk, pt_shape_disk);
part_type_size(global.disk, 0.5, 0.5, 0, 0);
part_type_color1(global.disk, c_red);
part_type_life(global.disk, 100000, 100000);
part_particles_create(global.ps, 100, 100, global.disk, 1);
global.spark = part_type_create();
part_type_shape(global.spark, pt_shape_flare);
part_type_size(global.spark, 0.2, 0.4, 0, 0);
part_type_speed(global.spark, 0.5, 1, 0, 0);
part_type_direction(global.spark, 0, 360, 0, 0);
part_type_life(global.spark, 40, 60);
part_type_color2(global.spark, c_yellow, 16711680);
part_type_blend(global.spark, 1);
global.em = part_emitter_create(global.ps);
part_emitter_region(global.ps, global.em, 200, 300, 50, 150, ps_shape_ellipse, ps_distr_gaussian);
part_emitter_stream(global.ps, global.em, global.spark, 5);
effect_create_above(ef_firework, 400, 300, 2, c_yellow);
)";

CRoom ParticleRoom(const std::string& extra = "")
{
    CRoom room;
    room.r_width = 480;
    room.r_height = 360;
    room.r_color = 0x302010;  // r 0x10, g 0x20, b 0x30
    room.r_showcolor = true;
    room.r_code = std::string(kParticleRoomCode) + extra;
    return room;
}

int AddStepper(GameDescription& game, const std::string& create, const std::string& step)
{
    auto object = std::make_unique<CObject>();
    object->CreateEvent(kEventCreate, 0)->AddCodeAction(create);
    object->CreateEvent(kEventStep, 0)->AddCodeAction(step);
    return game.world.AddObject("stepper", std::move(object));
}

struct Rgb {
    int r, g, b;
};

Rgb PixelOf(const platform::Image& frame, int x, int y)
{
    const uint8_t* p = &frame.bgra[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
    return {p[2], p[1], p[0]};
}

bool IsBackground(Rgb c) { return std::abs(c.r - 0x10) <= 2 && std::abs(c.g - 0x20) <= 2 && std::abs(c.b - 0x30) <= 2; }

TEST(ParticleGameTest, SystemsUpdateEveryStepAndEffectsEndWithTheRoom)
{
    bvtest::GameHarness harness{bvtest::HarnessOptions{true, false}};
    GameDescription& game = harness.Game();
    const int stepper = AddStepper(game, "steps = 0;",
                                   "steps += 1; harness_trace(steps, part_particles_count(global.ps), "
                                   "part_particles_count(2)); if (steps == 3) room_goto_next();");
    CRoom first = ParticleRoom();
    Writer_PlaceInstance(first, 0, 0, stepper, 100001);
    game.world.AddRoom("first", std::move(first));
    CRoom second;
    second.r_code = "harness_trace(\"second\", part_particles_count(global.ps), part_particles_count(2));";
    game.world.AddRoom("second", std::move(second));
    ASSERT_TRUE(harness.Load()) << harness.LoadMessages();
    harness.Step(3);
    ASSERT_TRUE(harness.Running()) << harness.LastError();
    // The stream adds 5 particles at the end of every update, after the step event.
    ASSERT_GE(harness.Trace().size(), 3u);
    EXPECT_EQ(harness.Trace()[0], "1 1 250");
    EXPECT_EQ(harness.Trace()[1], "2 6 250");
    // The frame drawn: the disk, the sparks over the background, the firework.
    ASSERT_FALSE(harness.Frames().empty());
    const platform::Image& frame = harness.Frames().back();
    const Rgb disk = PixelOf(frame, 100, 100);
    EXPECT_EQ(disk.r, 255);
    EXPECT_EQ(disk.g, 0);
    EXPECT_EQ(disk.b, 0);
    EXPECT_TRUE(IsBackground(PixelOf(frame, 100, 130)));
    int lit = 0;
    for (int y = 50; y < 150; ++y)
        for (int x = 200; x < 300; ++x)
            lit += !IsBackground(PixelOf(frame, x, y));
    EXPECT_GT(lit, 20);
    harness.Step(2);
    // Entering the next room cleared the effects, not the game's own system. The step
    // that asked for the room ended at once, before its particle update: 1 + 5 + 5.
    bool sawSecond = false;
    for (const std::string& line : harness.Trace())
        if (line.rfind("second ", 0) == 0) {
            sawSecond = true;
            EXPECT_EQ(line, "second 11 0");
        }
    EXPECT_TRUE(sawSecond);
}

TEST(ParticleGameTest, APackedGameWithParticlesPlaysHeadless)
{
    bvtest::TempDir dir, temp;
    GameDescription game;
    const int stepper = AddStepper(game, "steps = 0;",
                                   "steps += 1; if (steps == 20) screen_save(\"particles.png\"); "
                                   "if (steps == 21) game_end();");
    CRoom room = ParticleRoom();
    Writer_PlaceInstance(room, 0, 0, stepper, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("particles");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                          "TEMP=" + temp.path(), "TMP=" + temp.path(), "TMPDIR=" + temp.path()};
    auto result = bvtest::RunProgram(exe, {}, env, bvtest::kProgramLimitSeconds, {}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* shown : {"not available in this runner", "ERROR", "Error"})
        EXPECT_EQ(result.output.find(shown), std::string::npos) << result.output;
    bvtest::PngPixels shot;
    ASSERT_TRUE(bvtest::Png_Read(dir.File("particles.png"), shot));
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 360);
    EXPECT_EQ(shot.At(100, 100) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shot.At(100, 130) & 0xFFFFFF, 0x102030u);
    int lit = 0;
    for (int y = 50; y < 150; ++y)
        for (int x = 200; x < 300; ++x)
            lit += (shot.At(x, y) & 0xFFFFFF) != 0x102030u;
    EXPECT_GT(lit, 100);
}

}  // namespace
