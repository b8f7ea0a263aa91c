#include "runner/GameData.h"

#include <cstring>

#include "core/Application.h"
#include "core/CStream.h"
#include "core/Settings.h"
#include "core/TempFolder.h"
#include "core/Trace.h"
#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"
#include "platform/QuitRequest.h"
#include "platform/Window.h"
#include "runner/LibraryInit.h"
#include "runner/LoadWindow.h"
#include "script/Constant.h"
#include "script/ExtensionPackage.h"
#include "script/Script.h"
#include "sound/Sound.h"
#include "windows/GameInfo.h"
#include "windows/Windows.h"
#include "world/IncludedFile.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"
#include "world/World.h"

int64_t GameData_TrailerBase(const uint8_t* trailer, uint64_t fileSize)
{
    if (fileSize < kGameTrailerSize || std::memcmp(trailer, kGameTrailerMarker, sizeof kGameTrailerMarker) != 0)
        return -1;
    uint64_t base;
    std::memcpy(&base, trailer + 8, 8);
    const uint64_t end = fileSize - kGameTrailerSize;
    if (base > end || end - base < 8)
        return -1;
    return static_cast<int64_t>(base);
}

namespace {

// The library's stored name may carry folders; only its plain name is used, so the
// game data can never make us write outside the temporary folder.
std::string PlainLibraryName(const std::string& stored)
{
    std::string name = platform::Path_PlainName(stored);
    return name.empty() ? "D3DX8.dll" : name;
}

bool g_stoppedByQuit = false;

void ShowLoadError(const char* text) { Loading_NoteFailure(text); }

struct Section {
    int percent;
    const char* text;
    bool (*read)(CStream&);
};

const Section kSections[] = {
    {0, "Loading extension packages", Extension_LoadAll},
    {5, "Loading triggers", Trigger_LoadAll},
    {6, "Loading constants", Constant_LoadAll},
    {7, "Loading sounds", Sound_LoadAll},
    {10, "Loading sprites", Sprite_LoadAll},
    {23, "Loading backgrounds", Background_LoadAll},
    {30, "Loading paths", Path_LoadAll},
    {32, "Loading scripts", Script_LoadAll},
    {34, "Loading fonts", Font_LoadAll},
    {36, "Loading time lines", TimeLine_LoadAll},
    {38, "Loading objects", Object_LoadAll},
    {40, "Loading rooms", Room_LoadAll},
    {43, "Loading included files", IncludedFile_LoadAll},
    {45, "Loading help", GameInfo_Load},
    {47, "Loading library init code", LibraryInit_LoadAll},
    {49, "Loading room order", RoomOrder_Load},
};

// Unscrambles the data in place, from `base` of the stream to its trailer, and reads it.
bool ReadGameData(CStream& file, size_t base)
{
    try {
        file.DecryptWad(base, file.Size() - kGameTrailerSize);
        file.Seek(base);
        file.ReadInteger();
        file.ReadInteger();
        return Runner_ReadGameHeader(file);
    } catch (const std::exception&) {
        // Truncated or damaged data, whichever reader met it.
        ShowLoadError(kErrorCorrupted);
        return false;
    }
}

}  // namespace

void Loading_NoteFailure(const char* text)
{
    if (platform::Quit_Requested())
        g_stoppedByQuit = true;
    else
        platform::MessageBox_Show(Run_ApplicationTitle, text);
}

bool Loading_StoppedByQuit() { return g_stoppedByQuit; }

