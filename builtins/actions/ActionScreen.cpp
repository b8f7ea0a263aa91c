// The resource, window and screen actions: sprites and backgrounds replaced from files,
// the full-screen mode, a picture of the screen, and the cursor.
#include <cctype>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "core/Settings.h"
#include "graphics/Background.h"
#include "graphics/GameWindow.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

// Whether the name's extension (from its last dot, in its last component) is `ext`,
// without regard to case.
bool HasExtension(const std::string& name, const char* ext)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find_first_of("\\/", dot) != std::string::npos)
        return false;
    const std::string found = name.substr(dot);
    const std::string wanted = ext;
    if (found.size() != wanted.size())
        return false;
    for (size_t i = 0; i < found.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(found[i])) != wanted[i])
            return false;
    return true;
}

// The real path of the file an action names, or "" after reporting why there is none.
std::string ReplacementFile(bool resourceExists, const std::string& name)
{
    if (!resourceExists) {
        Builtin_Report("Trying to replace non-existing resource.");
        return {};
    }
    std::string path = platform::Path_FromGame(name, "");
    if (path.empty() || !platform::File_Exists(path)) {
        Builtin_Report("File does not exist.");
        return {};
    }
    return path;
}

// A picture replaces the frames and keeps the sprite's origin; a sprite file brings
// its own.
BUILTIN_ROUTINE(Action_ReplaceSprite)
{
    const int32_t index = Arg_Int(a[0]);
    const std::string path = ReplacementFile(Sprite_Exists(index), a[1].str);
    if (path.empty())
        return;
    if (HasExtension(path, ".bvspr")) {
        (void)Sprite_ReplaceSprite(index, path);
        return;
    }
    const CSprite* old = Sprite_Get(index);
    (void)Sprite_Replace(index, path, Arg_Int(a[2]), true, false, old->i_xorig, old->i_yorig);
}

BUILTIN_ROUTINE(Action_ReplaceBackground)
{
    const int32_t index = Arg_Int(a[0]);
    const std::string path = ReplacementFile(Background_Exists(index), a[1].str);
    if (path.empty())
        return;
    if (HasExtension(path, ".bvbck"))
        (void)Background_ReplaceBackground(index, path);
    else
        (void)Background_Replace(index, path, false, false);
}

// 1 windowed, 2 full screen, anything else the other mode.
BUILTIN_ROUTINE(Action_Fullscreen)
{
    const int32_t mode = Arg_Int(a[0]);
    Window_SetFullScreen(mode == 1 ? false : mode == 2 ? true : !Window_GetFullScreen());
}

BUILTIN_ROUTINE(Action_Snapshot) { (void)Screen_SaveToFile(a[0].str); }

// The sprite drawn at the mouse, and the system's arrow shown or hidden.
BUILTIN_ROUTINE(Action_SetCursor)
{
    Game_CursorSprite = Arg_Int(a[0]);
    Game_Settings.ShowCursor = Arg_Flag(a[1]);
    Window_SetCursor(Game_Settings.ShowCursor ? 0 : -1);
}

}  // namespace

const RBuiltinHandler kActionScreenHandlers[] = {
    {BI::action_replace_sprite, Action_ReplaceSprite},
    {BI::action_replace_background, Action_ReplaceBackground},
    {BI::action_fullscreen, Action_Fullscreen},
    {BI::action_snapshot, Action_Snapshot},
    {BI::action_set_cursor, Action_SetCursor},
};
const int32_t kActionScreenHandlerCount = sizeof(kActionScreenHandlers) / sizeof(kActionScreenHandlers[0]);
