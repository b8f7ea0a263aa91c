#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "builtins/FunctionCatalogue.h"
#include "builtins/Placeholder.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

using RegistrationTest = BuiltinsTest;

// Uses EXPECT because a gtest ASSERT can only stand in a function returning void. After a failed
// lookup the caller therefore goes on with -1, and a table access with it would be out of range.
int32_t IdOf(const std::string& name)
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Resolve(name, id)) << name;
    return id;
}

TEST_F(RegistrationTest, EveryIdHoldsItsCataloguedNameAndCount)
{
    // Both sizes are asserted first, since the loop indexes the table and the catalogue with the
    // same id.
    ASSERT_EQ(static_cast<int32_t>(FunctionTable.size()), kBuiltinCount);
    ASSERT_EQ(kBuiltinCount, kFunctionCatalogueCount);
    std::set<std::string> names;
    for (int32_t id = 0; id < kBuiltinCount; ++id) {
        const RFunction& f = FunctionTable[static_cast<size_t>(id)];
        EXPECT_EQ(f.f_name, kFunctionCatalogue[id].name) << "id " << id;
        EXPECT_EQ(f.f_argnumb, kFunctionCatalogue[id].argnumb) << f.f_name;
        EXPECT_NE(f.f_routine, nullptr) << f.f_name;
        // insert gives second = false when the name is already in the set, which catches one name
        // placed at two ids.
        EXPECT_TRUE(names.insert(f.f_name).second) << "twice: " << f.f_name;
    }
}

// Serves as a recognisable address in handler tables; the tests compare the pointer and do not
// rely on any result from it.
void Registration_Nothing(CInstance*, CInstance*, int32_t, RValue*, RValue&) {}

TEST_F(RegistrationTest, EveryAreaPlacesEachHandlerAtTheOneIdItNames)
{
    Builtins_RegisterAll();
    EXPECT_TRUE(Builtins_RegisteredWhole());
    EXPECT_EQ(Builtins_RegistrationFaults(), "");
    // A handler outside its area's ranges, or two for one id, make the area's registration
    // fail and say which, while every id keeps its place.
    const RBuiltinHandler outside[] = {{BI::draw_text, Registration_Nothing}};
    // The same id twice within one table. Both handlers are identical, so it is the repeated id
    // that counts as the fault, not a difference between routines.
    const RBuiltinHandler twice[] = {{BI::is_real, Registration_Nothing}, {BI::is_real, Registration_Nothing}};
    const RBuiltinHandler fits[] = {{BI::is_real, Registration_Nothing}};
    const int32_t drawText = int32_t(BI::draw_text), isReal = int32_t(BI::is_real);
    // The fault texts are compared in full, with the ids taken from the enum so that they follow
    // the catalogue.
    const std::string outsideFault = "draw_text (id " + std::to_string(drawText) +
                                     ") has its handler in builtins/maths/, but its catalogue line lies in the range of "
                                     "builtins/text_drawing/: a new built-in goes at the catalogue's end, after a line "
                                     "BV_AREA_MORE(Maths).\n";
    const std::string twiceFault = "is_real (id " + std::to_string(isReal) + ") has two handlers in builtins/maths/.\n";
    const struct {
        RHandlerGroup group;
        std::string fault;
    } wrong[] = {{outside, outsideFault}, {twice, twiceFault}};
    for (const auto& w : wrong) {
        // Table and faults are emptied for each case; otherwise the text of the case before would
        // still stand in Registration_Faults.
        Function_ResetTable();
        Registration_ClearFaults();
        EXPECT_FALSE(Builtins_RegisterArea(BuiltinArea::Maths, {w.group}));
        EXPECT_EQ(Registration_Faults(), w.fault);
        // A refused registration still fills the table to its full length, so the ids after the
        // area do not shift.
        EXPECT_EQ(static_cast<int32_t>(FunctionTable.size()), kBuiltinCount);
        EXPECT_TRUE(Placeholder_Is(drawText));
    }
    Function_ResetTable();
    Registration_ClearFaults();
    // The same area with one fitting handler, to show that it was the wrong entries and not the
    // short table that made the cases above fail.
    EXPECT_TRUE(Builtins_RegisterArea(BuiltinArea::Maths, {fits}));
    EXPECT_EQ(Registration_Faults(), "");
    EXPECT_EQ(FunctionTable[size_t(isReal)].f_name, "is_real");
    EXPECT_EQ(FunctionTable[size_t(isReal)].f_routine, Registration_Nothing);
    // Puts the real handlers back in the global table, which at this point holds a do-nothing
    // routine for is_real.
    Builtins_RegisterAll();
}

