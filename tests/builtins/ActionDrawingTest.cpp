// The drawing actions in a draw event, on the frames a headless game presents: shapes
// in the drawing colour relative to the instance, gradients, the health bar, and the
// errors for images that do not exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "script/Function.h"
#include "tests/builtins/ActionCall.h"
#include "tests/support/GameHarness.h"
#include "tools/writer/GraphicsResources.h"
#include "tools/writer/WorldResources.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace {

using bvtest::GameHarness;

struct RPixel {
    int b, g, r;
};

RPixel Pixel_At(const platform::Image& image, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.bgra[at], image.bgra[at + 1], image.bgra[at + 2]};
}

void Expect_Pixel(const platform::Image& image, int x, int y, RPixel expected)
{
    const RPixel p = Pixel_At(image, x, y);
    EXPECT_NEAR(p.r, expected.r, 2) << "at " << x << ", " << y;
    EXPECT_NEAR(p.g, expected.g, 2) << "at " << x << ", " << y;
    EXPECT_NEAR(p.b, expected.b, 2) << "at " << x << ", " << y;
}

class ActionDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { Builtins_RegisterAll(); }
    void TearDown() override
    {
        GameHarness::Reset();
        Function_ResetTable();
    }

    // One instance at (100, 100) whose draw event runs the actions, in a black room;
    // the frame presented after one step.
    const platform::Image* Draw(GameHarness& harness, const std::vector<bvtest::RActionCall>& actions)
    {
        GameDescription& game = harness.Game();
        auto object = std::make_unique<CObject>();
        bvtest::Event_AddActions(*object->CreateEvent(kEventDraw, 0), actions);
        const int index = game.world.AddObject("painter", std::move(object));
        CRoom room;
        room.r_color = 0;
        room.r_showcolor = true;
        Writer_PlaceInstance(room, 100, 100, index, 100001);
        game.world.lastInstanceId = 100001;
        game.world.AddRoom("canvas", std::move(room));
        if (!harness.Load()) {
            ADD_FAILURE() << harness.LoadMessages();
            return nullptr;
        }
        harness.Step(1);
        if (harness.Frames().empty()) {
            ADD_FAILURE() << "no frame";
            return nullptr;
        }
        return &harness.Frames().back();
    }
};

constexpr RPixel kBlack{0, 0, 0};
constexpr RPixel kRed{0, 0, 255};
constexpr RPixel kWhite{255, 255, 255};

TEST_F(ActionDrawingTest, ShapesInTheDrawingColourAtOrRelativeToTheInstance)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame = Draw(harness, {{"action_color", {"255"}},
                                                  {"action_draw_rectangle", {"10", "10", "30", "30", "0"}, true},
                                                  {"action_draw_rectangle", {"300", "300", "320", "320", "0"}},
                                                  {"action_color", {"16777215"}},
                                                  {"action_draw_ellipse", {"400", "10", "440", "50", "0"}}});
    ASSERT_TRUE(frame);
    Expect_Pixel(*frame, 120, 120, kRed);
    Expect_Pixel(*frame, 20, 20, kBlack);
    Expect_Pixel(*frame, 310, 310, kRed);
    Expect_Pixel(*frame, 420, 30, kWhite);
    Expect_Pixel(*frame, 401, 11, kBlack);
    EXPECT_TRUE(harness.Errors().empty());
}

TEST_F(ActionDrawingTest, GradientsRunFromOneColourToTheOther)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame =
        Draw(harness, {{"action_draw_gradient_hor", {"0", "0", "200", "20", "255", "16711680"}},
                       {"action_draw_gradient_vert", {"0", "100", "20", "300", "255", "16711680"}, true}});
    ASSERT_TRUE(frame);
    Expect_Pixel(*frame, 1, 10, kRed);
    const RPixel right = Pixel_At(*frame, 198, 10);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 15);
    // Relative: from (100, 200) to (120, 400), red at the top, blue at the bottom.
    Expect_Pixel(*frame, 110, 201, kRed);
    const RPixel bottom = Pixel_At(*frame, 110, 398);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 15);
}

// At half health the bar fills the left half. Back code 0 draws no back, 11 a red one;
// bar code 1 is grey at half health, 13 green at any health.
TEST_F(ActionDrawingTest, HealthBarColoursByCode)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame = Draw(harness, {{"action_set_health", {"50"}},
                                                  {"action_draw_health", {"10", "10", "110", "30", "0", "1"}, true},
                                                  {"action_draw_health", {"300", "10", "400", "30", "11", "13"}}});
    ASSERT_TRUE(frame);
    Expect_Pixel(*frame, 130, 120, {128, 128, 128});
    Expect_Pixel(*frame, 190, 120, kBlack);
    Expect_Pixel(*frame, 320, 20, {0, 255, 0});
    Expect_Pixel(*frame, 380, 20, kRed);
}

