// Room changes with a transition: the frames presented between the old room (red) and
// the new one (blue), checked against a model of each kind worked out here, user kinds
// drawn by a script, the number of steps, and a change whose first frame is not drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/Surface.h"
#include "graphics/Transition.h"
#include "tests/loop/LoopGames.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

constexpr int kRed = 255;         // BGR
constexpr int kBlue = 16711680;   // BGR
constexpr int kRoomW = 160, kRoomH = 120;

// ---- the model ----

struct RColor {
    double r = 0, g = 0, b = 0;
};

// To the nearest integer, halves to even.
int64_t Round(double v) { return int64_t(std::nearbyint(v)); }

// One picture drawn at fraction f: a source (old or new) placed on the screen. A layer
// covers the rectangle dest of the screen and shows the source pixel at p - shift; for
// the turning kinds the rectangle is the new picture scaled by s and turned by a.
struct RLayer {
    bool isNew = false;
    double x = 0, y = 0, w = 0, h = 0;  // covered screen rectangle (unturned layers)
    double alpha = 1;
    bool turned = false;
    double scale = 1, degrees = 0;  // turned layers: top-left at (x, y), w x h before scaling
};

struct RModel {
    int W = 0, H = 0, S = 0;
    std::vector<RLayer> layers;
    bool clearBlack = true;
};

void Whole(RModel& m, bool isNew, double x, double y, double alpha = 1)
{
    m.layers.push_back({isNew, x, y, double(m.W), double(m.H), alpha});
}
void Part(RModel& m, bool isNew, double l, double t, double w, double h)
{
    if (w > 0 && h > 0)
        m.layers.push_back({isNew, l, t, w, h, 1});
}

void Create(RModel& m, int kind, double f)
{
    const double W = m.W, H = m.H;
    Whole(m, false, 0, 0);
    const double w = double(Round(W * f)), h = double(Round(H * f));
    if (kind == 1)
        Part(m, true, 0, 0, w, H);
    else if (kind == 2)
        Part(m, true, W - w, 0, w, H);
    else if (kind == 3)
        Part(m, true, 0, 0, W, h);
    else
        Part(m, true, 0, H - h, W, h);
}

RModel Model(int kind, double f, int W, int H, int S)
{
    RModel m;
    m.W = W;
    m.H = H;
    m.S = S;
    const double dx = double(Round(W * f)), dy = double(Round(H * f));
    switch (kind) {
    case 1: case 2: case 3: case 4:
        Create(m, kind, f);
        break;
    case 5:
        Whole(m, false, 0, 0);
        Part(m, true, double(Round((W - W * f) / 2)), double(Round((H - H * f) / 2)), double(Round(W * f)),
             double(Round(H * f)));
        break;
    case 6: Whole(m, false, 0, 0); Whole(m, true, dx - W, 0); break;
    case 7: Whole(m, false, 0, 0); Whole(m, true, W - dx, 0); break;
    case 8: Whole(m, false, 0, 0); Whole(m, true, 0, dy - H); break;
    case 9: Whole(m, false, 0, 0); Whole(m, true, 0, H - dy); break;
    case 10: case 11: case 12: case 13: {
        const int64_t c = Round(f * S), g = S / 2;
        if (c == S) {
            Whole(m, true, 0, 0);
            break;
        }
        const bool vertical = kind <= 11, fromStart = kind == 10 || kind == 12;
        if (g < c)
            Create(m, vertical ? (fromStart ? 1 : 2) : (fromStart ? 3 : 4), double(c - g) / double(g));
        else
            Whole(m, false, 0, 0);
        for (int64_t i = 0; i <= g; ++i) {
            if (fromStart ? i > c : i < g - c)
                continue;
            if (vertical)
                Part(m, true, double(Round(2.0 * i * W / S)), 0, double(Round(double(W) / S)), H);
            else
                Part(m, true, 0, double(Round(2.0 * i * H / S)), W, double(Round(double(H) / S)));
        }
        break;
    }
    case 14: Whole(m, false, dx, 0); Whole(m, true, dx - W, 0); break;
    case 15: Whole(m, false, -dx, 0); Whole(m, true, W - dx, 0); break;
    case 16: Whole(m, false, 0, dy); Whole(m, true, 0, dy - H); break;
    case 17: Whole(m, false, 0, -dy); Whole(m, true, 0, H - dy); break;
    case 18: case 19: {
        Whole(m, false, 0, 0);
        const double a = (kind == 18 ? 360.0 : -360.0) * std::sqrt(f);
        const double r = a * M_PI / 180;
        RLayer turned;
        turned.isNew = true;
        turned.turned = true;
        turned.scale = f;
        turned.degrees = a;
        turned.w = W;
        turned.h = H;
        turned.x = W / 2.0 - f * (W * std::cos(r) + H * std::sin(r)) / 2;
        turned.y = H / 2.0 - f * (H * std::cos(r) - W * std::sin(r)) / 2;
        if (f > 0)
            m.layers.push_back(turned);
        break;
    }
    case 20: Whole(m, false, 0, 0); Whole(m, true, 0, 0, f); break;
    case 21:
        if (f > 0.5)
            Whole(m, true, 0, 0, 2 * f - 1);
        else
            Whole(m, false, 0, 0, 1 - 2 * f);
        break;
    default:
        break;
    }
    return m;
}