// The catalogue with one line appended, as a new built-in of the files area is written:
// first at the end as it stands, then after a line that gives the area a range there.
#define BV_AREA(area, folder) {true, BuiltinArea::area},
// Both area macros give the same kind of entry: true marks a line that opens a range for the named
// area.
#define BV_AREA_MORE(area) {true, BuiltinArea::area},
// A built-in line carries only the false mark. Its name and count are dropped, since the ranges
// depend just on how many such lines follow each area line.
#define BV_BUILTIN(name, argnumb) {false, BuiltinArea{}},
// The include expands to one array entry per catalogue line through the macros above, so these
// must be defined before it and undefined after the second array. The extra line gets the id
// kFunctionCatalogueCount, one past the last real id.
constexpr RCatalogueLine kAppendedAtTheEnd[] = {
#include "builtins/FunctionCatalogue.inc"
    BV_BUILTIN(file_text_appended, 1)
};
constexpr RCatalogueLine kAppendedInItsRange[] = {
#include "builtins/FunctionCatalogue.inc"
    BV_AREA_MORE(Files)
    BV_BUILTIN(file_text_appended, 1)
};
#undef BV_BUILTIN
#undef BV_AREA_MORE
#undef BV_AREA

TEST_F(RegistrationTest, ANewBuiltinFitsOnlyInARangeOfItsOwnAreaAndTheRefusalSaysWhy)
{
    // Works on a copy of the catalogue, so the appended name exists for this test alone.
    std::vector<RFunctionName> names(kFunctionCatalogue, kFunctionCatalogue + kFunctionCatalogueCount);
    names.push_back({"file_text_appended", 1});
    // The enum has no name for the appended id, hence the cast from the count.
    const RBuiltinHandler appended[] = {{static_cast<BI>(kFunctionCatalogueCount), Registration_Nothing}};

    // Appended alone, the line lies in the last area's range: the files area's handler for
    // it does not fit, so the registration is not whole and the runner says why.
    static_assert(Catalogue_RangesWellFormed(kAppendedAtTheEnd));
    // The number of ranges is worked out first because it is a template argument and sets the size
    // of the result; the second pass then fills the ranges in.
    constexpr auto alone = Catalogue_Ranges<Catalogue_RangeCount(kAppendedAtTheEnd)>(kAppendedAtTheEnd);
    EXPECT_EQ(alone.back().area, BuiltinArea::D3D);
    // The end is exclusive, so one more line in the last range moves it from the count to the
    // count + 1.
    EXPECT_EQ(alone.back().end, kFunctionCatalogueCount + 1);
    // Names and ranges are passed in, which lets the check run against the altered catalogue
    // instead of the built one.
    const std::string fault = Registration_CheckArea(names, alone, BuiltinArea::Files, {appended});
    const std::string id = std::to_string(kFunctionCatalogueCount);
    EXPECT_EQ(fault, "file_text_appended (id " + id +
                         ") has its handler in builtins/files/, but its catalogue line lies in the range of "
                         "builtins/3d/: a new built-in goes at the catalogue's end, after a line BV_AREA_MORE(Files).\n");
    // The text shown at a refused start is a fixed heading followed by the fault lines unchanged.
    EXPECT_EQ(Builtins_RefusalText(fault),
              "This runner cannot start: its built-in functions are not registered whole "
              "(builtins/FunctionCatalogue.inc and the areas' tables).\n" + fault);

    // After BV_AREA_MORE(Files) the files area owns a range at the end, and its handler fits.
    static_assert(Catalogue_RangesWellFormed(kAppendedInItsRange));
    constexpr auto more = Catalogue_Ranges<Catalogue_RangeCount(kAppendedInItsRange)>(kAppendedInItsRange);
    // Asserted before the entry at size() - 2 is read below. BV_AREA_MORE adds exactly one range,
    // even though Files already has one earlier on.
    ASSERT_EQ(more.size(), kBuiltinRanges.size() + 1);
    EXPECT_EQ(more.back().area, BuiltinArea::Files);
    EXPECT_EQ(more.back().first, kFunctionCatalogueCount);
    // The new range holds a single id: it starts at the count and ends one past it.
    EXPECT_EQ(more.back().end, kFunctionCatalogueCount + 1);
    EXPECT_EQ(Registration_CheckArea(names, more, BuiltinArea::Files, {appended}), "");
    // The 3-D area's range ends where it did.
    EXPECT_EQ(more[more.size() - 2].area, BuiltinArea::D3D);
    EXPECT_EQ(more[more.size() - 2].end, kFunctionCatalogueCount);
}

