// The background slots and views of the live room as built-in variables, and the
// request of a room change. The array
// index names the slot or view; anything outside 0..7 means the first one.
#include <type_traits>

#include "builtins/variables/BuiltinVariableKit.h"
#include "graphics/Background.h"
#include "world/Screen.h"
#include "world/RunCommands.h"

namespace {

template <typename S> S* Layer_Get(int32_t index);
template <> CBack* Layer_Get<CBack>(int32_t index)
{
    return Run_CurrentRoom ? &Run_CurrentRoom->r_background[static_cast<size_t>(Var_Element(index, CRoom::kSlots))]
                           : nullptr;
}
template <> CView* Layer_Get<CView>(int32_t index)
{
    return Run_CurrentRoom ? &Run_CurrentRoom->r_view[static_cast<size_t>(Var_Element(index, CRoom::kSlots))] : nullptr;
}

// One field of a slot or view: Booleans read 1 or 0, integers are rounded on the way
// in, reals are kept as given.
template <typename S, typename T, T S::*F> bool Get_Layer(CInstance*, int32_t index, RValue& v)
{
    const S* layer = Layer_Get<S>(index);
    if (!layer)
        return Var_Real(v, 0);
    if constexpr (std::is_same_v<T, bool>)
        return Var_Bool(v, layer->*F);
    else
        return Var_Real(v, layer->*F);
}
template <typename S, typename T, T S::*F> bool Set_Layer(CInstance*, int32_t index, const RValue& v)
{
    S* layer = Layer_Get<S>(index);
    if (!layer)
        return true;
    if constexpr (std::is_same_v<T, bool>)
        layer->*F = Var_ToBool(v);
    else if constexpr (std::is_same_v<T, int32_t>)
        layer->*F = Var_ToInt(v);
    else
        layer->*F = v.val;
    return true;
}

// The size of the background resource a slot shows; 0 when it shows none.
template <int (CBackground::*M)() const> bool Get_BackgroundSize(CInstance*, int32_t index, RValue& v)
{
    const CBack* slot = Layer_Get<CBack>(index);
    if (!slot || !Background_Exists(slot->index))
        return Var_Real(v, 0);
    return Var_Real(v, (Background_Get(slot->index)->*M)());
}

bool Get_ViewCurrent(CInstance*, int32_t, RValue& v) { return Var_Real(v, Screen_ViewCurrent); }

#define BACK_FIELD(name, type, field) \
    {name, Get_Layer<CBack, type, &CBack::field>, Set_Layer<CBack, type, &CBack::field>}
#define VIEW_FIELD(name, type, field) \
    {name, Get_Layer<CView, type, &CView::field>, Set_Layer<CView, type, &CView::field>}

using R = CRoom;

constexpr RBuiltinVariableDef kRoomLayers[] = {
    {"background_color", Get_RoomInt<&R::r_color>, Set_RoomInt<&R::r_color>},
    {"background_showcolor", Get_RoomBool<&R::r_showcolor>, Set_RoomBool<&R::r_showcolor>},
    BACK_FIELD("background_visible", bool, visible),
    BACK_FIELD("background_foreground", bool, foreground),
    BACK_FIELD("background_index", int32_t, index),
    BACK_FIELD("background_x", double, x),
    BACK_FIELD("background_y", double, y),
    {"background_width", Get_BackgroundSize<&CBackground::Width>, nullptr},
    {"background_height", Get_BackgroundSize<&CBackground::Height>, nullptr},
    BACK_FIELD("background_htiled", bool, htiled),
    BACK_FIELD("background_vtiled", bool, vtiled),
    BACK_FIELD("background_xscale", double, xscale),
    BACK_FIELD("background_yscale", double, yscale),
    BACK_FIELD("background_hspeed", double, hspeed),
    BACK_FIELD("background_vspeed", double, vspeed),
    BACK_FIELD("background_blend", int32_t, blend),
    BACK_FIELD("background_alpha", double, alpha),
    {"view_enabled", Get_RoomBool<&R::r_enableviews>, Set_RoomBool<&R::r_enableviews>},
    {"view_current", Get_ViewCurrent, nullptr},
    VIEW_FIELD("view_visible", bool, visible),
    VIEW_FIELD("view_xview", int32_t, xview),
    VIEW_FIELD("view_yview", int32_t, yview),
    VIEW_FIELD("view_wview", int32_t, wview),
    VIEW_FIELD("view_hview", int32_t, hview),
    VIEW_FIELD("view_xport", int32_t, xport),
    VIEW_FIELD("view_yport", int32_t, yport),
    VIEW_FIELD("view_wport", int32_t, wport),
    VIEW_FIELD("view_hport", int32_t, hport),
    VIEW_FIELD("view_angle", double, angle),
    VIEW_FIELD("view_hborder", int32_t, hborder),
    VIEW_FIELD("view_vborder", int32_t, vborder),
    VIEW_FIELD("view_hspeed", int32_t, hspeed),
    VIEW_FIELD("view_vspeed", int32_t, vspeed),
    VIEW_FIELD("view_object", int32_t, index),
};

#undef BACK_FIELD
#undef VIEW_FIELD

}  // namespace

// The room is left between steps; until then `room` still reads the old one.
bool BuiltinVariable_SetRoom(CInstance*, int32_t, const RValue& v)
{
    Room_Goto(Var_ToInt(v), Run_TransitionKind);
    return true;
}

void BuiltinVariable_RegisterRoomLayers() { BuiltinVariable_RegisterGroup(kRoomLayers); }