// How far inside the layer the pixel centre lies (negative outside).
double Inside(const RLayer& l, double px, double py)
{
    if (!l.turned)
        return std::min({px - l.x, l.x + l.w - px, py - l.y, l.y + l.h - py});
    const double r = l.degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    const double dx = px - l.x, dy = py - l.y;
    const double u = dx * c - dy * s, v = dx * s + dy * c;
    return std::min({u, l.scale * l.w - u, v, l.scale * l.h - v});
}

// The colour the model gives the pixel, or none when it lies too near an edge to tell.
std::optional<RColor> Expected(const RModel& m, int x, int y)
{
    RColor c;
    const double px = x + 0.5, py = y + 0.5;
    for (const RLayer& l : m.layers) {
        const double d = Inside(l, px, py);
        if (std::fabs(d) < 2)
            return std::nullopt;
        if (d < 0)
            continue;
        const RColor src = l.isNew ? RColor{0, 0, 255} : RColor{255, 0, 0};
        c.r = src.r * l.alpha + c.r * (1 - l.alpha);
        c.b = src.b * l.alpha + c.b * (1 - l.alpha);
    }
    return c;
}

// Every pixel of a coarse grid that the model can tell agrees with the frame.
void ExpectFrame(const platform::Image& frame, const RModel& model, const std::string& what)
{
    int checked = 0, wrong = 0;
    std::string first;
    for (int y = 1; y < frame.height; y += 3)
        for (int x = 1; x < frame.width; x += 3) {
            const auto e = Expected(model, x, y);
            if (!e)
                continue;
            ++checked;
            const uint8_t* p = &frame.bgra[size_t(y * frame.width + x) * 4];
            if (std::abs(p[2] - e->r) > 6 || std::abs(p[0] - e->b) > 6 || p[1] > 6) {
                if (!wrong++)
                    first = "at " + std::to_string(x) + "," + std::to_string(y) + " r" + std::to_string(p[2]) + " b" +
                            std::to_string(p[0]) + " expected r" + std::to_string(int(e->r)) + " b" +
                            std::to_string(int(e->b));
            }
        }
    EXPECT_GT(checked, frame.width * frame.height / 20) << what;
    EXPECT_EQ(wrong, 0) << what << ": " << first;
}

// ---- the game ----

// Room 0 red, room 1 blue, both kRoomW x kRoomH; the persistent controller runs `step`
// in its step event.
GameDescription& RedToBlue(GameHarness& h, const std::string& step, const std::string& create = "n = 0")
{
    GameDescription& g = h.Game();
    const int controller =
        AddObject(g, "controller", {{kEventCreate, 0, create}, {kEventStep, kStepNormal, step}}, true);
    CRoom red = MakeRoom();
    red.r_width = kRoomW;
    red.r_height = kRoomH;
    red.r_color = kRed;
    CRoom blue = red;
    blue.r_color = kBlue;
    Writer_PlaceInstance(red, 0, 0, controller, 100001);
    g.world.lastInstanceId = 100001;
    g.world.AddRoom("red", std::move(red));
    g.world.AddRoom("blue", std::move(blue));
    return g;
}

HarnessOptions WithGraphics()
{
    HarnessOptions options;
    options.graphics = true;
    return options;
}

class TransitionKindTest : public testing::TestWithParam<int> {};

