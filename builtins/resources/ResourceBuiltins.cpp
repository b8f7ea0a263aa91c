/*
 * Registers the built-ins of the resource area: the handler groups defined file by file are
 * gathered into one list for Builtins_RegisterArea, and its success or failure goes back to the
 * caller unchanged.
 */
#include "builtins/resources/ResourceBuiltins.h"

#include "builtins/images/ImageBuiltins.h"
#include "builtins/Registration.h"
#include "builtins/resources/ResourceGroups.h"
#include "builtins/sound/SoundBuiltins.h"

bool Builtins_RegisterResources()
{
    // The names of every kind come first: one routine answers them all.
    return Builtins_RegisterArea(BuiltinArea::Resources,
                                {kResourceNameGroup, kSpriteResourceGroup, kBackgroundResourceGroup, kSoundResourceGroup,
                                 kFontResourceGroup, kScriptResourceGroup, kPathResourceGroup, kTimeLineResourceGroup,
                                 kObjectResourceGroup, kRoomResourceGroup});
}