TEST_F(ActionDrawingTest, ImagesThatDoNotExistAreReported)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame =
        Draw(harness, {{"action_draw_sprite", {"7", "0", "0", "0"}}, {"action_draw_background", {"3", "0", "0", "1"}},
                       {"action_draw_life_images", {"0", "0", "5"}}});
    ASSERT_TRUE(frame);
    std::string all;
    for (const std::string& line : harness.Errors())
        all += line + "\n";
    EXPECT_NE(all.find("Trying to draw a non-existing sprite."), std::string::npos) << all;
    EXPECT_NE(all.find("Trying to draw a non-existing background."), std::string::npos) << all;
    // A missing sprite for the lives is no error.
    EXPECT_EQ(all.find("action number 3"), std::string::npos) << all;
}

// ---- every drawing action, at its place and relative to the instance ----

constexpr RPixel kRoom{0x40, 0x20, 0x00};  // the room colour 0x402000: blue 0x40, green 0x20
constexpr int kShift = 320;                // where the painter stands: (320, 0)

bool Is_Room(RPixel p) { return std::abs(p.r - kRoom.r) <= 2 && std::abs(p.g - kRoom.g) <= 2 && std::abs(p.b - kRoom.b) <= 2; }

bool Any_Lit(const platform::Image& image, int x1, int y1, int x2, int y2)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (!Is_Room(Pixel_At(image, x, y)))
                return true;
    return false;
}

// What must be seen at a point (or in a box from it): a colour, or anything but the
// room when no colour is given.
struct RProbe {
    const char* what;
    int x, y;
    std::optional<RPixel> colour;
    int w = 0, h = 0;
};

CSprite Solid_Sprite(std::vector<TColor32> frames, int w, int h)
{
    CSprite s;
    for (TColor32 c : frames)
        s.i_bitmap.emplace_back(w, h, c);
    s.i_tex.assign(s.i_bitmap.size(), -1);
    s.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    return s;
}

// The painter's draw event holds every drawing action, each with the relative flag as
// asked; its create event sets 3 lives, health 75 and its own image: sprite 0, image 0,
// not animated.
const platform::Image* Paint_All(GameHarness& harness, bool relative, const std::vector<bvtest::RActionCall>& draw)
{
    GameDescription& game = harness.Game();
    auto object = std::make_unique<CObject>();
    bvtest::Event_AddActions(*object->CreateEvent(kEventCreate, 0),
                             {{"action_set_life", {"3"}}, {"action_set_health", {"75"}}, {"action_sprite_set", {"0", "0", "0"}}});
    std::vector<bvtest::RActionCall> calls = draw;
    for (bvtest::RActionCall& call : calls)
        call.relative = relative;
    bvtest::Event_AddActions(*object->CreateEvent(kEventDraw, 0), calls);
    const int index = game.world.AddObject("painter", std::move(object));
    CRoom room;
    room.r_width = 640;
    room.r_height = 400;
    room.r_color = 0x402000;
    room.r_showcolor = true;
    Writer_PlaceInstance(room, kShift, 0, index, 100001);
    game.world.lastInstanceId = 100001;
    game.world.AddRoom("canvas", std::move(room));
    if (!harness.Load()) {
        ADD_FAILURE() << harness.LoadMessages();
        return nullptr;
    }
    harness.Step(1);
    if (harness.Frames().empty()) {
        ADD_FAILURE() << "no frame";
        return nullptr;
    }
    return &harness.Frames().back();
}

