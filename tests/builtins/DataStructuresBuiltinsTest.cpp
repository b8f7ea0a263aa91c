/*
 * Drives the data structure built-ins by name through the function table, checking registration,
 * handles, error texts and the edges of their conversions. The containers' own behaviour is
 * sampled with small contents whose results can be worked out by hand. Fresh handle tables for
 * each test make the first structure of a kind handle 0, which is why the tests write handles as
 * plain numbers. Calls that should fail are judged by both the recorded error and the returned
 * value, since a 0 alone may also be a valid answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/data_structures/DataStructures.h"
#include "builtins/dates/DateBuiltins.h"
#include "builtins/data_structures/containers/DsError.h"
#include "builtins/Random.h"
#include "builtins/Placeholder.h"
#include "builtins/Registration.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

using DataStructuresBuiltinsTest = BuiltinsTest;

// Compared whole with LastError, so a change of wording in the containers' error text fails these
// tests.
const std::string kMissing = "Data structure with index does not exist.";

TEST_F(DataStructuresBuiltinsTest, RegistersOneBlockInItsOrder)
{
    // The fixture has registered everything; emptying the table first shows what this one area
    // registers by itself.
    Function_ResetTable();
    EXPECT_TRUE(Builtins_RegisterDataStructures());
    // The table has its full size even with one area registered, so ids do not depend on which
    // areas were registered before.
    ASSERT_EQ(FunctionTable.size(), static_cast<size_t>(kBuiltinCount));
    const auto first = static_cast<size_t>(BuiltinArea_First(BuiltinArea::DataStructures));
    // One precision function and then six kinds: 1 + 11 + 12 + 16 + 17 + 16 + 37 = 110.
    ASSERT_EQ(BuiltinArea_Count(BuiltinArea::DataStructures), 110);
    for (size_t k = 0; k < 110; ++k)
        EXPECT_FALSE(Placeholder_Is(int32_t(first + k))) << FunctionTable[first + k].f_name;

    // Every name with its argument count, in registration order.
    const std::vector<std::pair<const char*, int>> kinds = {{"stack", 11}, {"queue", 12}, {"list", 16},
                                                            {"map", 17},   {"priority", 16}, {"grid", 37}};
    EXPECT_EQ(FunctionTable[first].f_name, "ds_set_precision");
    EXPECT_EQ(FunctionTable[first].f_argnumb, 1);
    // Walks the kinds by their counts. Each must begin with its create and end with its read, so
    // one function added or dropped shows at the next boundary. The stacks fill offsets 1 to 11,
    // so the queues begin at 12.
    size_t at = first + 1;
    for (const auto& [kind, count] : kinds) {
        EXPECT_EQ(FunctionTable[at].f_name, std::string("ds_") + kind + "_create") << kind;
        at += static_cast<size_t>(count);
        EXPECT_EQ(FunctionTable[at - 1].f_name, std::string("ds_") + kind + "_read") << kind;
        EXPECT_EQ(FunctionTable[at - 1].f_argnumb, 2);
    }
    const std::vector<std::pair<const char*, int>> spots = {
        {"ds_stack_top", 1},          {"ds_queue_tail", 1},       {"ds_list_insert", 3},
        {"ds_list_find_index", 2},    {"ds_list_shuffle", 1},     {"ds_map_find_previous", 2},
        {"ds_map_add", 3},            {"ds_priority_change_priority", 3}, {"ds_priority_delete_max", 1},
        {"ds_grid_create", 2},        {"ds_grid_clear", 2},       {"ds_grid_set_region", 6},
        {"ds_grid_set_disk", 5},      {"ds_grid_set_grid_region", 8}, {"ds_grid_multiply_grid_region", 8},
        {"ds_grid_get_disk_mean", 4}, {"ds_grid_value_x", 6},     {"ds_grid_value_disk_y", 5},
        {"ds_grid_shuffle", 1},
    };
    for (const auto& [name, argc] : spots) {
        int32_t id;
        ASSERT_TRUE(Function_Resolve(name, id)) << name;
        EXPECT_EQ(FunctionTable[static_cast<size_t>(id)].f_argnumb, argc) << name;
    }
    int32_t id;
    ASSERT_TRUE(Function_Resolve("ds_grid_value_disk_exists", id));
    // The grids begin at offset 73, so this is the 32nd grid function.
    EXPECT_EQ(id, int32_t(first) + 104);

    // The same check for the dates: registered alone in an empty table, with the first and last of
    // 47 names in place.
    Function_ResetTable();
    EXPECT_TRUE(Builtins_RegisterDates());
    const auto dates = static_cast<size_t>(BuiltinArea_First(BuiltinArea::Dates));
    EXPECT_EQ(BuiltinArea_Count(BuiltinArea::Dates), 47);
    EXPECT_EQ(FunctionTable[dates].f_name, "date_current_datetime");
    EXPECT_EQ(FunctionTable[dates + 46].f_name, "date_is_today");
    EXPECT_FALSE(Placeholder_Is(int32_t(dates + 46)));
}

// Lists and stacks number separately, so the first stack is 0 although two lists exist. After list
// 0 is reused, the next is 2 because 1 is still in use.
TEST_F(DataStructuresBuiltinsTest, HandlesArePerKindAndReused)
{
    EXPECT_EQ(Call("ds_list_create").val, 0);
    EXPECT_EQ(Call("ds_list_create").val, 1);
    EXPECT_EQ(Call("ds_stack_create").val, 0);
    Call("ds_list_destroy", {R(0)});
    EXPECT_EQ(Call("ds_list_create").val, 0);
    EXPECT_EQ(Call("ds_list_create").val, 2);
    EXPECT_EQ(LastError(), "");
}

// However the slots were freed, creates take them lowest first, then new ones follow
// the highest handle ever given; a handle freed twice is taken once.
TEST_F(DataStructuresBuiltinsTest, FreedHandlesAreTakenLowestFirst)
{
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Call("ds_map_create").val, i);
    // Leaves 2, 4, 7 and 9 free. The second destroy of 2 must not add it again, or the creates
    // below would return 2 twice.
    for (int handle : {7, 2, 9, 4, 2})
        Call("ds_map_destroy", {R(handle)});
    for (int expected : {2, 4, 7})
        EXPECT_EQ(Call("ds_map_create").val, expected);
    // Freed after 9 but lower, so it is handed out first; 9 is still free from before, and 10 and
    // 11 are new.
    Call("ds_map_destroy", {R(3)});
    for (int expected : {3, 9, 10, 11})
        EXPECT_EQ(Call("ds_map_create").val, expected);
}

TEST_F(DataStructuresBuiltinsTest, HandlesRoundHalfToEven)
{
    for (int i = 0; i < 3; ++i)
        Call("ds_stack_create");
    // 0.5 goes to stack 0 and 1.5 to stack 2. Stack 1 stays empty, which rules out both truncation
    // and rounding halves up.
    Call("ds_stack_push", {R(0.5), S("zero")});
    Call("ds_stack_push", {R(1.5), S("two")});
    EXPECT_EQ(Call("ds_stack_top", {R(0)}).str, "zero");
    EXPECT_EQ(Call("ds_stack_top", {R(2)}).str, "two");
    EXPECT_EQ(Call("ds_stack_size", {R(1)}).val, 0);
}

TEST_F(DataStructuresBuiltinsTest, BadHandlesReportTheMissingStructure)
{
    Call("ds_stack_create");
    Call("ds_stack_push", {R(0), R(5)});
    Call("ds_stack_destroy", {R(0)});
    struct Case {
        const char* name;
        std::vector<RValue> args;
    };
    const std::vector<Case> cases = {
        {"ds_stack_pop", {R(0)}},           // destroyed
        {"ds_stack_size", {R(1)}},          // never made
        {"ds_queue_head", {R(-1)}},
        {"ds_list_size", {R(4294967296.0)}},  // does not wrap to 0
        {"ds_map_find_first", {R(0)}},
        {"ds_priority_find_min", {R(0)}},
        {"ds_grid_get", {R(0), R(0), R(0)}},
        {"ds_stack_destroy", {R(0)}},       // twice
        {"ds_list_copy", {R(0), R(0)}},
    };
    for (const Case& c : cases) {
        // Without this, the message of the previous case would satisfy a call that reports
        // nothing.
        ClearError();
        RValue result = Call(c.name, c.args);
        EXPECT_EQ(LastError(), kMissing) << c.name;
        // The kind is checked as well, because a text result could also hold 0 in its number.
        EXPECT_TRUE(Value_IsReal(result) && result.val == 0) << c.name;
    }
}

TEST_F(DataStructuresBuiltinsTest, SecondHandlesAreCheckedToo)
{
    Call("ds_grid_create", {R(2), R(1)});
    Call("ds_grid_create", {R(2), R(1)});
    Call("ds_grid_set", {R(1), R(0), R(0), R(9)});
    Call("ds_grid_destroy", {R(1)});
    // Grid 1 is the source and has just been destroyed. The 9 it held must not reach grid 0, whose
    // sum stays 0.
    Call("ds_grid_set_grid_region", {R(0), R(1), R(0), R(0), R(1), R(0), R(0), R(0)});
    EXPECT_EQ(LastError(), kMissing);
    EXPECT_EQ(Call("ds_grid_get_sum", {R(0), R(0), R(0), R(1), R(0)}).val, 0);

    ClearError();
    Call("ds_list_create");
    // The target list exists and the source 3 was never made, so the error comes from the second
    // handle.
    Call("ds_list_copy", {R(0), R(3)});
    EXPECT_EQ(LastError(), kMissing);
}

TEST_F(DataStructuresBuiltinsTest, ReadingAnotherKindsTextIsSilent)
{
    Call("ds_stack_create");
    Call("ds_list_create");
    Call("ds_stack_push", {R(0), R(1)});
    Call("ds_list_add", {R(0), S("list")});
    // Taken before the failed read, so the comparison below shows that the stack kept its
    // contents.
    std::string before = Call("ds_stack_write", {R(0)}).str;
    RValue result = Call("ds_stack_read", {R(0), Call("ds_list_write", {R(0)})});
    EXPECT_TRUE(Value_IsReal(result) && result.val == 0);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Call("ds_stack_write", {R(0)}).str, before);

    // A good text replaces the contents; the result stays real 0.
    result = Call("ds_stack_read", {R(0), S("6500000000000000")});
    EXPECT_EQ(result.val, 0);
    // Empty now, although the stack held one value: a successful read drops what was there before.
    EXPECT_EQ(Call("ds_stack_empty", {R(0)}).val, 1);
}

TEST_F(DataStructuresBuiltinsTest, SortTakesTruthFromOneHalf)
{
    Call("ds_list_create");
    for (double v : {2.0, 3.0, 1.0})
        Call("ds_list_add", {R(0), R(v)});
    // 0.4 counts as false and sorts downwards, putting 3 first; 0.5 counts as true and sorts
    // upwards.
    Call("ds_list_sort", {R(0), R(0.4)});
    EXPECT_EQ(Call("ds_list_find_value", {R(0), R(0)}).val, 3);
    Call("ds_list_sort", {R(0), R(0.5)});
    EXPECT_EQ(Call("ds_list_find_value", {R(0), R(0)}).val, 1);
    // The list is now 1, 2, 3, so 3 is at position 2.
    EXPECT_EQ(Call("ds_list_find_index", {R(0), R(3)}).val, 2);
    // A text never equals a number, even when it spells the same digits.
    EXPECT_EQ(Call("ds_list_find_index", {R(0), S("3")}).val, -1);
    // Position 3 is one past the end and reads as 0.
    EXPECT_EQ(Call("ds_list_find_value", {R(0), R(3)}).val, 0);
}

TEST_F(DataStructuresBuiltinsTest, PrecisionIsSetThroughTheTable)
{
    Call("ds_list_create");
    for (double v : {1.0, 2.0, 3.0})
        Call("ds_list_add", {R(0), R(v)});
    // The starting tolerance absorbs a difference of 1e-9 but not one of 0.4.
    EXPECT_EQ(Call("ds_list_find_index", {R(0), R(2.000000001)}).val, 1);
    EXPECT_EQ(Call("ds_list_find_index", {R(0), R(2.4)}).val, -1);
    // The size of the precision counts, not its sign. Within 0.5 of 2.4 lies only the 2, at index
    // 1; the 3 is 0.6 away.
    Call("ds_set_precision", {R(-0.5)});
    EXPECT_EQ(Call("ds_list_find_index", {R(0), R(2.4)}).val, 1);
}

TEST_F(DataStructuresBuiltinsTest, QueueMapAndPriorityThroughTheTable)
{
    Call("ds_queue_create");
    Call("ds_queue_enqueue", {R(0), S("first")});
    Call("ds_queue_enqueue", {R(0), R(2)});
    EXPECT_EQ(Call("ds_queue_size", {R(0)}).val, 2);
    EXPECT_EQ(Call("ds_queue_tail", {R(0)}).val, 2);
    EXPECT_EQ(Call("ds_queue_dequeue", {R(0)}).str, "first");
    EXPECT_EQ(Call("ds_queue_head", {R(0)}).val, 2);

    Call("ds_map_create");
    Call("ds_map_add", {R(0), S("k"), R(1)});
    // A repeated key adds a second entry and does not overwrite. Lookups give the oldest, and one
    // delete removes only that one, which uncovers the 2.
    Call("ds_map_add", {R(0), S("k"), R(2)});
    EXPECT_EQ(Call("ds_map_size", {R(0)}).val, 2);
    EXPECT_EQ(Call("ds_map_find_value", {R(0), S("k")}).val, 1);
    EXPECT_EQ(Call("ds_map_exists", {R(0), S("j")}).val, 0);
    Call("ds_map_delete", {R(0), S("k")});
    EXPECT_EQ(Call("ds_map_find_value", {R(0), S("k")}).val, 2);
    // The key asked about need not exist: the answer is the first key after "a".
    EXPECT_EQ(Call("ds_map_find_next", {R(0), S("a")}).str, "k");

    Call("ds_priority_create");
    Call("ds_priority_add", {R(0), S("a"), R(5)});
    Call("ds_priority_add", {R(0), S("b"), R(1)});
    // Ties with "b" at priority 1; equal priorities leave in the order they were added.
    Call("ds_priority_add", {R(0), S("c"), R(1)});
    EXPECT_EQ(Call("ds_priority_delete_min", {R(0)}).str, "b");
    EXPECT_EQ(Call("ds_priority_delete_min", {R(0)}).str, "c");
    EXPECT_EQ(Call("ds_priority_find_priority", {R(0), S("a")}).val, 5);
    EXPECT_EQ(Call("ds_priority_empty", {R(0)}).val, 0);
}

TEST_F(DataStructuresBuiltinsTest, GridsThroughTheTable)
{
    EXPECT_EQ(Call("ds_grid_create", {R(4), R(1)}).val, 0);
    for (int x = 0; x < 4; ++x)
        Call("ds_grid_set", {R(0), R(x), R(0), R(x + 1)});
    // Copies cells 0 to 2 of the row 1, 2, 3, 4 one place to the right within the same grid.
    // Source and target overlap, so a plain left-to-right copy would read cells it had already
    // overwritten and give 1, 1, 1, 1.
    Call("ds_grid_set_grid_region", {R(0), R(0), R(0), R(0), R(2), R(0), R(1), R(0)});
    std::vector<double> row;
    for (int x = 0; x < 4; ++x)
        row.push_back(Call("ds_grid_get", {R(0), R(x), R(0)}).val);
    EXPECT_EQ(row, (std::vector<double>{1, 1, 2, 3}));
    EXPECT_EQ(Call("ds_grid_get_sum", {R(0), R(0), R(0), R(3), R(0)}).val, 7);
    // Cells 1 and 2 are exactly 0.5 from the centre and both count: 1 + 2 = 3.
    EXPECT_EQ(Call("ds_grid_get_disk_sum", {R(0), R(1.5), R(0), R(0.5)}).val, 3);
    EXPECT_EQ(Call("ds_grid_value_x", {R(0), R(0), R(0), R(3), R(0), R(3)}).val, 3);
    // The disk reaches cells 0 and 1, which both hold 1; the only 2 is in cell 2.
    EXPECT_EQ(Call("ds_grid_value_disk_exists", {R(0), R(0), R(0), R(1), R(2)}).val, 0);

    // Adding a text to a number leaves the text in the cell.
    Call("ds_grid_add_region", {R(0), R(0), R(0), R(1), R(0), S("s")});
    EXPECT_EQ(Call("ds_grid_get", {R(0), R(1), R(0)}).str, "s");
    // A radius of 0 still covers the centre cell: 3 * 10 = 30.
    Call("ds_grid_multiply_disk", {R(0), R(3), R(0), R(0), R(10)});
    EXPECT_EQ(Call("ds_grid_get", {R(0), R(3), R(0)}).val, 30);

    Call("ds_grid_resize", {R(0), R(2), R(3)});
    EXPECT_EQ(Call("ds_grid_width", {R(0)}).val, 2);
    EXPECT_EQ(Call("ds_grid_height", {R(0)}).val, 3);
    // Starts with no cells at all, so the equal texts below show that a copy takes over the size
    // along with the values.
    Call("ds_grid_create", {R(0), R(0)});
    Call("ds_grid_copy", {R(1), R(0)});
    EXPECT_EQ(Call("ds_grid_write", {R(1)}).str, Call("ds_grid_write", {R(0)}).str);
    Call("ds_grid_clear", {R(1), R(8)});
    // The region is cut to the 2 x 3 grid. Counting the cells outside as zeros would pull the mean
    // below 8.
    EXPECT_EQ(Call("ds_grid_get_mean", {R(1), R(0), R(0), R(9), R(9)}).val, 8);
    EXPECT_EQ(LastError(), "");
}

TEST_F(DataStructuresBuiltinsTest, ImpossibleGridSizesAreRefused)
{
    // The pairs cover a plain negative, -0.6 rounding to -1, two acceptable sides with far too
    // many cells together, and a side beyond integer range.
    for (const auto& size : std::vector<std::pair<double, double>>{{-1, 3}, {3, -0.6}, {1e6, 1e6}, {1e300, 1}}) {
        ClearError();
        RValue result = Call("ds_grid_create", {R(size.first), R(size.second)});
        // Failure is -1 here and not 0, since 0 is a valid handle.
        EXPECT_EQ(result.val, -1) << size.first << " x " << size.second;
        EXPECT_EQ(LastError(), kDsErrorGridSize);
    }
    EXPECT_EQ(Call("ds_grid_create", {R(2), R(2)}).val, 0);  // nothing was stored before
    ClearError();
    Call("ds_grid_resize", {R(0), R(-2), R(2)});
    EXPECT_EQ(LastError(), kDsErrorGridSize);
    // A refused resize leaves the grid at its old size.
    EXPECT_EQ(Call("ds_grid_width", {R(0)}).val, 2);
}

TEST_F(DataStructuresBuiltinsTest, ShufflesDrawFromTheSharedSource)
{
    Call("ds_list_create");
    for (int i = 0; i < 4; ++i)
        Call("ds_list_add", {R(0), R(i)});
    // Seeded right before the shuffle, so the final seed depends on nothing but the shuffle's own
    // draws.
    Random_SetSeed(99);
    Call("ds_list_shuffle", {R(0)});
    // Two draws for each of the 8 x 4 swaps.
    EXPECT_EQ(static_cast<uint32_t>(Random_GetSeed()), [] {
        uint32_t s = 99;
        // Steps the generator 8 * 4 * 2 = 64 times. One draw more or less would end on a different
        // seed, so the check counts the draws without looking at the resulting order.
        for (int i = 0; i < 64; ++i)
            s = s * 134775813u + 1u;
        return s;
    }());
}

}  // namespace
}  // namespace bvtest
