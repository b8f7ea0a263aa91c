/*
 * Wires the runner's modules together at start-up by handing each one plain function pointers or
 * small structs of callbacks. Startup_InitModules resets the language first and then fills in
 * built-ins, resource finders, instance makers, world hooks and debugger controls, so a reset made
 * later has to be followed by another call. The helpers keep no state of their own; what they
 * install is held by the modules that receive it.
 */
#include "runner/Startup.h"

#include <string>
#include <string_view>

#include "builtins/variables/BuiltinVariables.h"
#include "builtins/Random.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "platform/Process.h"
#include "runner/Game.h"
#include "runner/WorldHooks.h"
#include "script/BuiltinVariable.h"
#include "script/Constant.h"
#include "script/ConstantTable.h"
#include "script/ExtensionPackage.h"
#include "script/Language.h"
#include "script/Script.h"
#include "script/Variable.h"
#include "sound/Sound.h"
#include "windows/DebugForm.h"
#include "windows/ErrorWindow.h"
#include "world/InputEvents.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

namespace {

// The resource lists look names up by std::string; the compiler hands a view.
template <int (*Find)(const std::string&)> int32_t FindByView(std::string_view name)
{
    // The copy is needed because a view converts to std::string only explicitly; the temporary
    // lives until Find returns.
    return Find(std::string(name));
}

void InstallResourceFinders()
{
    Constant_SetResourceFinder(EResourceKind::Object, FindByView<Object_Find>);
    Constant_SetResourceFinder(EResourceKind::Sprite, FindByView<Sprite_Find>);
    Constant_SetResourceFinder(EResourceKind::Background, FindByView<Background_Find>);
    Constant_SetResourceFinder(EResourceKind::Font, FindByView<Font_Find>);
    Constant_SetResourceFinder(EResourceKind::Sound, FindByView<Sound_Find>);
    Constant_SetResourceFinder(EResourceKind::Path, FindByView<Path_Find>);
    Constant_SetResourceFinder(EResourceKind::TimeLine, FindByView<TimeLine_Find>);
    Constant_SetResourceFinder(EResourceKind::Room, FindByView<Room_Find>);
    // Triggers are matched by their constant name, through a finder of their own.
    Constant_SetResourceFinder(EResourceKind::Trigger, FindByView<Trigger_FindByConstName>);
    Constant_SetResourceFinder(EResourceKind::Script, Script_Find);
    Script_InstallFinder();
}

// The debugger drives the game through the loop's own operations, and the game window
// hands it its short-cut keys in debug mode.
void InstallDebugger()
{
    RDebugControl control;
    // The lambda calls Game_Run without arguments and discards any result, while the other
    // controls are passed directly.
    control.Run = [] { Game_Run(); };
    control.Pause = Game_Pause;
    control.StepPaused = Game_StepPaused;
    control.Stop = Game_Stop;
    Debug_SetControl(control);
    RInputHost host;
    host.DebugShortcut = Debug_Shortcut;
    IO_SetHost(host);
}

// Constant texts are evaluated for a stand-in instance at (0, 0) of no object.
CInstance* Constant_MakeInstance() { return new CInstance(0, 0, 0, -1); }
// Must stay the counterpart of the plain new in Constant_MakeInstance.
void Constant_FreeInstance(CInstance* instance) { delete instance; }

}  // namespace

void Startup_InitModules()
{
    platform::Memory_SetUp();
    Language_Reset();
    Variable_Init();
    Constant_AddBuiltins();
    BuiltinVariable_RegisterRunner();
    Builtins_RegisterAll();
    InstallResourceFinders();
    // Constants and extensions get the same make and free pair, so an instance from either is
    // released by the matching delete.
    Constant_SetInstanceMaker(Constant_MakeInstance, Constant_FreeInstance);
    Extension_SetInstanceMaker(Constant_MakeInstance, Constant_FreeInstance);
    World_InstallHooks();
    ErrorWindow_Install();
    InstallDebugger();
    Random_Randomize();
}