TEST_F(RegistrationTest, TheCatalogueGivesEveryAreaItsRange)
{
    // Every area has a range, in the catalogue's order of areas, and the ranges cover the
    // catalogue without a gap.
    ASSERT_EQ(kBuiltinRanges.front().first, 0);
    ASSERT_EQ(kBuiltinRanges.back().end, kBuiltinCount);
    // Ends are exclusive, so two ranges meet without gap or overlap exactly when one starts at the
    // end of the other.
    for (size_t k = 1; k < kBuiltinRanges.size(); ++k)
        EXPECT_EQ(kBuiltinRanges[k].first, kBuiltinRanges[k - 1].end) << k;
    for (int32_t a = 0; a < kBuiltinAreaCount; ++a) {
        const auto area = static_cast<BuiltinArea>(a);
        EXPECT_GT(BuiltinArea_Count(area), 0) << BuiltinArea_Name(area);
        // A round trip: the first id of an area must be found again as belonging to that area.
        EXPECT_EQ(BuiltinArea_Of(BuiltinArea_First(area)), area) << BuiltinArea_Name(area);
    }
    EXPECT_STREQ(BuiltinArea_Name(BuiltinArea::D3D), "D3D");
    EXPECT_STREQ(BuiltinArea_Folder(BuiltinArea::D3D), "3d");
    EXPECT_EQ(BuiltinArea_Of(int32_t(BI::keyboard_get_numlock)), BuiltinArea::Input);
    // The id just below the first of Input must already belong to Interaction, which pins the
    // boundary from both sides.
    EXPECT_EQ(BuiltinArea_Of(int32_t(BI::keyboard_get_numlock) - 1), BuiltinArea::Interaction);
}

TEST_F(RegistrationTest, AreasStartAndEndAtTheirFixedIds)
{
    // A null name leaves the spelling unchecked in the loop; such an id is still resolved from its
    // name and back.
    struct RAnchor {
        int32_t id;
        const char* name;
    };
    // The anchors mostly come in pairs around a boundary, such as 412 and 413. Inserting a
    // built-in in the middle of the catalogue would shift the later ids and fail here.
    const RAnchor anchors[] = {
        {0, "display_get_width"},          {BuiltinArea_First(BuiltinArea::TextDrawing), "draw_set_font"},
        {BuiltinArea_First(BuiltinArea::Images) - 1, "draw_text_ext_transformed_color"},
        {208, "surface_copy_part"},        {209, "action_path_old"},
        {343, nullptr},                    {344, "is_real"},
        {412, "lengthdir_y"},              {413, "move_random"},
        {503, nullptr},                    {504, "sprite_name"},
        {665, "part_type_create"},         {747, nullptr},
        {826, "splash_set_caption"},       {924, "mplay_init_ipx"},
        {953, nullptr},                    {1001, "clipboard_get_text"},
        {1002, "date_current_datetime"},   {1048, "date_is_today"},
        {1049, "ds_set_precision"},        {1159, "sound_play"},
        {1200, "MCI_command"},             {1201, "d3d_start"},
        {1276, nullptr},
    };
    for (const RAnchor& a : anchors) {
        // at() throws for an id beyond the table, so a table that is too short fails the test
        // instead of being read past its end.
        const std::string& name = FunctionTable.at(static_cast<size_t>(a.id)).f_name;
        if (a.name) {
            EXPECT_EQ(name, a.name) << "id " << a.id;
        }
        // Looking the name up again must lead to the same id, so an anchor's name cannot be
        // answered by another entry.
        EXPECT_EQ(IdOf(name), a.id) << name;
    }
    // The areas that hold the fixed boundaries end where the next begins.
    EXPECT_EQ(FunctionTable[343].f_name.rfind("action_", 0), 0u);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with the prefix.
    EXPECT_EQ(FunctionTable[503].f_name.rfind("Keltrix_", 0), 0u);
    EXPECT_EQ(FunctionTable[1276].f_name.rfind("d3d_model_", 0), 0u);
}

TEST_F(RegistrationTest, ArgumentCountsOfATableOfFunctions)
{
    // The count -1 stands at names that take no fixed number of arguments: min has -1, while min3
    // has 3.
    struct RCount {
        const char* name;
        int32_t argnumb;
    };
    const RCount counts[] = {
        {"min", -1},          {"max", -1},         {"median", -1},       {"choose", -1},
        {"mean", -1},         {"min3", 3},         {"string_format", 3}, {"random_get_seed", 0},
        {"lengthdir_x", 2},   {"point_distance_3d", 6}, {"draw_text", 3},  {"instance_create", 3},
        {"ds_grid_create", 2}, {"date_create_datetime", 6}, {"d3d_start", 0}, {"sound_play", 1},
        {"script_execute", -1}, {"external_call", -1}, {"action_move", 2}, {"mp_grid_path", 7},
    };
    for (const RCount& c : counts)
        EXPECT_EQ(Function_ArgCount(IdOf(c.name)), c.argnumb) << c.name;
}