TEST_P(TransitionKindTest, FramesFollowTheKindAtItsStartMiddleAndEnd)
{
    const int kind = GetParam();
    constexpr int kSteps = 4;
    GameHarness h(WithGraphics());
    RedToBlue(h, "transition_steps = " + std::to_string(kSteps) + "; transition_kind = " + std::to_string(kind) +
                     "; if (room == 0) room_goto(1)");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    ASSERT_NE(GR_D3D_Device, nullptr);
    h.Step(1);
    // The step that asked for the change presents nothing; the transition presents its
    // steps + 1 frames.
    ASSERT_EQ(h.Frames().size(), size_t(kSteps + 1));
    for (int count : {0, kSteps / 2, kSteps}) {
        const platform::Image& frame = h.Frames()[size_t(count)];
        ASSERT_EQ(frame.width, GR_D3D_Width);
        ExpectFrame(frame, Model(kind, double(count) / kSteps, frame.width, frame.height, kSteps),
                    "kind " + std::to_string(kind) + " frame " + std::to_string(count));
    }
    // Afterwards the kind is back to 0, both pictures are gone and drawing is on the screen.
    EXPECT_EQ(Run_TransitionKind, 0);
    EXPECT_EQ(Surface_Target, -1);
    EXPECT_EQ(Transition_OldSurface, -1);
    EXPECT_EQ(Transition_NewSurface, -1);
    for (int i = 0; i < Surface_Count(); ++i)
        EXPECT_FALSE(Surface_Exists(i));
    h.Step(1);
    EXPECT_EQ(h.Frames().size(), size_t(kSteps + 2));
    ExpectFrame(h.Frames().back(), Model(1, 1, h.Frames().back().width, h.Frames().back().height, kSteps), "after");
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltInKind, TransitionKindTest, testing::Range(1, 22));

TEST(TransitionTest, AUserKindIsDrawnByItsScriptAndMayReplaceABuiltInKind)
{
    GameHarness h(WithGraphics());
    GameDescription& g = RedToBlue(
        h, "if (room == 0) { transition_steps = 2; transition_kind = 5; room_goto(1) }",
        "harness_trace(transition_define(5, \"bars\"), transition_exists(5), transition_define(0, \"bars\"),"
        "transition_define(1000000, \"bars\"), transition_exists(1000000), transition_define(7, \"none\"),"
        "transition_exists(22))");
    // The old picture, the new one at the end, and a green bar as wide as the fraction
    // says over the top half.
    g.script.scripts.push_back(
        {"bars", "harness_trace(\"frame\", argument0 != argument1, argument0 >= 0, argument2, argument3, "
                 "argument4); draw_surface(argument0, 0, 0); if (argument4 == 1) draw_surface(argument1, 0, 0);"
                 "draw_set_color(c_lime); draw_rectangle(0, 0, argument2 * argument4 - 1, argument3 / 2, false)"});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);
    ASSERT_EQ(h.Frames().size(), 3u);
    const int W = h.Frames()[0].width, H = h.Frames()[0].height;
    const std::string size = std::to_string(W) + " " + std::to_string(H);
    EXPECT_EQ(h.Trace(), (Lines{"1 1 1 1 0 0 0", "frame 1 1 " + size + " 0", "frame 1 1 " + size + " 0.5",
                                "frame 1 1 " + size + " 1"}));
    // The colour of a pixel as one letter: red, green, blue or something else.
    const auto at = [&](int frame, int x, int y) {
        const uint8_t* p = &h.Frames()[size_t(frame)].bgra[size_t(y * W + x) * 4];
        return p[2] > 200 && p[1] < 50 && p[0] < 50 ? 'r' : p[1] > 200 && p[0] < 50 && p[2] < 50 ? 'g'
               : p[0] > 200 && p[1] < 50 && p[2] < 50                                      ? 'b'
                                                                                            : '?';
    };
    EXPECT_EQ(at(0, 5, 5), 'r');
    EXPECT_EQ(at(1, W / 2 - 5, 5), 'g');
    EXPECT_EQ(at(1, W / 2 + 5, 5), 'r');
    EXPECT_EQ(at(1, W / 2 - 5, H - 5), 'r');
    EXPECT_EQ(at(2, W - 5, 5), 'g');
    EXPECT_EQ(at(2, W - 5, H - 5), 'b');
}

TEST(TransitionTest, AFailingUserKindIsReportedEachFrameAndTheAnimationGoesOn)
{
    GameHarness h(WithGraphics());
    GameDescription& g =
        RedToBlue(h, "if (room == 0) { transition_steps = 1; transition_kind = 30; room_goto(1) }",
                  "transition_define(30, \"broken\")");
    g.script.scripts.push_back({"broken", "return no_such_variable"});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);
    EXPECT_EQ(h.Frames().size(), 2u);
    int reported = 0;
    for (const std::string& line : h.Errors())
        reported += line.rfind("ERROR in transition function broken", 0) == 0;
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(Run_CurrentRoomIndex, 1);
}