TEST_F(ActionDrawingTest, EveryDrawingActionAtItsPlaceOrRelativeToTheInstance)
{
    constexpr RPixel kYellow{0, 255, 255}, kOrange{0, 128, 255};
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        GameHarness harness({.graphics = true});
        GraphicsResources& graphics = harness.Game().graphics;
        // Sprite 0: frame 0 white, frame 1 yellow, 8 x 8. Background 0: orange.
        const std::string sprite = std::to_string(
            graphics.AddSprite("frames", Solid_Sprite({{255, 255, 255, 255}, {0, 255, 255, 255}}, 8, 8)));
        CBackground back;
        back.i_bitmap = TBitmap32(8, 8, TColor32{0, 128, 255, 255});
        const std::string background = std::to_string(graphics.AddBackground("orange", std::move(back)));
        const platform::Image* frame = Paint_All(
            harness, relative,
            {{"action_font", {"-1", "0"}},
             {"action_color", {"255"}},
             {"action_draw_rectangle", {"10", "10", "40", "30", "0"}},
             {"action_draw_rectangle", {"50", "10", "80", "30", "1"}},
             {"action_draw_ellipse", {"90", "10", "130", "50", "0"}},
             {"action_draw_ellipse", {"140", "10", "180", "50", "1"}},
             {"action_draw_line", {"10", "60", "100", "60"}},
             {"action_draw_arrow", {"10", "80", "100", "80", "12"}},
             {"action_draw_gradient_hor", {"10", "100", "110", "120", "255", "16711680"}},
             {"action_draw_gradient_vert", {"120", "100", "140", "200", "255", "16711680"}},
             {"action_draw_ellipse_gradient", {"150", "100", "210", "160", "16777215", "255"}},
             {"action_draw_sprite", {sprite, "10", "220", "1.7"}},
             {"action_draw_sprite", {sprite, "30", "220", "-1"}},
             {"action_draw_background", {background, "50", "220", "0"}},
             {"action_draw_life_images", {"70", "220", sprite}},
             {"action_color", {"65280"}},
             {"action_draw_text", {"\"Hi\"", "10", "300"}},
             {"action_draw_text_transformed", {"\"Hi\"", "60", "300", "2", "2", "0"}},
             {"action_draw_score", {"110", "300", "\"S\""}},
             {"action_draw_life", {"160", "300", "\"L\""}},
             {"action_draw_variable", {"7.126", "210", "300"}},
             {"action_font", {"-1", "2"}},
             {"action_draw_text", {"\"HiHi\"", "290", "340"}}});
        ASSERT_TRUE(frame);
        EXPECT_EQ(harness.Errors(), std::vector<std::string>{});
        const std::vector<RProbe> probes = {
            {"rectangle", 25, 20, kRed},
            {"rectangle outline inside", 65, 20, kRoom},
            {"rectangle outline", 49, 9, std::nullopt, 3, 22},
            {"ellipse", 110, 30, kRed},
            {"ellipse outline inside", 160, 30, kRoom},
            {"ellipse outline", 159, 9, std::nullopt, 3, 3},
            {"line", 50, 59, std::nullopt, 0, 2},
            {"arrow head", 94, 79, std::nullopt, 0, 2},
            {"gradient left", 10, 110, kRed},
            {"gradient top", 130, 100, kRed},
            {"gradient centre", 180, 130, kWhite},
            {"sprite image 1", 14, 224, kYellow},
            {"sprite current image", 34, 224, kWhite},
            {"background", 54, 224, kOrange},
            {"third life", 70 + 2 * 8 + 4, 224, kWhite},
            {"text", 10, 300, std::nullopt, 20, 20},
            {"text transformed", 60, 300, std::nullopt, 40, 40},
            {"score", 110, 300, std::nullopt, 20, 20},
            {"lives", 160, 300, std::nullopt, 20, 20},
            {"value", 210, 300, std::nullopt, 30, 20},
            // Aligned right, the text ends at its x.
            {"right-aligned text", 250, 340, std::nullopt, 39, 20},
        };
        for (const RProbe& probe : probes) {
            SCOPED_TRACE(probe.what);
            const int drawn = relative ? kShift : 0, blank = relative ? 0 : kShift;
            if (probe.colour) {
                Expect_Pixel(*frame, probe.x + drawn, probe.y, *probe.colour);
                if (!Is_Room(*probe.colour)) {
                    EXPECT_TRUE(Is_Room(Pixel_At(*frame, probe.x + blank, probe.y)));
                }
            } else {
                EXPECT_TRUE(Any_Lit(*frame, probe.x + drawn, probe.y, probe.x + drawn + probe.w, probe.y + probe.h));
                EXPECT_FALSE(Any_Lit(*frame, probe.x + blank, probe.y, probe.x + blank + probe.w, probe.y + probe.h));
            }
        }
        // The second image of the lives is there; the fourth is not.
        Expect_Pixel(*frame, 70 + 8 + 4 + (relative ? kShift : 0), 224, kWhite);
        Expect_Pixel(*frame, 70 + 3 * 8 + 4 + (relative ? kShift : 0), 224, kRoom);
        // Right-aligned text draws nothing right of its x.
        EXPECT_FALSE(Any_Lit(*frame, 291 + (relative ? kShift : 0), 340, 300 + (relative ? kShift : 0), 360));
        const RPixel right = Pixel_At(*frame, 108 + (relative ? kShift : 0), 110);
        EXPECT_GT(right.b, 240);
        EXPECT_LT(right.r, 15);
        const RPixel edge = Pixel_At(*frame, 152 + (relative ? kShift : 0), 130);
        EXPECT_GT(edge.r, 200);
        EXPECT_LT(edge.g, 100);
    }
}

// ---- the health bar's colours ----