TEST_F(RegistrationTest, BuiltAreasHaveTheirOwnHandlers)
{
    // Each loop runs from the first id of one area to the first id of a later one, so an area
    // lying between the two is covered as well.
    for (int32_t id = BuiltinArea_First(BuiltinArea::Maths); id < BuiltinArea_First(BuiltinArea::Movement); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = BuiltinArea_First(BuiltinArea::TextDrawing); id < BuiltinArea_First(BuiltinArea::Images); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = BuiltinArea_First(BuiltinArea::Files); id < BuiltinArea_First(BuiltinArea::Interaction); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = BuiltinArea_First(BuiltinArea::Interaction); id < BuiltinArea_First(BuiltinArea::Multiplayer); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = BuiltinArea_First(BuiltinArea::Misc); id < BuiltinArea_First(BuiltinArea::D3D); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = BuiltinArea_First(BuiltinArea::D3D); id < kBuiltinCount; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    // Sound is tried by sample names, not by its whole range.
    for (const char* built : {"sound_play", "sound_3d_set_sound_cone", "sound_name", "sound_delete", "cd_play",
                              "sound_effect_reverb", "MCI_command"})
        EXPECT_FALSE(Placeholder_Is(IdOf(built))) << built;
}

TEST_F(RegistrationTest, AStandInReportsThatItsFunctionIsMissing)
{
    for (const char* name : {"d3d_start", "execute_string", "event_perform", "display_get_width"}) {
        int32_t id = IdOf(name);
        if (!Placeholder_Is(id))
            continue;
        // The error is cleared for each name so that the text read below comes from this call.
        ClearError();
        RValue r = CallId(id, {R(5), S("x")});
        EXPECT_EQ(LastError(), "Function " + std::string(name) + " is not available in this runner.");
        EXPECT_TRUE(Value_IsReal(r));
        EXPECT_EQ(r.val, 0);
    }
}

// Covers the full id range without regard to areas, so it also catches an area that the test by
// ranges leaves out.
TEST_F(RegistrationTest, NoIdIsLeftToTheStandIn)
{
    for (int32_t id = 0; id < kBuiltinCount; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
}

TEST_F(RegistrationTest, TheStandInKeepsTheIdsAndReportsAnError)
{
    Function_ResetTable();
    while (FunctionTable.size() < size_t(BuiltinArea_First(BuiltinArea::Actions)))
        Placeholder_RegisterNext();
    // The first id, one at the start of a later area and the last one placed: a shift by one
    // anywhere before them would show in the names.
    for (int32_t id : {0, BuiltinArea_First(BuiltinArea::TextDrawing), BuiltinArea_First(BuiltinArea::Actions) - 1}) {
        EXPECT_EQ(FunctionTable[size_t(id)].f_name, kFunctionCatalogue[id].name);
        EXPECT_EQ(FunctionTable[size_t(id)].f_argnumb, kFunctionCatalogue[id].argnumb);
        // Must hold before the call below, which would otherwise run a real handler with arguments
        // it was not meant for.
        ASSERT_TRUE(Placeholder_Is(id)) << id;
        ClearError();
        RValue r = CallId(id, {R(5), S("x")});
        EXPECT_EQ(LastError(), Placeholder_Message());
        EXPECT_TRUE(Value_IsReal(r));
        EXPECT_EQ(r.val, 0);
    }
    // This id is one past the end of the shortened table, and asking about it must answer false.
    EXPECT_FALSE(Placeholder_Is(BuiltinArea_First(BuiltinArea::Actions)));
    Builtins_RegisterAll();
    EXPECT_FALSE(Placeholder_Is(0));
}

TEST_F(RegistrationTest, RegisteringAgainGivesTheSameTable)
{
    // The names are copied as strings because registering again rebuilds the table they are read
    // from.
    std::vector<std::string> before;
    for (const RFunction& f : FunctionTable)
        before.push_back(f.f_name);
    Builtins_RegisterAll();
    // Asserted first, since the loop indexes the new table by the old length.
    ASSERT_EQ(FunctionTable.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(FunctionTable[k].f_name, before[k]);
}

}  // namespace
}  // namespace bvtest
