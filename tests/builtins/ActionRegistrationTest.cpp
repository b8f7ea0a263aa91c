// The action area's place in the function table: 135 names at ids 209 to 343 in their
// fixed order with their argument counts, and every one of them built in this runner.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builtins/actions/ActionBuiltins.h"
#include "builtins/Placeholder.h"
#include "builtins/Registration.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace {

using bvtest::BuiltinsTest;

// One expected table entry. Its position in the list gives its id, counted from the first id of
// the area.
struct RExpectedAction {
    const char* name;
    int32_t args;
};

// The order is what compiled games rely on.
constexpr RExpectedAction kExpected[] = {
    {"action_path_old", 3}, {"action_set_sprite", 2}, {"action_draw_font", 1}, {"action_draw_font_old", 6},
    {"action_fill_color", 1}, {"action_line_color", 1}, {"action_highscore", 0}, {"action_move", 2},
    {"action_set_motion", 2}, {"action_set_hspeed", 1}, {"action_set_vspeed", 1}, {"action_set_gravity", 2},
    {"action_set_friction", 1}, {"action_move_point", 3}, {"action_move_to", 2}, {"action_move_start", 0},
    {"action_move_random", 2}, {"action_snap", 2}, {"action_wrap", 1}, {"action_reverse_xdir", 0},
    {"action_reverse_ydir", 0}, {"action_move_contact", 3}, {"action_bounce", 2}, {"action_path", 4},
    {"action_path_end", 0}, {"action_path_position", 1}, {"action_path_speed", 1}, {"action_linear_step", 4},
    {"action_potential_step", 4}, {"action_kill_object", 0}, {"action_create_object", 3},
    {"action_create_object_motion", 5}, {"action_create_object_random", 6}, {"action_change_object", 2},
    {"action_kill_position", 2}, {"action_sprite_set", 3}, {"action_sprite_transform", 4},
    {"action_sprite_color", 2}, {"action_sound", 2}, {"action_end_sound", 1}, {"action_if_sound", 1},
    {"action_another_room", 2}, {"action_current_room", 1}, {"action_previous_room", 1}, {"action_next_room", 1},
    {"action_if_previous_room", 0}, {"action_if_next_room", 0}, {"action_set_alarm", 2}, {"action_sleep", 2},
    {"action_set_timeline", 2}, {"action_timeline_set", 4}, {"action_timeline_start", 0},
    {"action_timeline_pause", 0}, {"action_timeline_stop", 0}, {"action_set_timeline_position", 1},
    {"action_set_timeline_speed", 1}, {"action_message", 1}, {"action_show_info", 0}, {"action_show_video", 3},
    {"action_splash_video", 2}, {"action_splash_text", 1}, {"action_splash_image", 1}, {"action_splash_web", 2},
    {"action_splash_settings", 5}, {"action_end_game", 0}, {"action_restart_game", 0}, {"action_save_game", 1},
    {"action_load_game", 1}, {"action_replace_sprite", 3}, {"action_replace_sound", 2},
    {"action_replace_background", 2}, {"action_if_empty", 3}, {"action_if_collision", 3}, {"action_if", 1},
    {"action_if_number", 3}, {"action_if_object", 3}, {"action_if_question", 1}, {"action_if_dice", 1},
    {"action_if_mouse", 1}, {"action_if_aligned", 2}, {"action_execute_script", 6}, {"action_inherited", 0},
    {"action_if_variable", 3}, {"action_draw_variable", 3}, {"action_set_score", 1}, {"action_if_score", 2},
    {"action_draw_score", 3}, {"action_highscore_show", 5}, {"action_highscore_clear", 0}, {"action_set_life", 1},
    {"action_if_life", 2}, {"action_draw_life", 3}, {"action_draw_life_images", 3}, {"action_set_health", 1},
    {"action_if_health", 2}, {"action_draw_health", 6}, {"action_set_caption", 6}, {"action_partsyst_create", 1},
    {"action_partsyst_destroy", 0}, {"action_partsyst_clear", 0}, {"action_parttype_create_old", 6},
    {"action_parttype_create", 6}, {"action_parttype_color", 6}, {"action_parttype_life", 3},
    {"action_parttype_speed", 6}, {"action_parttype_gravity", 3}, {"action_parttype_secondary", 5},
    {"action_partemit_create", 6}, {"action_partemit_destroy", 1}, {"action_partemit_burst", 3},
    {"action_partemit_stream", 3}, {"action_cd_play", 2}, {"action_cd_stop", 0}, {"action_cd_pause", 0},
    {"action_cd_resume", 0}, {"action_cd_present", 0}, {"action_cd_playing", 0}, {"action_set_cursor", 2},
    {"action_webpage", 1}, {"action_draw_sprite", 4}, {"action_draw_background", 4}, {"action_draw_text", 3},
    {"action_draw_text_transformed", 6}, {"action_draw_rectangle", 5}, {"action_draw_gradient_hor", 6},
    {"action_draw_gradient_vert", 6}, {"action_draw_ellipse", 5}, {"action_draw_ellipse_gradient", 6},
    {"action_draw_line", 4}, {"action_draw_arrow", 5}, {"action_color", 1}, {"action_font", 2},
    {"action_fullscreen", 1}, {"action_snapshot", 1}, {"action_effect", 6},
};

using ActionRegistrationTest = BuiltinsTest;

