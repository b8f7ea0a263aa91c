#include "runner/Preparation.h"

#include <string>

#include "core/Application.h"
#include "core/Settings.h"
#include "core/Trace.h"
#include "graphics/Background.h"
#include "graphics/Device.h"
#include "graphics/Font.h"
#include "graphics/GameWindow.h"
#include "graphics/ImageTexture.h"
#include "graphics/Sprite.h"
#include "graphics/TBitmap32.h"
#include "graphics/Texture.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "runner/GameData.h"
#include "runner/LoadWindow.h"
#include "script/Constant.h"
#include "script/ExtensionPackage.h"
#include "script/Script.h"
#include "sound/Sound.h"
#include "sound/SoundEngine.h"
#include "world/EventState.h"
#include "world/IncludedFile.h"
#include "world/InputEvents.h"
#include "world/Object.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

namespace {

struct RPreparationStep {
    int percent;
    const char* text;
    bool (*run)();
    const char* failure;
};

// The engine starts only for a game that has sounds; the others start it when game code
// first needs it.
bool Prepare_Sounds()
{
    Sound_Init(Sound_CountExisting());
    return Sound_PrepareAll();
}

bool Prepare_Objects()
{
    bool ok = Object_CompileAll();
    EventState_Reset();
    return ok;
}

bool Prepare_TimeLines()
{
    bool ok = TimeLine_CompileAll();
    EventState_Reset();
    return ok;
}

constexpr RPreparationStep kSteps[] = {
    {50, "Extracting included files", IncludedFile_ExportAll, kPrepareIncludedFilesFailed},
    // The misspelling is the text players have always seen.
    {55, "Preparing extension pacakges", Extension_Prepare, kPrepareExtensionsFailed},
    {60, "Preparing constants", Constant_AddGameConstants, kPrepareConstantsFailed},
    {61, "Preparing triggers", Trigger_PrepareAll, kPrepareTriggersFailed},
    {62, "Compiling scripts", Script_CompileAll, kPrepareScriptsFailed},
    {70, "Compiling time line actions", Prepare_TimeLines, kPrepareTimeLinesFailed},
    {72, "Compiling object actions", Prepare_Objects, kPrepareObjectsFailed},
    {80, "Preparing sounds", Prepare_Sounds, kPrepareSoundsFailed},
};

int ImageTexture_FromBitmap(const TBitmap32& image) { return GR_Texture_Create_From_Bitmap(&image); }

// The colour-mode check and the display mode the settings ask for; `changed` tells
// whether the display took a mode of its own for the game.
bool Graphics_SetDisplayMode(bool& changed)
{
    changed = false;
    const RGameSettings& s = Game_Settings;
    int depth = 0, width = 0, height = 0, frequency = 0;
    if (s.SetResolution) {
        static constexpr int kDepths[] = {0, 16, 32};
        static constexpr int kSizes[][2] = {{0, 0}, {320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
        static constexpr int kFrequencies[] = {0, 60, 70, 85, 100, 120};
        auto pick = [](const auto& table, int32_t index) { return index >= 0 && index < int32_t(std::size(table)) ? table[index] : table[0]; };
        depth = pick(kDepths, s.ColorDepth);
        auto size = pick(kSizes, s.Resolution);
        width = size[0];
        height = size[1];
        frequency = pick(kFrequencies, s.Frequency);
    }
    if (depth == 0) {
        int desktop = platform::Display_GetColorDepth();
        if (desktop != 16 && desktop != 32) {
            if (!platform::MessageBox_AskYesNo(Run_ApplicationTitle, kColorModeQuestion, true))
                return false;
            depth = 16;
        }
    }
    // A mode the display refuses leaves it as it was; the game plays in that mode.
    if ((depth != 0 || width != 0 || height != 0 || frequency != 0) &&
        !platform::Display_IsCurrentMode(width, height, frequency, depth)) {
        changed = platform::Display_SetMode(width, height, frequency, depth);
        if (!changed)
            Trace_Write("Init_Graphics :: the display mode could not be changed");
    }
    return true;
}

// A display mode of the game's own is only ever given to a full-screen window, so a
// game that asked for one plays full screen in it.
void Graphics_SetUpWindow(bool modeChanged)
{
    const RGameSettings& s = Game_Settings;
    // The game window is the one its owner set (Window_SetForm): the runner's main form,
    // or a test harness's own. It takes the small region at the game's scale, whatever
    // size it had (a window left from an earlier game included); the first room sets its
    // own region.
    Window_SetRegionSize(8, 8, true);
    Window_SetRegionScale(s.Scale / 100.0, true);
    Window_SetSizeable(s.Sizeable);
    Window_SetStayOnTop(s.StayOnTop);
    Window_SetColor(s.WindowColor);
    Window_SetShowBorder(!s.NoBorder);
    Window_SetShowIcons(!s.NoButtons);
    Window_SetFullScreen(s.FullScreen || modeChanged);
}

}  // namespace

bool Init_Graphics()
{
    bool modeChanged = false;
    if (!Graphics_SetDisplayMode(modeChanged))
        return false;
    Graphics_SetUpWindow(modeChanged);
    Trace_Write("Init_Graphics :: GR_D3D_Init");
    platform::Window* form = Window_GetForm();
    if (!form || !GR_D3D_Init(*form, 640, 480, Game_Settings.VSync))
        return false;
    GR_D3D_Set_Interpolation(Game_Settings.Interpolate);
    ImageTexture_SetMaker({ImageTexture_FromBitmap, GR_Texture_Free});
    Trace_Write("Init_Graphics :: Background_InitTextures");
    Background_InitTextures();
    Trace_Write("Init_Graphics :: Sprite_InitTextures");
    Sprite_InitTextures();
    Trace_Write("Init_Graphics :: Background_FontTextures");
    Font_InitTextures();
    Trace_Write("Init_Graphics :: GR_D3D_Start_Frame");
    GR_D3D_Start_Frame();
    Trace_Write("Init_Graphics :: Finished");
    return true;
}

bool Runner_PrepareCode()
{
    for (const RPreparationStep& step : kSteps) {
        Loading_ShowProgress(step.percent, step.text);
        if (!step.run()) {
            // The box waits for the player without drawing anything else: the loading
            // window would keep whatever the error window left on it until then.
            Loading_CloseWindow();
            Loading_NoteFailure(step.failure);
            return false;
        }
    }
    return true;
}

bool Runner_PrepareGame()
{
    platform::Process_SetPriority(Game_Settings.Priority);
    if (!Runner_PrepareCode())
        return false;
    Loading_ShowProgress(90, "Preparing graphics");
    if (!Init_Graphics()) {
        Sound_Shutdown();
        return false;
    }
    IO_Init();
    Loading_ShowProgress(100, "Ready");
    Loading_CloseWindow();
    return true;
}
