#include "builtins/Builtins.h"

#include "builtins/actions/ActionBuiltins.h"
#include "builtins/BuiltinsState.h"
#include "builtins/Registration.h"
#include "builtins/3d/D3DBuiltins.h"
#include "builtins/data_structures/DataStructures.h"
#include "builtins/dates/DateBuiltins.h"
#include "builtins/files/FileBuiltins.h"
#include "builtins/graphics/GraphicsBuiltins.h"
#include "builtins/images/ImageBuiltins.h"
#include "builtins/input/InputBuiltins.h"
#include "builtins/interaction/InteractionBuiltins.h"
#include "builtins/maths/MathBuiltins.h"
#include "builtins/misc/MiscBuiltins.h"
#include "builtins/movement/MovementBuiltins.h"
#include "builtins/multiplayer/MultiplayerBuiltins.h"
#include "builtins/particles/ParticleBuiltins.h"
#include "builtins/Placeholder.h"
#include "builtins/Random.h"
#include "builtins/resources/ResourceBuiltins.h"
#include "builtins/sound/SoundBuiltins.h"
#include "builtins/maths/StringBuiltins.h"
#include "builtins/text_drawing/TextLayout.h"
#include "graphics/Font.h"

namespace {

// One step of the registration: the area's first id and its registrar, or none while
// the area is not built. Whatever a step leaves short of the next step's first id is
// filled with stand-ins, so a late or partial area never moves the ids after it.
struct RAreaStep {
    int32_t first;
    bool (*registrar)();
};

// Whether the last registration placed every area's handlers at their ids.
bool g_registeredWhole = false;

constexpr RAreaStep kAreaSteps[] = {
    {kGraphicsFirstId, Builtins_RegisterGraphics},  // display, window, screen, drawing, colours, textures
    {kTextDrawingFirstId, Builtins_RegisterTextDrawing},
    {kTextDrawingEndId, Builtins_RegisterImages},  // sprites, backgrounds, tiles, surfaces
    {kActionFirstId, Builtins_RegisterActions},
    {kMathsFirstId, Builtins_RegisterMaths},
    {kMovementFirstId, Builtins_RegisterMovement},
    {kResourceFirstId, Builtins_RegisterResources},
    {kParticlesFirstId, Builtins_RegisterParticles},
    {kFileFirstId, Builtins_RegisterFiles},
    {kInteractionFirstId, Builtins_RegisterInteraction},  // splash screens, messages, high scores, menus, dialogs
    {kInputFirstId, Builtins_RegisterInput},
    {kMultiplayerFirstId, Builtins_RegisterMultiplayer},
    {kMiscFirstId, Builtins_RegisterMisc},  // events, libraries, code, variables by name, clipboard
    {kDatesFirstId, Builtins_RegisterDates},
    {kDataStructuresFirstId, Builtins_RegisterDataStructures},
    {kSoundFirstId, Builtins_RegisterSound},
    {k3DFirstId, Builtins_Register3D},
};

// chr converts through the code page of the current drawing font; a sprite font and
// the default font use the system's.
int32_t Registration_FontCodePage()
{
    int index = Text_GetFont();
    CFont* font = Font_Exists(index) ? Font_Get(index) : nullptr;
    return font && !font->IsSpriteFont() ? font->CodePage() : 0;
}

void Registration_FillTo(int32_t end)
{
    while (static_cast<int32_t>(FunctionTable.size()) < end)
        Placeholder_RegisterNext();
}

}  // namespace

void Builtins_RegisterAll()
{
    Function_ResetTable();
    g_registeredWhole = true;
    for (const RAreaStep& step : kAreaSteps) {
        // An area is registered at its first id, so one that is short or long shows here.
        if (static_cast<int32_t>(FunctionTable.size()) != step.first)
            g_registeredWhole = false;
        Registration_FillTo(step.first);
        if (step.registrar && !step.registrar())
            g_registeredWhole = false;
    }
    Registration_FillTo(kBuiltinCount);
    Strings_SetCodePageSource(Registration_FontCodePage);
}

bool Builtins_RegisteredWhole() { return g_registeredWhole; }

void Builtins_ResetAll()
{
    DS_ResetAll();
    // The files the game left open are closed, so their buffered text reaches the disk.
    Files_ResetAll();
    g_builtins = RBuiltinsState{};
}