// Colours by their red, green and blue, as the codes name them.
constexpr RPixel kNamed[] = {
    {0, 0, 0},       {128, 128, 128}, {192, 192, 192}, {255, 255, 255},  // black, grey, silver, white
    {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0},      // maroon, green, olive, navy
    {128, 0, 128},   {128, 128, 0},   {0, 0, 255},     {0, 255, 0},      // purple, teal, red, lime
    {0, 255, 255},   {255, 0, 0},     {255, 0, 255},   {255, 255, 0},    // yellow, blue, fuchsia, aqua
};

RPixel Mix(RPixel from, RPixel to, double t)
{
    auto channel = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    return {channel(from.b, to.b), channel(from.g, to.g), channel(from.r, to.r)};
}

// The bar's colour at an amount: from low to middle up to 50, from middle to high above.
RPixel Bar_Colour(RPixel low, RPixel middle, RPixel high, double health)
{
    return health > 50 ? Mix(middle, high, (health - 50) / 50) : Mix(low, middle, health / 50);
}

// Rows of bars 60 wide at health 100, 75, 50, 25 and 10 (the health set between them
// by relative actions), one column for each bar code 0 .. 17; then a row of backs at
// health 50, one for each back code 0 .. 16.
TEST_F(ActionDrawingTest, HealthBarColoursOfEveryCode)
{
    constexpr double kHealths[] = {100, 75, 50, 25, 10};
    std::vector<bvtest::RActionCall> actions;
    for (size_t row = 0; row < std::size(kHealths); ++row) {
        actions.push_back({"action_set_health", {std::to_string(int(kHealths[row]))}});
        for (int code = 0; code <= 17; ++code) {
            const int x = 4 + (code % 9) * 70, y = 4 + int(row) * 44 + (code / 9) * 22;
            actions.push_back({"action_draw_health",
                               {std::to_string(x), std::to_string(y), std::to_string(x + 60), std::to_string(y + 16), "0",
                                std::to_string(code)}});
        }
    }
    actions.push_back({"action_set_health", {"40"}, true});  // from 10 back to 50 by the relative flag
    for (int code = 0; code <= 16; ++code) {
        const int x = 4 + (code % 9) * 70, y = 230 + (code / 9) * 22;
        actions.push_back({"action_draw_health",
                           {std::to_string(x), std::to_string(y), std::to_string(x + 60), std::to_string(y + 16),
                            std::to_string(code), "2"}});
    }
    GameHarness harness({.graphics = true});
    GameDescription& game = harness.Game();
    auto object = std::make_unique<CObject>();
    bvtest::Event_AddActions(*object->CreateEvent(kEventDraw, 0), actions);
    const int index = game.world.AddObject("bars", std::move(object));
    CRoom room;
    room.r_width = 640;
    room.r_height = 300;
    room.r_color = 0x402000;
    room.r_showcolor = true;
    Writer_PlaceInstance(room, 0, 0, index, 100001);
    game.world.lastInstanceId = 100001;
    game.world.AddRoom("bars", std::move(room));
    ASSERT_TRUE(harness.Load()) << harness.LoadMessages();
    harness.Step(1);
    ASSERT_FALSE(harness.Frames().empty());
    const platform::Image& frame = harness.Frames().back();
    const RPixel kRedToGreen[] = {kNamed[10], kNamed[12], kNamed[11]};
    const RPixel kBlackToWhite[] = {kNamed[0], kNamed[1], kNamed[3]};
    for (size_t row = 0; row < std::size(kHealths); ++row)
        for (int code = 0; code <= 17; ++code) {
            SCOPED_TRACE("health " + std::to_string(kHealths[row]) + " bar code " + std::to_string(code));
            const int x = 4 + (code % 9) * 70, y = 4 + int(row) * 44 + (code / 9) * 22;
            const RPixel* ends = code == 0 ? kRedToGreen : code == 1 ? kBlackToWhite : nullptr;
            const RPixel expected =
                ends ? Bar_Colour(ends[0], ends[1], ends[2], kHealths[row]) : kNamed[code - 2];
            // Inside the filled part, clear of its black border.
            Expect_Pixel(frame, x + 3, y + 8, expected);
            // Without a back the rest is the room; the filled part ends at the health.
            Expect_Pixel(frame, x + int(60 * kHealths[row] / 100) + 3, y + 8, kRoom);
        }
    for (int code = 0; code <= 16; ++code) {
        SCOPED_TRACE("back code " + std::to_string(code));
        const int x = 4 + (code % 9) * 70, y = 230 + (code / 9) * 22;
        // Code 0 has no back; 1 .. 16 the named colours from black.
        Expect_Pixel(frame, x + 45, y + 8, code == 0 ? kRoom : kNamed[code - 1]);
        Expect_Pixel(frame, x + 15, y + 8, kNamed[0]);  // bar code 2: black
    }
}

}  // namespace
