/*
 * Prepares the process for the fuzz targets, resets state between inputs, and builds ready-made
 * games and sounds. StartUp is what a target's initialise step calls; it ends with ResetErrors, as
 * ResetGame does, so both leave the error report in the same condition. SeedGame fills a
 * description with many kinds of resource, taking its pictures from Pattern and its sounds from
 * SeedWave and SeedMidi. SavedGameGame describes a smaller game, which StartSavedGameGame packs,
 * loads, prepares and starts. Resources refer to one another by index, so the order of the Add
 * calls matters.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

#include "core/CStream.h"
#include "graphics/Sprite.h"
#include "platform/Module.h"
#include "runner/Game.h"
#include "runner/GameData.h"
#include "runner/Preparation.h"
#include "runner/RoomChange.h"
#include "runner/Startup.h"
#include "script/ErrorReport.h"
#include "world/EventDispatch.h"
#include "world/RunState.h"
#include "world/World.h"

namespace bvfuzz {

namespace {

// A picture with a different colour in every pixel and some transparency, so that
// masks, alpha and the bitmap codec all have work to do.
platform::Image Pattern(int w, int h, uint8_t seed)
{
    platform::Image image;
    (void)platform::Image_Allocate(image, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.bgra.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            // Sums wrap to a byte. With seed 9, pixel (1, 0) gets 49, 9, 9 and is opaque, while
            // (0, 0) is transparent; in a 3 by 3 picture (1, 2) and (2, 1) are transparent too.
            p[0] = uint8_t(seed + x * 40);
            p[1] = uint8_t(seed + y * 40);
            p[2] = uint8_t(seed ^ (x * y));
            p[3] = (x + y) % 3 == 0 ? 0 : 255;
        }
    image.hasAlpha = true;
    return image;
}

}  // namespace

void StartUp()
{
    // The dummy video driver makes windows without a display or a GL library, so the
    // loading window costs nothing; nothing here needs a real one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL and OpenAL Soft read these variables when they start, so they are set before
    // Startup_InitModules; the final 1 replaces any value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    CStream::InitFastCRC();
    Startup_InitModules();
    // The picture codecs' module is loaded now, before the first input, so that its code is
    // instrumented from the start of the run rather than from the first picture.
    platform::Module_Calls("codecs");
    ResetErrors();
}

void ResetErrors()
{
    ErrorReport_Reset();
    // Set after the reset, so the flag is on whatever the reset does to it.
    ErrorReport_SetHeadlessIgnore(true);
}

void ResetGame()
{
    // The loop's state, then the game data with the world's whole state.
    Game_Reset();
    GameData_Reset();
    // Comes last, so anything the two resets above report is dropped as well.
    ResetErrors();
}

// A short mono 16-bit RIFF WAVE of a rising ramp.
std::vector<uint8_t> SeedWave(int frames)
{
    // Appends the low `bytes` bytes of v, lowest first, as RIFF wants: 22050 is 0x5622 and goes
    // out as 22 56 00 00.
    auto put = [](std::vector<uint8_t>& b, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then 2 per frame. 64 frames give 164, in a file of 172 bytes.
    put(b, 36 + frames * 2, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(b, 16, 4);
    put(b, 1, 2);      // PCM
    put(b, 1, 2);      // mono
    put(b, 22050, 4);  // frames per second
    put(b, 44100, 4);  // bytes per second
    // Bytes per frame, one channel of two bytes; the next field is the bits per sample. The byte
    // rate above is this times 22050.
    put(b, 2, 2);
    put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(b, frames * 2, 4);
    // Each frame is 256 above the last, so 64 frames end at 16128. From frame 128 on, the 16-bit
    // value would read as negative.
    for (int i = 0; i < frames; ++i)
        put(b, static_cast<uint32_t>(i * 256) & 0xFFFF, 2);
    return b;
}

// A standard MIDI file of one track: a note on and off, then the end of the track.
std::vector<uint8_t> SeedMidi()
{
    // The track length, 12, counts the three events with their delta times, four bytes each, and
    // must follow any change to them. The note lasts 96 ticks, one quarter note at this division.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  'M',  'T',  'r',  'k',  0,    0,   0,
            12,  0,   0x90, 60, 100, 96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};
}

GameDescription SeedGame()
{
    GameDescription game;
    game.gameId = 31337;
    // 17 is odd, so the values do not repeat within 256 bytes: 3, 20, 37 and so on.
    for (size_t i = 0; i < game.guid.size(); ++i)
        game.guid[i] = static_cast<uint8_t>(i * 17 + 3);
    game.settings.Scale = -1;
    game.settings.ShowProgress = true;
    game.settings.LoadPicture = Pattern(4, 3, 9);
    game.settings.FrontImage = Pattern(2, 2, 50);
    game.libraryBytes = {1, 2, 3, 4};
    game.sound.AddSound("snd_wave", 0, SeedWave(64), ".wav", 0.8, -0.5, true, 0);
    game.sound.AddSound("snd_music", 1, SeedMidi(), ".mid", 1.0, 0.0, false, 0);

    // Constant values are code, which is why the text carries its own quotes. EXT_LIMIT below
    // builds on LIMIT, so it comes to 21.
    game.script.constants = {{"LIMIT", "10 * 2"}, {"NAME", "\"seed\""}};
    // The empty entry holds position 1, so scr_hello sits at 2.
    game.script.scripts = {{"scr_add", "return argument0 + argument1;"}, {"", ""}, {"scr_hello", "show_debug_message('hi')"}};
    // A package with every kind of file: a library, script functions split at #define,
    // a file only written out and one without data; constants and both end functions.
    RExtensionPackageDescription package;
    package.package.s_name = "pkg_seed";
    package.package.s_folder = "pkg_seed";
    CExtensionFile library;
    library.s_filename = "seed.dll";
    library.s_kind = kExtensionFileDll;
    CExtensionFunction external;
    external.s_name = "ext_add";
    external.s_extname = "add";
    external.s_kind = kExtensionCdecl;
    external.s_id = 0;
    external.s_argcount = 2;
    library.s_functions = {external};
    CExtensionFile code;
    code.s_filename = "seed.txt";
    code.s_kind = kExtensionFileScript;
    // Names the function declared just below in the same file, so the two must be renamed
    // together.
    code.s_init = "ext_hello";
    CExtensionFunction hello;
    hello.s_name = "ext_hello";
    hello.s_id = 1;
    hello.s_argcount = -1;
    hello.s_argtype[0] = kExtensionString;
    hello.s_returntype = kExtensionString;
    code.s_functions = {hello};
    code.s_constants = {{"EXT_LIMIT", "LIMIT + 1"}};
    CExtensionFile other;
    other.s_filename = "readme.txt";
    other.s_kind = kExtensionFileOther;
    CExtensionFile none;
    none.s_filename = "nothing";
    none.s_kind = kExtensionFileNoData;
    package.package.s_includes = {library, code, other, none};
    // Mixes bare CR with CR LF and puts a line before the first #define, so the splitting meets
    // both line ends and text that belongs to no function.
    const std::string script = "ignored\r#define ext_hello\r\nreturn 'hello ' + argument0;\r";
    package.data = {{0x7F, 'E', 'L', 'F'}, std::vector<uint8_t>(script.begin(), script.end()), {'r', 'e', 'a', 'd'}, {}};
    game.script.extensions.push_back(std::move(package));

    CSprite sprite;
    sprite.i_bitmap.emplace_back(Pattern(3, 3, 1), true);
    sprite.i_bitmap.emplace_back(Pattern(3, 3, 77), true);
    // One entry per bitmap, so the count follows the two pictures above.
    sprite.i_tex.assign(2, -1);
    sprite.i_xorig = 1;
    sprite.ComputeMask(true, kBoxAutomatic, {}, kMaskPrecise, 0);
    // The index is kept because the wall object below refers to this sprite.
    const int spriteIndex = game.graphics.AddSprite("spr_seed", std::move(sprite));
    CSprite box;
    // Opaque in every pixel, unlike Pattern, and paired with a full box and a rectangular mask to
    // contrast with the precise one above.
    box.i_bitmap.emplace_back(2, 2, TColor32{255, 255, 255, 255});
    box.i_tex.assign(1, -1);
    box.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    game.graphics.AddSprite("spr_box", std::move(box));

    CBackground back;
    back.CreateFromBitmap(Pattern(4, 2, 5), false, false);
    game.graphics.AddBackground("bg_seed", std::move(back));
    game.graphics.AddFont("fnt_seed", CFont());

    WorldResources& w = game.world;
    auto trigger = std::make_unique<CTrigger>();
    trigger->i_name = "low";
    trigger->i_condition = "return y > 400;";
    trigger->i_moment = kTriggerMomentStep;
    trigger->i_constname = "tr_low";
    // The empty slot goes in first, so the trigger "low" takes number 1, the number the player's
    // trigger event uses.
    w.AddTrigger(nullptr);
    w.AddTrigger(std::move(trigger));

    CPath path;
    path.i_kind = 1;
    path.i_precision = 3;
    path.i_points = {{0, 0, 100}, {64, 0, 50}, {64, 64, 100}};
    // The points were stored directly rather than through AddPoint, so this call follows once
    // kind, precision and points are all set.
    path.ComputeInternal();
    w.AddPath("pth_seed", path);

    auto line = std::make_unique<CTimeLine>();
    // The later moment is added first, so the time line does not receive its moments in ascending
    // order.
    line->AddMoment(30);
    line->AddMoment(5);
    line->GetEvent(1)->AddCodeAction("instance_create(0, 0, 1);");
    w.AddTimeLine("tl_seed", std::move(line));

    auto wall = std::make_unique<CObject>();
    wall->o_solid = true;
    wall->o_depth = 10;
    wall->o_spriteindex = spriteIndex;
    // The wall is added before the player, whose parent and collision event both need its index.
    const int wallIndex = w.AddObject("obj_wall", std::move(wall));
    auto player = std::make_unique<CObject>();
    player->o_parent = wallIndex;
    player->o_persistent = true;
    player->CreateEvent(kEventCreate, 0)->AddCodeAction("hp = 3; global.g = 'text';");
    player->CreateEvent(kEventCollision, wallIndex)->AddCodeAction("x = xprevious;");
    player->CreateEvent(kEventKeyboard, 37)->AddCodeAction("x -= 4;");
    player->CreateEvent(kEventTrigger, 1)->AddCodeAction("y = 0;");
    // An action that calls a function with an expression as argument, where the other events hold
    // plain code.
    player->CreateEvent(kEventStep, 0)->AddAction(Writer_FunctionAction("action_set_hspeed", {"x + 1"}));
    const int playerIndex = w.AddObject("obj_player", std::move(player));
    w.AddObject("", nullptr);  // a deleted slot keeps its place

    CRoom room;
    room.r_caption = "Seed room";
    room.r_code = "score = 1;";
    room.r_background[1].visible = true;
    // The first background added, bg_seed. Slot 1 is used and slot 0 keeps its defaults; r_stretch
    // is indexed by the same slot.
    room.r_background[1].index = 0;
    room.r_stretch[1] = true;
    room.r_view[0].visible = true;
    room.r_view[0].index = playerIndex;
    // This instance's own code sets hp to 5, while the object's create event sets it to 3.
    Writer_PlaceInstance(room, 32, 48, playerIndex, 100001, "hp = 5;");
    Writer_PlaceInstance(room, 0, 0, wallIndex, 100002);
    RTile tile;
    tile.x = 64;
    tile.w = tile.h = 2;
    tile.depth = 1000000;
    tile.id = 10000001;
    room.r_tile.push_back(tile);
    w.AddRoom("rm_seed", std::move(room));
    w.AddRoom("rm_other");
    // The last ids equal the highest ones placed in the room above; raise them when adding
    // instances or tiles.
    w.lastInstanceId = 100002;
    w.lastTileId = 10000001;
    // The reverse of the order the rooms were added in, so a room's index and its place in the
    // order differ.
    w.roomOrder = {1, 0};
    w.libraryInit = {"a = 1;", ""};

    auto file = std::make_unique<CDataFile>();
    file->s_filename = "levels.txt";
    file->s_exists = file->s_store = true;
    file->s_data = {'1', '2', '3'};
    // Must match the number of bytes in s_data.
    file->s_size = 3;
    file->s_exportaction = kExportNone;
    w.AddIncludedFile(std::move(file));

    game.windows.gameInfo.caption = "Help";
    game.windows.gameInfo.document = "{\\rtf1 hello}";
    return game;
}

// Nine bytes that StartSavedGameGame hands to GameWriter_Pack as the runner part.
std::vector<uint8_t> SeedRunnerBytes() { return {'#', '!', 'r', 'u', 'n', 'n', 'e', 'r', '\n'}; }

GameDescription SavedGameGame()
{
    GameDescription game;
    game.gameId = 4321;
    auto thing = std::make_unique<CObject>();
    // Leaves a real and a text in the instance and a real in the globals, so both kinds of value
    // are present. At x = 32, v becomes 33.
    thing->CreateEvent(kEventCreate, 0)->AddCodeAction("v = x + 1; w = 'text'; global.g = 42;");
    const int object = game.world.AddObject("thing", std::move(thing));
    CPath path;
    path.AddPoint(0, 0, 100);
    path.AddPoint(100, 0, 100);
    game.world.AddPath("line", path);
    game.world.AddTimeLine("times");
    CRoom first;
    // Only the first room is persistent; the second keeps the default, and each holds one instance
    // of the same object.
    first.r_persistent = true;
    Writer_PlaceInstance(first, 32, 48, object, 100001);
    RTile tile;
    tile.w = tile.h = 4;
    tile.id = 10000001;
    first.r_tile.push_back(tile);
    game.world.AddRoom("first", first);
    CRoom second;
    Writer_PlaceInstance(second, 8, 8, object, 100002);
    game.world.AddRoom("second", second);
    // Covers the instances of both rooms, since their ids come from one sequence.
    game.world.lastInstanceId = 100002;
    game.world.lastTileId = 10000001;
    return game;
}

bool StartSavedGameGame()
{
    // Clears whatever the previous input left before the new game is loaded.
    ResetGame();
    // The code is prepared only if the load succeeded. On failure nothing is undone here, so what
    // was loaded stays until the next reset.
    if (!Runner_LoadGameBytes(GameWriter_Pack(SeedRunnerBytes(), SavedGameGame())) || !Runner_PrepareCode())
        return false;
    Game_Start();
    // True only if starting the game left a current room.
    return Run_CurrentRoom != nullptr;
}

}  // namespace bvfuzz
