#include "builtins/ResourceBuiltins.h"

#include "builtins/ImageBuiltins.h"
#include "builtins/Registration.h"
#include "builtins/SoundBuiltins.h"

void Builtins_RegisterResources()
{
    Builtins_RegisterAreaGroups(kResourceFirstId, kParticlesFirstId,
                                {kSpriteResourceGroup, kBackgroundResourceGroup, kSoundResourceGroup, kFontResourceGroup});
}
