#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builtins/FunctionCatalogue.h"
#include "builtins/Placeholder.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

using RegistrationTest = BuiltinsTest;

int32_t IdOf(const std::string& name)
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Resolve(name, id)) << name;
    return id;
}

TEST_F(RegistrationTest, EveryIdHoldsItsCataloguedNameAndCount)
{
    ASSERT_EQ(static_cast<int32_t>(FunctionTable.size()), kBuiltinCount);
    ASSERT_EQ(kBuiltinCount, kFunctionCatalogueCount);
    std::set<std::string> names;
    for (int32_t id = 0; id < kBuiltinCount; ++id) {
        const RFunction& f = FunctionTable[static_cast<size_t>(id)];
        EXPECT_EQ(f.f_name, kFunctionCatalogue[id].name) << "id " << id;
        EXPECT_EQ(f.f_argnumb, kFunctionCatalogue[id].argnumb) << f.f_name;
        EXPECT_NE(f.f_routine, nullptr) << f.f_name;
        EXPECT_TRUE(names.insert(f.f_name).second) << "twice: " << f.f_name;
    }
}

void Registration_Nothing(CInstance*, CInstance*, int32_t, RValue*, RValue&) {}

TEST_F(RegistrationTest, EveryAreaPlacesEachHandlerAtTheOneIdItNames)
{
    Builtins_RegisterAll();
    EXPECT_TRUE(Builtins_RegisteredWhole());
    // A handler outside its area's range, or two for one id, make the area's registration
    // fail, while the range is still filled so that no later id moves.
    const RBuiltinHandler outside[] = {{BI::draw_text, Registration_Nothing}};
    const RBuiltinHandler twice[] = {{BI::is_real, Registration_Nothing}, {BI::is_real, Registration_Nothing}};
    const RBuiltinHandler fits[] = {{BI::is_real, Registration_Nothing}};
    for (RHandlerGroup group : {RHandlerGroup(outside), RHandlerGroup(twice)}) {
        Function_ResetTable();
        while (FunctionTable.size() < size_t(kMathsFirstId))
            Placeholder_RegisterNext();
        EXPECT_FALSE(Builtins_RegisterArea(kMathsFirstId, kMovementFirstId, {group}));
        EXPECT_EQ(static_cast<int32_t>(FunctionTable.size()), kMovementFirstId);
    }
    Function_ResetTable();
    while (FunctionTable.size() < size_t(kMathsFirstId))
        Placeholder_RegisterNext();
    EXPECT_TRUE(Builtins_RegisterArea(kMathsFirstId, kMovementFirstId, {fits}));
    EXPECT_EQ(FunctionTable[size_t(kMathsFirstId)].f_name, "is_real");
    EXPECT_EQ(FunctionTable[size_t(kMathsFirstId)].f_routine, Registration_Nothing);
    Builtins_RegisterAll();
}

TEST_F(RegistrationTest, AreasStartAndEndAtTheirFixedIds)
{
    struct RAnchor {
        int32_t id;
        const char* name;
    };
    const RAnchor anchors[] = {
        {0, "display_get_width"},          {kTextDrawingFirstId, "draw_set_font"},
        {kTextDrawingEndId - 1, "draw_text_ext_transformed_color"},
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
        const std::string& name = FunctionTable.at(static_cast<size_t>(a.id)).f_name;
        if (a.name) {
            EXPECT_EQ(name, a.name) << "id " << a.id;
        }
        EXPECT_EQ(IdOf(name), a.id) << name;
    }
    // The areas that hold the fixed boundaries end where the next begins.
    EXPECT_EQ(FunctionTable[343].f_name.rfind("action_", 0), 0u);
    EXPECT_EQ(FunctionTable[503].f_name.rfind("Keltrix_", 0), 0u);
    EXPECT_EQ(FunctionTable[1276].f_name.rfind("d3d_model_", 0), 0u);
}

TEST_F(RegistrationTest, ArgumentCountsOfATableOfFunctions)
{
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
    for (int32_t id = kMathsFirstId; id < kMovementFirstId; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = kTextDrawingFirstId; id < kTextDrawingEndId; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = kFileFirstId; id < kInteractionFirstId; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = kInteractionFirstId; id < kMultiplayerFirstId; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = kMiscFirstId; id < k3DFirstId; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    for (int32_t id = k3DFirstId; id < kBuiltinCount; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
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
        ClearError();
        RValue r = CallId(id, {R(5), S("x")});
        EXPECT_EQ(LastError(), "Function " + std::string(name) + " is not available in this runner.");
        EXPECT_TRUE(Value_IsReal(r));
        EXPECT_EQ(r.val, 0);
    }
}

TEST_F(RegistrationTest, NoIdIsLeftToTheStandIn)
{
    for (int32_t id = 0; id < kBuiltinCount; ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
}

TEST_F(RegistrationTest, TheStandInKeepsTheIdsAndReportsAnError)
{
    Function_ResetTable();
    while (FunctionTable.size() < size_t(kActionFirstId))
        Placeholder_RegisterNext();
    for (int32_t id : {0, kTextDrawingFirstId, kActionFirstId - 1}) {
        EXPECT_EQ(FunctionTable[size_t(id)].f_name, kFunctionCatalogue[id].name);
        EXPECT_EQ(FunctionTable[size_t(id)].f_argnumb, kFunctionCatalogue[id].argnumb);
        ASSERT_TRUE(Placeholder_Is(id)) << id;
        ClearError();
        RValue r = CallId(id, {R(5), S("x")});
        EXPECT_EQ(LastError(), Placeholder_Message());
        EXPECT_TRUE(Value_IsReal(r));
        EXPECT_EQ(r.val, 0);
    }
    EXPECT_FALSE(Placeholder_Is(kActionFirstId));
    Builtins_RegisterAll();
    EXPECT_FALSE(Placeholder_Is(0));
}

TEST_F(RegistrationTest, RegisteringAgainGivesTheSameTable)
{
    std::vector<std::string> before;
    for (const RFunction& f : FunctionTable)
        before.push_back(f.f_name);
    Builtins_RegisterAll();
    ASSERT_EQ(FunctionTable.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(FunctionTable[k].f_name, before[k]);
}

}  // namespace
}  // namespace bvtest