bool Runner_ReadGameHeader(CStream& s)
{
    if (s.ReadInteger() != kGameDataVersion) {
        ShowLoadError(kErrorWrongVersion);
        return false;
    }
    s.ReadInteger();
    Run_DebugMode = s.ReadBoolean();
    s.ReadInteger();
    if (!Settings_Load(Game_Settings, s)) {
        ShowLoadError(kErrorResourceData);
        return false;
    }
    Loading_ShowProgress(1, "Reading data");
    Loading_SetUpWindow(Run_DebugMode);
    std::string libraryName = s.ReadString();
    std::unique_ptr<CStream> library = s.ReadStreamC();
    // The matrix and texture helpers the library stood for are built in; its bytes are
    // still put where the game expects them.
    if (!Temp_GetDirectory().empty()) {
        std::string path = platform::Path_Join(Temp_GetDirectory(), PlainLibraryName(libraryName));
        if (!platform::File_WriteAll(path, library->Data(), library->Size())) {
            platform::File_ReportWriteFailure(path);
            ShowLoadError(kErrorD3DX);
            return false;
        }
    }
    std::unique_ptr<CStream> resources = s.ReadStreamE();
    return Runner_ReadResources(*resources);
}

bool Runner_ReadResources(CStream& s)
{
    int32_t n = s.ReadInteger();
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / 4)
        throw EStreamError("Stream read error");
    for (int32_t i = 0; i < n; ++i)
        s.ReadInteger();
    s.ReadInteger();
    Run_GameId = s.ReadInteger();
    s.Read(Run_GameGuid.data(), Run_GameGuid.size());
    for (const Section& section : kSections) {
        Loading_ShowProgress(section.percent, section.text);
        if (!section.read(s)) {
            ShowLoadError(kErrorResourceData);
            return false;
        }
    }
    return true;
}

bool Runner_LoadGameBytes(const std::vector<uint8_t>& bytes)
{
    CStream file(bytes);
    const int64_t base = file.Size() < kGameTrailerSize
                             ? -1
                             : GameData_TrailerBase(file.Data() + file.Size() - kGameTrailerSize, file.Size());
    if (base < 0) {
        ShowLoadError(kErrorNotAGame);
        return false;
    }
    return ReadGameData(file, static_cast<size_t>(base));
}

bool Runner_LoadExecutable(const std::string& path)
{
    Run_ApplicationTitle = platform::Path_StripExtension(platform::Path_FileName(path));
    // Only the trailer and the data it names are read: the program before them is
    // most of the file and none of the game.
    platform::FileReader reader;
    if (!reader.Open(path)) {
        ShowLoadError(kErrorCannotRead);
        return false;
    }
    const uint64_t size = reader.Size();
    uint8_t trailer[kGameTrailerSize] = {};
    if (size >= kGameTrailerSize && !reader.ReadAt(size - kGameTrailerSize, trailer, sizeof trailer)) {
        ShowLoadError(kErrorCannotRead);
        return false;
    }
    const int64_t base = GameData_TrailerBase(trailer, size);
    if (base < 0) {
        ShowLoadError(kErrorNotAGame);
        return false;
    }
    // The data with its trailer, as the stream reads it from a whole file.
    const uint64_t length = size - static_cast<uint64_t>(base);
    // At most the bound of a packed game, as any file read whole, trailer included.
    if (length > platform::kFileBoundGame) {
        ShowLoadError(kErrorCannotRead);
        return false;
    }
    // Read into room that is not cleared first: the read fills all of it.
    CStreamBytes bytes(static_cast<size_t>(length));
    if (!reader.ReadAt(static_cast<uint64_t>(base), bytes.data(), bytes.size())) {
        ShowLoadError(kErrorCannotRead);
        return false;
    }
    CStream file(std::move(bytes));
    return ReadGameData(file, 0);
}

void GameData_Reset()
{
    g_stoppedByQuit = false;
    Loading_CloseWindow();
    // The language, sounds and graphics forget the game's resources but keep their
    // tables; the world and the windows go back to the start of the program.
    Extension_Clear();
    Constant_ClearAll();
    Sound_ClearAll();
    Sprite_ClearAll();
    Background_ClearAll();
    Script_ClearAll();
    Font_ClearAll();
    World_ResetAll();
    Windows_ResetAll();
    LibraryInit_ClearAll();
    Settings_Defaults(Game_Settings);
}
