// The whole table: every entry at its id, read-only entries refusing writes, the
// conversions of Booleans and the clamping of array indices.
#include <set>
#include <string>
#include <vector>

#include "builtins/variables/BuiltinVariables.h"
#include "script/BuiltinVariable.h"
#include "script/ErrorReport.h"
#include "script/Script.h"
#include "tests/variables/VariablesFixture.h"

namespace vartest {
namespace {

// Every entry in registration order: the position is the id.
const std::vector<std::string> kAllNames = {
    // instance variables, ids 0..50
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed", "friction",
    "gravity", "gravity_direction", "object_index", "id", "alarm", "solid", "visible", "persistent", "depth",
    "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index", "image_index", "image_single",
    "image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "image_xscale",
    "image_yscale", "image_angle", "image_alpha", "image_blend", "image_speed", "mask_index", "path_index",
    "path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation", "path_endaction",
    "timeline_index", "timeline_position", "timeline_speed", "timeline_running", "timeline_loop",
    // arguments, rooms, score and files
    "argument_relative", "argument0", "argument1", "argument2", "argument3", "argument4", "argument5", "argument6",
    "argument7", "argument8", "argument9", "argument10", "argument11", "argument12", "argument13", "argument14",
    "argument15", "argument", "argument_count", "room", "room_first", "room_last", "transition_kind",
    "transition_steps", "score", "lives", "health", "game_id", "working_directory", "temp_directory",
    "program_directory", "instance_count", "instance_id", "room_width", "room_height", "room_caption", "room_speed",
    "room_persistent",
    // backgrounds and views
    "background_color", "background_showcolor", "background_visible", "background_foreground", "background_index",
    "background_x", "background_y", "background_width", "background_height", "background_htiled",
    "background_vtiled", "background_xscale", "background_yscale", "background_hspeed", "background_vspeed",
    "background_blend", "background_alpha", "view_enabled", "view_current", "view_visible", "view_xview",
    "view_yview", "view_wview", "view_hview", "view_xport", "view_yport", "view_wport", "view_hport", "view_angle",
    "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object",
    // input, caption and cursor
    "mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey",
    "keyboard_lastchar", "keyboard_string", "cursor_sprite", "show_score", "show_lives", "show_health",
    "caption_score", "caption_lives", "caption_health",
    // time, events and the system
    "fps", "current_time", "current_year", "current_month", "current_day", "current_weekday", "current_hour",
    "current_minute", "current_second", "event_type", "event_number", "event_object", "event_action",
    "secure_mode", "debug_mode", "error_occurred", "error_last", "brontavel_version", "os_type", "os_device",
    "os_browser", "os_version", "browser_width", "browser_height", "display_aa", "async_load",
};

// Names listed here must have neither the settable flag nor a setter, and names left out must have
// both. Making an entry writable, or adding a read-only one, means changing this set along with
// the table.
const std::set<std::string> kReadOnly = {
    "object_index", "id", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "image_number", "sprite_width",
    "sprite_height", "sprite_xoffset", "sprite_yoffset", "path_index", "argument_relative", "argument_count",
    "room_first", "room_last", "game_id", "working_directory", "temp_directory", "program_directory",
    "instance_count", "instance_id", "room_width", "room_height", "background_width", "background_height",
    "view_current", "mouse_x", "mouse_y", "fps", "current_time", "current_year", "current_month", "current_day",
    "current_weekday", "current_hour", "current_minute", "current_second", "event_type", "event_number",
    "event_object", "event_action", "secure_mode", "debug_mode", "brontavel_version", "os_type", "os_device",
    "os_browser", "os_version", "browser_width", "browser_height", "display_aa", "async_load",
};

// The table and the list are compared by position in both directions: id to name and name to id.
// An entry inserted in the middle shifts the ids after it, and the loop reports each one that
// moved.
TEST_F(VariablesTest, EveryEntryStandsAtItsId)
{
    // The sizes must agree before the loop, because it indexes BuiltinVariables with positions
    // from kAllNames and would run past the end of a shorter table.
    ASSERT_EQ(BuiltinVariables.size(), kAllNames.size());
    EXPECT_EQ(kAllNames.size(), 164u);
    for (size_t id = 0; id < kAllNames.size(); ++id) {
        EXPECT_EQ(BuiltinVariable_GetName(static_cast<int32_t>(id)), kAllNames[id]) << "id " << id;
        EXPECT_EQ(BuiltinVariable_Find(kAllNames[id]), static_cast<int32_t>(id)) << kAllNames[id];
        EXPECT_NE(BuiltinVariables[id].getter, nullptr) << kAllNames[id];
    }
    // These constants are fixed ids inside the table. By the list above they are 52, 67 and 68:
    // ids 0 to 50 are the instance variables, 51 is argument_relative, then come the sixteen
    // numbered arguments and the array.
    EXPECT_EQ(BuiltinVariable_Argument0Id, BuiltinVariable_Find("argument0"));
    EXPECT_EQ(BuiltinVariable_Argument15Id, BuiltinVariable_Find("argument15"));
    EXPECT_EQ(BuiltinVariable_ArgumentArrayId, BuiltinVariable_Find("argument"));
}

// The flag and the setter pointer are checked separately, so code may test either one and reach
// the same answer. A settable entry without a setter fails here, and so does a read-only entry
// that has one.
TEST_F(VariablesTest, SettableFlagsFollowTheTable)
{
    for (const RBuiltinVariable& entry : BuiltinVariables) {
        bool readOnly = kReadOnly.count(entry.name) > 0;
        EXPECT_EQ(entry.settable, !readOnly) << entry.name;
        EXPECT_EQ(entry.setter != nullptr, !readOnly) << entry.name;
    }
}

// SetUp has already registered the table once, so this is the second call. If it appended instead
// of starting over, the size would be 328 and the first check would stop the test.
TEST_F(VariablesTest, RegisteringAgainGivesTheSameTable)
{
    BuiltinVariable_RegisterRunner();
    ASSERT_EQ(BuiltinVariables.size(), kAllNames.size());
    EXPECT_EQ(BuiltinVariable_GetName(0), "x");
    EXPECT_EQ(BuiltinVariable_GetName(163), "async_load");
}

// The writes go through compiled game code, so the refusal arrives as the text Run returns. The
// message is searched for, not compared whole, because Run puts "error: " in front of it.
TEST_F(VariablesTest, ReadOnlyEntriesRefuseAssignment)
{
    CInstance* self = Add(10, 20);
    for (const std::string& name : kReadOnly) {
        std::string result = Run(name + " = 1;", self);
        EXPECT_NE(result.find("Cannot assign to the variable"), std::string::npos) << name << ": " << result;
        // The refusal changes nothing a read shows.
    }
    // After the whole list of refused writes the instance still reports its own id, and x still
    // holds the 10 given to Add.
    EXPECT_EQ(Real("id", self), self->i_id);
    EXPECT_EQ(Real("x", self), 10);
}

TEST_F(VariablesTest, EveryEntryReadsInAGameWithAnInstance)
{
    CInstance* self = Add();
    // No script call is under way here, so the argument state is filled in by hand. A count of 16
    // covers argument0 to argument15.
    Code_Arguments[0] = Value_Real(0);
    Code_ArgumentCount = 16;
    // Only the absence of an error is checked, not the value read. The assignment to a local makes
    // game code evaluate the name through its getter.
    for (const std::string& name : kAllNames)
        EXPECT_EQ(Run("var v; v = " + name + ";", self), "") << name;
}

// Boolean setters round first: only a rounded value above 0.5 is true.
TEST_F(VariablesTest, BooleanEntriesRoundBeforeTheyTest)
{
    // error_occurred is left out on purpose: it converts differently and has its own test below.
    const char* const booleans[] = {
        "solid", "visible", "persistent", "timeline_running", "timeline_loop", "room_persistent",
        "background_showcolor", "background_visible", "background_foreground", "background_htiled",
        "background_vtiled", "view_enabled", "view_visible", "show_score", "show_lives", "show_health",
    };
    struct Case {
        double value;
        double stored;
    };
    // Halves round to the even neighbour, so 0.5 becomes 0 and is false, while 1.5 and 2.5 both
    // become 2 and are true. The value -3 follows a stored 1, which shows that a negative number
    // clears the flag. 1e300 is far beyond any integer type and must still count as true.
    const Case cases[] = {{0.5, 0}, {0.51, 1}, {1.5, 1}, {2.5, 1}, {-3, 0}, {0.49, 0}, {1e300, 1}};
    CInstance* self = Add();
    for (const char* name : booleans)
        for (const Case& c : cases) {
            ASSERT_TRUE(Set(name, c.value, self)) << name;
            EXPECT_EQ(Real(name, self), c.stored) << name << " = " << c.value;
        }
}

// The test here is on the raw value, with 0.5 itself counting as true. So 0.5 stores 1, where the
// entries of the test above store 0 for it.
TEST_F(VariablesTest, ErrorOccurredTakesTheUnroundedValue)
{
    const struct {
        double value;
        double stored;
    } cases[] = {{0.5, 1}, {0.49, 0}, {0.51, 1}, {-1, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Set("error_occurred", c.value));
        EXPECT_EQ(Real("error_occurred"), c.stored) << c.value;
    }
    // error_last is backed by the global Code_ErrorLast, so the write is checked there as well as
    // through the getter.
    ASSERT_TRUE(Set("error_last", Value_String("boom")));
    EXPECT_EQ(Code_ErrorLast, "boom");
    EXPECT_EQ(Text("error_last"), "boom");
}

// Array indices outside the slots name the first one, whichever table the entry is in.
TEST_F(VariablesTest, IndicesOutsideTheSlotsNameTheFirst)
{
    CInstance* self = Add();
    struct Case {
        const char* name;
        int32_t index;
    };
    // The first index outside is 12 for alarms and 8 for backgrounds and views. Both edges, a
    // negative index and far larger ones are tried, across instance and room entries.
    const Case cases[] = {
        {"alarm", 12},          {"alarm", -1},          {"alarm", 32000},       {"background_x", 9},
        {"background_x", 8},    {"background_alpha", -5}, {"view_xview", 8},    {"view_angle", 100},
        {"background_hspeed", 32001}, {"view_object", 64000},
    };
    for (const Case& c : cases) {
        // Each round proves both directions. Slot 0 starts at 3, a write of 1 through the outside
        // index must replace it, then slot 0 gets 4 and a read through the outside index must
        // return that 4.
        ASSERT_TRUE(Set(c.name, 3, self, 0));
        ASSERT_TRUE(Set(c.name, 1, self, c.index)) << c.name << "[" << c.index << "]";
        EXPECT_EQ(Real(c.name, self, 0), 1) << c.name << "[" << c.index << "] writes the first";
        ASSERT_TRUE(Set(c.name, 4, self, 0));
        EXPECT_EQ(Real(c.name, self, c.index), 4) << c.name << "[" << c.index << "] reads the first";
    }
    // The same rule holds for game code, checked this time in the room's and the instance's own
    // data, so that a getter and a setter sharing one mistake cannot hide it.
    EXPECT_EQ(Run("background_x[9] = 55; view_xview[8] = 66; alarm[12] = 7;", self), "");
    EXPECT_EQ(room.r_background[0].x, 55);
    EXPECT_EQ(room.r_view[0].xview, 66);
    EXPECT_EQ(self->GetAlarm(0), 7);
    // Indices inside the range reach their own slots. Alarms and view ports hold whole numbers,
    // rounded half to even: 2.5 becomes 2 and 3.5 becomes 4. A background position keeps its
    // fraction.
    EXPECT_EQ(Run("alarm[3] = 2.5; background_y[7] = 1.25; view_yport[5] = 3.5;", self), "");
    EXPECT_EQ(self->GetAlarm(3), 2);
    EXPECT_EQ(room.r_background[7].y, 1.25);
    EXPECT_EQ(room.r_view[5].yport, 4);
}

// A setter reads the field of the value that suits its variable and never looks at the kind. This
// value is marked as a string but also carries the number 12, so x takes 12 and the caption takes
// "text".
TEST_F(VariablesTest, SettersIgnoreTheKindOfTheValue)
{
    CInstance* self = Add();
    RValue mixed = Value_String("text");
    mixed.val = 12;
    ASSERT_TRUE(Set("x", mixed, self));
    EXPECT_EQ(self->i_x, 12);
    ASSERT_TRUE(Set("room_caption", mixed));
    EXPECT_EQ(room.r_caption, "text");
    // A real is not turned into text: its string part is empty, so the caption becomes empty and
    // not "5".
    ASSERT_TRUE(Set("room_caption", Value_Real(5)));
    EXPECT_EQ(room.r_caption, "");
}

}  // namespace
}  // namespace vartest
