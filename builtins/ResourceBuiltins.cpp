#include "builtins/ResourceBuiltins.h"

#include "builtins/ImageBuiltins.h"
#include "builtins/Registration.h"
#include "builtins/ResourceGroups.h"
#include "builtins/SoundBuiltins.h"

void Builtins_RegisterResources()
{
    // The names of every kind come first: one routine answers them all.
    Builtins_RegisterAreaGroups(kResourceFirstId, kParticlesFirstId,
                                {kResourceNameGroup, kSpriteResourceGroup, kBackgroundResourceGroup, kSoundResourceGroup,
                                 kFontResourceGroup, kScriptResourceGroup, kPathResourceGroup, kTimeLineResourceGroup,
                                 kObjectResourceGroup, kRoomResourceGroup});
}