// The entered room's creation code may draw on a surface of its own or start 3-D mode
// before its first frame: the transition still shows both rooms as they look, and the
// room keeps its mode afterwards.
TEST(TransitionTest, TheNewRoomsCreationCodeDoesNotBlackenTheTransition)
{
    const struct {
        const char* what;
        const char* code;
        bool mode3d;
    } cases[] = {
        {"a surface of its own",
         "s = surface_create(16, 16); surface_set_target(s); draw_clear(c_lime); surface_reset_target(); surface_free(s)",
         false},
        {"3-D mode", "d3d_start()", true},
    };
    constexpr int kSteps = 4;
    for (const auto& c : cases) {
        for (int kind : {1, 20}) {
            SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(kind));
            GameHarness h(WithGraphics());
            GameDescription& g = RedToBlue(h, "transition_steps = " + std::to_string(kSteps) + "; transition_kind = " +
                                                  std::to_string(kind) + "; if (room == 0) room_goto(1)");
            g.world.rooms.Get(1)->r_code = c.code;
            ASSERT_TRUE(h.Load()) << h.LoadMessages();
            h.Step(1);
            ASSERT_EQ(h.Frames().size(), size_t(kSteps + 1));
            for (int count : {0, kSteps / 2, kSteps}) {
                const platform::Image& frame = h.Frames()[size_t(count)];
                ExpectFrame(frame, Model(kind, double(count) / kSteps, frame.width, frame.height, kSteps),
                            "frame " + std::to_string(count));
            }
            EXPECT_EQ(D3D_Mode, c.mode3d);
            EXPECT_EQ(Transition_NewSurface, -1);
            GameHarness::Reset();
        }
    }
}

TEST(TransitionTest, StepsAreNeverBelowOneAndOneStepShowsTwoFrames)
{
    GameHarness h(WithGraphics());
    RedToBlue(h, "if (room == 0) { transition_steps = -3; harness_trace(transition_steps); transition_kind = 20; "
                 "room_goto(1) }");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);
    EXPECT_EQ(h.Trace(), (Lines{"1"}));
    ASSERT_EQ(h.Frames().size(), 2u);
    ExpectFrame(h.Frames()[0], Model(20, 0, h.Frames()[0].width, h.Frames()[0].height, 1), "first");
    ExpectFrame(h.Frames()[1], Model(20, 1, h.Frames()[1].width, h.Frames()[1].height, 1), "last");
}

// Kind 0, an undefined kind, a first frame that is not drawn: the room changes without
// animation, and nothing of a prepared transition is left behind.
TEST(TransitionTest, WithoutATransitionOrItsFirstFrameTheRoomChangesAtOnce)
{
    const struct {
        const char* what;
        const char* step;
    } cases[] = {
        {"kind 0", "transition_kind = 0; if (room == 0) room_goto(1)"},
        {"undefined kind", "transition_kind = 99; if (room == 0) room_goto(1)"},
        {"no automatic drawing", "transition_kind = 3; if (room == 0) { set_automatic_draw(false); room_goto(1) }"},
    };
    for (const auto& c : cases) {
        GameHarness h(WithGraphics());
        RedToBlue(h, c.step);
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        h.Step(1);
        EXPECT_EQ(h.Frames().size(), 0u) << c.what;
        EXPECT_EQ(Run_CurrentRoomIndex, 1) << c.what;
        EXPECT_EQ(Surface_Target, -1) << c.what;
        for (int i = 0; i < Surface_Count(); ++i)
            EXPECT_FALSE(Surface_Exists(i)) << c.what;
        GameHarness::Reset();
    }
}

TEST(TransitionTest, AChangeAskedAtTheNewRoomsStartDropsThePreparedPictures)
{
    GameHarness h(WithGraphics());
    GameDescription& g = RedToBlue(h, "if (room == 0) { transition_kind = 20; room_goto(1) }");
    const int leaver = AddObject(g, "leaver", {{kEventOther, kOtherRoomStart, "room_goto(0)"}});
    Writer_PlaceInstance(*g.world.rooms.Get(1), 0, 0, leaver, 100002);
    g.world.lastInstanceId = 100002;
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);
    // Entering blue asked at once for red: blue's first frame was never drawn, so
    // nothing played, and the drawing is back on the screen with no surface kept.
    EXPECT_EQ(h.Frames().size(), 0u);
    EXPECT_EQ(Surface_Target, -1);
    for (int i = 0; i < Surface_Count(); ++i)
        EXPECT_FALSE(Surface_Exists(i));
    EXPECT_EQ(Run_PendingCode, 0);
}

}  // namespace
}  // namespace bvtest
