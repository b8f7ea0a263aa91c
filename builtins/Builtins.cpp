#include "builtins/Builtins.h"

#include <iterator>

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

// One step of the registration: an area and its registrar. Every area of the catalogue has
// its step, in the catalogue's order of areas.
struct RAreaStep {
    BuiltinArea area;
    bool (*registrar)();
};

// Whether the last registration placed every area's handlers at their ids.
bool g_registeredWhole = false;

constexpr RAreaStep kAreaSteps[] = {
    {BuiltinArea::Graphics, Builtins_RegisterGraphics},  // display, window, screen, drawing, colours, textures
    {BuiltinArea::TextDrawing, Builtins_RegisterTextDrawing},
    {BuiltinArea::Images, Builtins_RegisterImages},  // sprites, backgrounds, tiles, surfaces
    {BuiltinArea::Actions, Builtins_RegisterActions},
    {BuiltinArea::Maths, Builtins_RegisterMaths},
    {BuiltinArea::Movement, Builtins_RegisterMovement},
    {BuiltinArea::Resources, Builtins_RegisterResources},
    {BuiltinArea::Particles, Builtins_RegisterParticles},
    {BuiltinArea::Files, Builtins_RegisterFiles},
    {BuiltinArea::Interaction, Builtins_RegisterInteraction},  // splash screens, messages, high scores, menus, dialogs
    {BuiltinArea::Input, Builtins_RegisterInput},
    {BuiltinArea::Multiplayer, Builtins_RegisterMultiplayer},
    {BuiltinArea::Misc, Builtins_RegisterMisc},  // events, libraries, code, variables by name, clipboard
    {BuiltinArea::Dates, Builtins_RegisterDates},
    {BuiltinArea::DataStructures, Builtins_RegisterDataStructures},
    {BuiltinArea::Sound, Builtins_RegisterSound},
    {BuiltinArea::D3D, Builtins_Register3D},
};

constexpr bool EveryAreaHasItsStep()
{
    if (std::size(kAreaSteps) != size_t(kBuiltinAreaCount))
        return false;
    for (size_t k = 0; k < std::size(kAreaSteps); ++k)
        if (kAreaSteps[k].area != static_cast<BuiltinArea>(k))
            return false;
    return true;
}
static_assert(EveryAreaHasItsStep(), "every area of the catalogue has its registrar, in the catalogue's order");

// chr converts through the code page of the current drawing font; a sprite font and
// the default font use the system's.
int32_t Registration_FontCodePage()
{
    int index = Text_GetFont();
    CFont* font = Font_Exists(index) ? Font_Get(index) : nullptr;
    return font && !font->IsSpriteFont() ? font->CodePage() : 0;
}

}  // namespace

void Builtins_RegisterAll()
{
    Function_ResetTable();
    Registration_ClearFaults();
    // Every id first under its catalogue name with the stand-in; the areas put their
    // handlers in place.
    while (static_cast<int32_t>(FunctionTable.size()) < kBuiltinCount)
        Placeholder_RegisterNext();
    g_registeredWhole = true;
    for (const RAreaStep& step : kAreaSteps)
        if (!step.registrar())
            g_registeredWhole = false;
    // A catalogue line without its handler would answer as a stand-in.
    for (int32_t id = 0; id < kBuiltinCount; ++id) {
        if (Placeholder_Is(id)) {
            Registration_AddFault(Registration_NameOf(kFunctionCatalogue, id) + " has no handler in " +
                                  Registration_FolderOf(BuiltinArea_Of(id)) + ".");
            g_registeredWhole = false;
        }
    }
    if (!Registration_Faults().empty())
        g_registeredWhole = false;
    Strings_SetCodePageSource(Registration_FontCodePage);
}

bool Builtins_RegisteredWhole() { return g_registeredWhole; }

std::string Builtins_RegistrationFaults()
{
    if (g_registeredWhole)
        return {};
    return Registration_Faults().empty() ? std::string("An area's registrar failed.\n") : Registration_Faults();
}

std::string Builtins_RefusalText(const std::string& faults)
{
    return "This runner cannot start: its built-in functions are not registered whole "
           "(builtins/FunctionCatalogue.inc and the areas' tables).\n" +
           faults;
}

void Builtins_ResetAll()
{
    DS_ResetAll();
    // The files the game left open are closed, so their buffered text reaches the disk.
    Files_ResetAll();
    g_builtins = RBuiltinsState{};
}
