// The instance and sprite actions: creating instances (plain, moving, of a random one of
// four objects), changing and destroying them, and the sprite and image settings.
#include <vector>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "builtins/Random.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

BUILTIN_ROUTINE(Action_CreateObject)
{
    // The position goes through Act_X and Act_Y, so it is taken from the calling instance while
    // the relative flag is on.
    Instance_Create(Arg_Int(a[0]), Act_X(self, a[1].val), Act_Y(self, a[2].val));
}

// The motion is set before the create event, which may change it again.
BUILTIN_ROUTINE(Action_CreateObjectMotion)
{
    const int32_t object = Arg_Int(a[0]);
    // Checked before anything is added to the room, so a bad index leaves only a report.
    if (!Object_Exists(object)) {
        Builtin_Report("Creating instance for non-existing object: " + std::to_string(object));
        return;
    }
    if (!Run_CurrentRoom)
        return;
    CInstance* instance = Run_CurrentRoom->AddInstance(Act_X(self, a[1].val), Act_Y(self, a[2].val), object);
    instance->ChangeSpeed(a[3].val);
    instance->ChangeDirection(a[4].val);
    // AddInstance is used instead of Instance_Create so that speed and direction can be set first;
    // the create event must then be run by hand. The new instance is both self and other in it.
    Event_PerformInstance(instance, instance, kEventCreate, 0);
}

BUILTIN_ROUTINE(Action_CreateObjectRandom)
{
    bool any = false;
    for (int k = 0; k < 4; ++k)
        any = any || Object_Exists(Arg_Int(a[k]));
    // Without this exit the loop below would never end when none of the four objects exists.
    if (!any)
        return;
    int32_t k = 0;
    // Draws slots until one names an existing object. An object listed twice gets two chances:
    // with 5, 5, 7 and a missing one, 5 comes up about two times in three.
    do
        k = Random_Below(4);
    while (!Object_Exists(Arg_Int(a[k])));
    Instance_Create(Arg_Int(a[k]), Act_X(self, a[4].val), Act_Y(self, a[5].val));
}

BUILTIN_ROUTINE(Action_ChangeObject)
{
    // The argument is already an integer, so the test is true from 1 upwards and false for 0 and
    // negatives.
    if (self)
        Instance_Change(self, Arg_Int(a[0]), Arg_Int(a[1]) > 0.5);
}

BUILTIN_ROUTINE(Action_KillObject)
{
    if (self)
        Instance_Destroy(self);
}

BUILTIN_ROUTINE(Action_KillPosition)
{
    Position_Destroy(Act_X(self, a[0].val), Act_Y(self, a[1].val));
}

BUILTIN_ROUTINE(Action_SpriteSet)
{
    if (!self)
        return;
    Instance_SetSprite(self, Arg_Int(a[0]));
    // A negative image number keeps the current image, while 0 picks the first. The speed below is
    // set in either case.
    if (a[1].val >= 0)
        self->i_imageindex = a[1].val;
    self->i_imagespeed = a[2].val;
}

// Mirror 1 flips horizontally, 2 vertically, 3 both.
BUILTIN_ROUTINE(Action_SpriteTransform)
{
    if (!self)
        return;
    self->ChangeImageScaleX(a[0].val);
    self->ChangeImageScaleY(a[1].val);
    self->ChangeImageAngle(a[2].val);
    // Mirroring negates the scale just stored, so it must come after the scales are set: scales 2
    // and 3 with mirror 3 end as -2 and -3. The match is exact, so a value such as 1.5 flips
    // nothing.
    const double mirror = a[3].val;
    if (mirror == 1 || mirror == 3)
        self->ChangeImageScaleX(-self->i_imagescalex);
    if (mirror == 2 || mirror == 3)
        self->ChangeImageScaleY(-self->i_imagescaley);
}

BUILTIN_ROUTINE(Action_SpriteColor)
{
    if (!self)
        return;
    // A negative colour wraps to a large unsigned value here, and the alpha is stored without
    // clamping.
    self->i_imageblend = static_cast<uint32_t>(Arg_Int(a[0]));
    self->i_imagealpha = a[1].val;
}

BUILTIN_ROUTINE(Action_SetSprite)
{
    if (!self)
        return;
    Instance_SetSprite(self, Arg_Int(a[0]));
    // One factor serves both axes; zero or less leaves the present scales alone.
    if (a[1].val > 0) {
        self->ChangeImageScaleX(a[1].val);
        self->ChangeImageScaleY(a[1].val);
    }
}

}  // namespace

const RBuiltinHandler kActionInstanceHandlers[] = {
    {BI::action_create_object, Action_CreateObject},
    {BI::action_create_object_motion, Action_CreateObjectMotion},
    {BI::action_create_object_random, Action_CreateObjectRandom},
    {BI::action_change_object, Action_ChangeObject},
    {BI::action_kill_object, Action_KillObject},
    {BI::action_kill_position, Action_KillPosition},
    {BI::action_sprite_set, Action_SpriteSet},
    {BI::action_sprite_transform, Action_SpriteTransform},
    {BI::action_sprite_color, Action_SpriteColor},
    {BI::action_set_sprite, Action_SetSprite},
};
// Taken from the array itself, so new entries are counted without further edits.
const int32_t kActionInstanceHandlerCount = sizeof(kActionInstanceHandlers) / sizeof(kActionInstanceHandlers[0]);