// Walks list and function table side by side, so a name inserted, dropped or swapped shows up as a
// mismatch from that place on.
TEST_F(ActionRegistrationTest, NamesAndCountsAtTheirIds)
{
    // An ASSERT, because the loop takes its length from the list: with unequal counts it would
    // compare entries of the next area or miss some of this one.
    ASSERT_EQ(std::size(kExpected), static_cast<size_t>(BuiltinArea_Count(BuiltinArea::Actions)));
    // The area ends where Maths begins, so a table at least this long holds all the ids the loop
    // reads.
    ASSERT_GE(FunctionTable.size(), static_cast<size_t>(BuiltinArea_First(BuiltinArea::Maths)));
    std::set<std::string> names;
    for (size_t k = 0; k < std::size(kExpected); ++k) {
        // The id is the first id plus the position: action_move is at position 7, hence 209 + 7 =
        // 216.
        const RFunction& f = FunctionTable[BuiltinArea_First(BuiltinArea::Actions) + k];
        EXPECT_EQ(f.f_name, kExpected[k].name) << "id " << BuiltinArea_First(BuiltinArea::Actions) + k;
        EXPECT_EQ(f.f_argnumb, kExpected[k].args) << kExpected[k].name;
        // An entry needs a routine as well as a name; an empty one counts as false.
        EXPECT_TRUE(f.f_routine) << kExpected[k].name;
        // A set drops repeats, so comparing its size after the loop shows whether a name occurs
        // twice.
        names.insert(f.f_name);
    }
    EXPECT_EQ(names.size(), std::size(kExpected));
    // Both ends are also spelled out by name, so a list and table changed together still have to
    // begin and end with these two. The last id is 209 + 135 - 1 = 343.
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Actions)].f_name, "action_path_old");
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Actions) + BuiltinArea_Count(BuiltinArea::Actions) - 1].f_name, "action_effect");
    // No gap and no overlap between the areas: 209 + 135 = 344 is the first Maths id. Adding an
    // action would move this border and the ids after it.
    EXPECT_EQ(BuiltinArea_First(BuiltinArea::Actions) + BuiltinArea_Count(BuiltinArea::Actions), BuiltinArea_First(BuiltinArea::Maths));
    // rfind with start 0 can match at the very beginning only, so it returns 0 exactly when the
    // name starts with the prefix. The neighbours on both sides must not, or an action would lie
    // outside the area.
    EXPECT_NE(FunctionTable[BuiltinArea_First(BuiltinArea::Actions) - 1].f_name.rfind("action_", 0), 0u);
    EXPECT_NE(FunctionTable[BuiltinArea_First(BuiltinArea::Maths)].f_name.rfind("action_", 0), 0u);
}

// The opposite way to the test above: from the name through the resolver to the id.
TEST_F(ActionRegistrationTest, NamesResolveToTheirIds)
{
    for (size_t k = 0; k < std::size(kExpected); ++k) {
        // Reset for each name, so an id left from the previous one cannot pass for a result.
        int32_t id = -1;
        ASSERT_TRUE(Function_Resolve(kExpected[k].name, id)) << kExpected[k].name;
        EXPECT_EQ(id, BuiltinArea_First(BuiltinArea::Actions) + static_cast<int32_t>(k)) << kExpected[k].name;
    }
}

// Each group hands over only names of the area, so every handler lands on an id.
TEST_F(ActionRegistrationTest, BuiltHandlersReplaceTheirStandIns)
{
    // Pairs each handler array with its count, since an array passed as a pointer no longer
    // carries its length. A new group has to be added here by hand for its routines to be
    // compared.
    const struct {
        const RBuiltinHandler* handlers;
        int32_t count;
    } groups[] = {
        {kActionMotionHandlers, kActionMotionHandlerCount},     {kActionInstanceHandlers, kActionInstanceHandlerCount},
        {kActionQuestionHandlers, kActionQuestionHandlerCount}, {kActionScoreHandlers, kActionScoreHandlerCount},
        {kActionDrawingHandlers, kActionDrawingHandlerCount},   {kActionGameHandlers, kActionGameHandlerCount},
        {kActionTextHandlers, kActionTextHandlerCount},         {kActionScreenHandlers, kActionScreenHandlerCount},
        {kActionSoundHandlers, kActionSoundHandlerCount},
        {kActionParticleHandlers, kActionParticleHandlerCount},
        {kActionMessageHandlers, kActionMessageHandlerCount},
        {kActionSplashHandlers, kActionSplashHandlerCount},
    };
    for (const auto& group : groups) {
        for (int32_t k = 0; k < group.count; ++k) {
            const int32_t id = static_cast<int32_t>(group.handlers[k].id);
            // The range is half open: the first Maths id already lies outside.
            EXPECT_GE(id, BuiltinArea_First(BuiltinArea::Actions));
            EXPECT_LT(id, BuiltinArea_First(BuiltinArea::Maths));
            EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
            // Compares the routine itself, which is more than knowing that some handler is
            // present. If two groups claimed one id with different routines, the table could hold
            // just one of them and the other group would fail here.
            EXPECT_EQ(FunctionTable[static_cast<size_t>(id)].f_routine, group.handlers[k].routine);
        }
    }
    // These three are looked up by name, so they are checked without regard to which group
    // supplies them.
    for (const char* obsolete : {"action_path_old", "action_draw_font", "action_highscore"}) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Resolve(obsolete, id));
        EXPECT_FALSE(Placeholder_Is(id)) << obsolete;
    }
}

// Covers the whole id range without using the group list, so an action that no listed group
// supplies is still noticed.
TEST_F(ActionRegistrationTest, NoActionIsAStandIn)
{
    // Runs from 209 to 343; the bound is first id plus count, which itself is excluded.
    for (int32_t id = BuiltinArea_First(BuiltinArea::Actions); id < BuiltinArea_First(BuiltinArea::Actions) + BuiltinArea_Count(BuiltinArea::Actions); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
}

}  // namespace
