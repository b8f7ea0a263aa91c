// Writes the fuzz targets' seed corpora at build time, each from our own writers: games
// and records from the game-data writer, saved games from the runner's save, container
// texts from the containers, pictures from the formats' encoders (or, for the formats
// without one on the system, from their headers written out here). Nothing binary is
// kept in the tree but the crash inputs the fuzzer found.
//   bv_fuzz_seeds <output folder>   makes <output folder>/<target>/<seed> files
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "builtins/data_structures/containers/DsGrid.h"
#include "builtins/data_structures/containers/DsList.h"
#include "builtins/data_structures/containers/DsMap.h"
#include "builtins/data_structures/containers/DsPriority.h"
#include "builtins/data_structures/containers/DsQueue.h"
#include "builtins/data_structures/containers/DsStack.h"
#include "builtins/files/IniFile.h"
#include "core/VariableList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StreamOps.h"
#include "graphics/Background.h"
#include "graphics/Model.h"
#include "multiplayer/MessageCodec.h"
#include "platform/Files.h"
#include "platform/NetPacket.h"
#include "runner/GameData.h"
#include "runner/LibraryInit.h"
#include "runner/RoomChange.h"
#include "runner/SavedGame.h"
#include "script/Constant.h"
#include "script/Script.h"
#include "tools/writer/MovieWriter.h"
#include "tools/writer/SharedObjectWriter.h"
#include "tests/platform/TestImageFiles.h"
#include "windows/GameInfo.h"
#include "windows/DebugForm.h"
#include "windows/Highscore.h"
#include "world/IncludedFile.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/Trigger.h"

namespace fs = std::filesystem;

namespace {

// Set once in main, before a seed function runs. Besides the seeds, the functions here put scratch
// files straight into this folder where a writer needs a file name (save.tmp, seed.tif, the
// videos) and remove them after reading them back, so that only the target folders are left.
fs::path g_out;
// A failure sets this and the run carries on, so that one run can report several problems; main
// turns it into the exit code. Nothing clears it again.
bool g_failed = false;

// Inputs are grouped by target, one folder each and one file per seed. Creating a folder that is
// already there does nothing, so callers need no set-up; two seeds of one target need different
// names.
void Seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    if (!platform::File_WriteAll((dir / name).string(), bytes.data(), bytes.size())) {
        std::fprintf(stderr, "cannot write the seed %s/%s\n", target.c_str(), name.c_str());
        g_failed = true;
    }
}

// Puts the selector byte in front. Targets that cover several kinds read the kind from data[0] and
// take the input proper from data + 1, so a seed without its tag would lose its first byte and be
// read as another kind.
std::vector<uint8_t> Tagged(uint8_t tag, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out{tag};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Runs the writer on a fresh stream and returns its bytes by value, so the result does not depend
// on the stream that ends here.
std::vector<uint8_t> Written(const std::function<void(CStream&)>& write)
{
    CStream s;
    write(s);
    return s.Bytes();
}

// The bytes are the text alone, with no length in front and no terminator behind.
std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// A seed game must load, or the seeds would start the fuzzer somewhere no game is.
void CheckLoads(const std::string& name, const std::vector<uint8_t>& file)
{
    // Reset on both sides: the load must not lean on what an earlier seed left behind, and the
    // game it makes must not reach the seeds written after it.
    bvfuzz::ResetGame();
    if (!Runner_LoadGameBytes(file)) {
        std::fprintf(stderr, "the seed game %s does not load\n", name.c_str());
        g_failed = true;
    }
    bvfuzz::ResetGame();
}

// Writes each game description three ways, one for each depth at which a target enters the reader:
// the packed runner file, the game data alone, and the bare resources block. A mutation of the
// inner forms need not get past the outer layers first.
void GameSeeds()
{
    GameDescription tiny;
    tiny.world.AddRoom("only");
    // A background large enough for its pixels to be inflated straight into its picture.
    GameDescription large;
    large.world.AddRoom("only");
    CBackground back;
    back.i_bitmap = TBitmap32(160, 160);
    // The channels run at different rates, so that neighbouring pixels differ. The casts wrap at
    // 256: pixel 161 (second row, second column) gets 161, 1 and 161 * 7 / 3 = 375, which is
    // stored as 119.
    for (int i = 0; i < 160 * 160; ++i)
        back.i_bitmap.Data()[i] = TColor32{uint8_t(i), uint8_t(i / 160), uint8_t(i * 7 / 3), 255};
    large.graphics.AddBackground("large", std::move(back));
    // A plain array builds its pairs in place, so tiny and large are really moved in; they must
    // not be used after this line.
    const std::pair<const char*, GameDescription> games[] = {{"seed", bvfuzz::SeedGame()},
                                                             {"saved", bvfuzz::SavedGameGame()},
                                                             {"tiny", std::move(tiny)},
                                                             {"large_picture", std::move(large)}};
    for (const auto& entry : games) {
        const std::string name = entry.first;
        const GameDescription& game = entry.second;
        const std::vector<uint8_t> file = GameWriter_Pack(bvfuzz::SeedRunnerBytes(), game);
        // A game that does not load is still written below, but the run as a whole then fails.
        CheckLoads(name, file);
        Seed("game_file", name, file);
        Seed("game_data", name, GameWriter_WriteData(game).Bytes());
        Seed("resources", name, Written([&](CStream& s) { GameWriter_WriteResources(game, s); }));
    }
}

// Each record is saved by the same kind of writer a game file uses, with its RecordKind as the
// tag. The fixed indices are not checked here, so SeedGame has to keep at least two triggers and
// one each of the backgrounds, paths, scripts, fonts, time lines and included files.
void RecordSeeds()
{
    using K = bvfuzz::RecordKind;
    const GameDescription game = bvfuzz::SeedGame();
    auto record = [](K kind, const std::string& name, const std::function<void(CStream&)>& write) {
        Seed("record", name, Tagged(static_cast<uint8_t>(kind), Written(write)));
    };
    record(K::Settings, "settings", [&](CStream& s) { Settings_Save(game.settings, s); });
    record(K::Trigger, "trigger", [&](CStream& s) { game.world.triggers[1]->SaveToStream(s); });
    record(K::Constants, "constants", [&](CStream& s) { Writer_WriteConstants(game.script, s); });
    for (int i = 0; i < game.graphics.sprites.Count(); ++i)
        record(K::Sprite, "sprite" + std::to_string(i), [&](CStream& s) { game.graphics.sprites.Get(i)->SaveToStream(s); });
    record(K::Background, "background", [&](CStream& s) { game.graphics.backgrounds.Get(0)->SaveToStream(s); });
    record(K::Path, "path", [&](CStream& s) { game.world.paths.Get(0)->SaveToStream(s); });
    // The description keeps only the text of a script, so a CScript is made from it for the sake
    // of its stream format.
    record(K::Script, "script", [&](CStream& s) { CScript(game.script.scripts[0].code).SaveToStream(s); });
    record(K::Font, "font", [&](CStream& s) { game.graphics.fonts.Get(0)->SaveToStream(s); });
    record(K::TimeLine, "timeline", [&](CStream& s) { game.world.timeLines.Get(0)->SaveToStream(s); });
    // Object slots can be empty, hence the Exists test. The seed is named by its slot, not by a
    // running count, so a gap in the slots shows as a gap in the names. The sprites and rooms are
    // taken without such a test and have to be free of gaps.
    for (int i = 0; i < game.world.objects.Count(); ++i)
        if (game.world.objects.Exists(i))
            record(K::Object, "object" + std::to_string(i), [&](CStream& s) { game.world.objects.Get(i)->SaveToStream(s); });
    for (int i = 0; i < game.world.rooms.Count(); ++i)
        record(K::Room, "room" + std::to_string(i), [&](CStream& s) { game.world.rooms.Get(i)->SaveToStream(s); });
    record(K::IncludedFile, "included_file", [&](CStream& s) { game.world.includedFiles[0]->SaveToStream(s); });
    record(K::GameInfo, "game_info", [&](CStream& s) { Writer_WriteGameInfo(game.windows, s); });
    record(K::LibraryInit, "library_init", [&](CStream& s) { Writer_WriteLibraryInit(game.world, s); });
    record(K::RoomOrder, "room_order", [&](CStream& s) { Writer_WriteRoomOrder(game.world, s); });
    record(K::Sounds, "sounds", [&](CStream& s) { Writer_WriteSounds(game.sound, s); });
    record(K::ExtensionPackages, "extension_packages", [&](CStream& s) { Writer_WriteExtensionPackages(game.script, s); });
}

void ResourceFileSeeds()
{
    const GameDescription game = bvfuzz::SeedGame();
    // The body of a resource file is its one compressed stream.
    auto body = [](const std::vector<uint8_t>& file) {
        // Undoes the wrapping that the target puts back: it writes the magic number and compresses
        // the rest of the input behind it. Seeding the inflated body therefore gives the reader a
        // complete file again, while mutations act on the record itself.
        CStream s(file);
        s.ReadInteger();
        return s.ReadStreamC()->Bytes();
    };
    RSpriteFileMasks masks;
    const std::vector<uint8_t> sprite = Writer_SpriteFile(*game.graphics.sprites.Get(0), masks);
    // The same masks object serves twice: the first sprite file above was written with its default
    // settings, and only now are they changed. Moving these lines up would make both sprite seeds
    // alike.
    masks.kind = 2;
    masks.separate = true;
    masks.bbmode = 2;
    masks.bbox = {0, 0, 2, 1};
    const std::vector<uint8_t> ellipse = Writer_SpriteFile(*game.graphics.sprites.Get(0), masks);
    const std::vector<uint8_t> background = Writer_BackgroundFile(*game.graphics.backgrounds.Get(0));
    Seed("resource_file", "sprite", Tagged(0, body(sprite)));
    Seed("resource_file", "sprite_ellipse", Tagged(0, body(ellipse)));
    // The whole-file bit makes the target write the rest of the input to disk as it stands, so
    // this seed keeps its magic number and compression. Bit 0 stays clear, which picks the sprite
    // reader.
    Seed("resource_file", "sprite_file", Tagged(bvfuzz::kResourceFileWhole, sprite));
    Seed("resource_file", "background", Tagged(1, body(background)));
    // Both choices share one byte: bit 0 picks the background reader and the whole-file bit says
    // that the file needs no wrapping.
    Seed("resource_file", "background_file", Tagged(1 | bvfuzz::kResourceFileWhole, background));
}

void StreamSeeds()
{
    using bvfuzz::StreamOp;
    // Each field of a stream seed follows one byte that names the operation to read it with. The
    // two must agree, or the fields after it would be read from the wrong place.
    auto op = [](CStream& s, StreamOp o) {
        const uint8_t b = static_cast<uint8_t>(o);
        s.Write(&b, 1);
    };
    // The nested stream is itself a valid run of operations, an integer and a string, so that a
    // reader which goes into it finds more to do there.
    CStream inner;
    op(inner, StreamOp::Integer);
    inner.WriteInteger(-7);
    op(inner, StreamOp::String);
    inner.WriteString("inner");
    platform::Image picture;
    if (!platform::Image_Allocate(picture, 2, 2))
        g_failed = true;

    Seed("stream", "fields", Written([&](CStream& s) {
        op(s, StreamOp::Integer);
        s.WriteInteger(810);
        op(s, StreamOp::Real);
        s.WriteReal(2.5);
        op(s, StreamOp::Boolean);
        s.WriteBoolean(true);
        op(s, StreamOp::String);
        s.WriteString("text");
        op(s, StreamOp::Value);
        Value_SaveToStream(Value_String("v"), s);
        op(s, StreamOp::Value);
        Value_SaveToStream(Value_Real(3), s);
    }));
    Seed("stream", "streams", Written([&](CStream& s) {
        op(s, StreamOp::Stream);
        s.WriteStream(inner);
        op(s, StreamOp::StreamC);
        s.WriteStreamC(inner);
        op(s, StreamOp::StreamE);
        s.WriteStreamE(inner, 0x5EED);
    }));
    // The compressed field is a length, a run of that many equal bytes and then the operations of
    // inner. The run is 100 bytes longer than kStraightLeast so that it lies clearly past that
    // limit, and the length in front tells where it ends and inner begins.
    Seed("stream", "stream_in_parts", Written([&](CStream& s) {
        CStream field;
        const std::vector<uint8_t> run(CStream::kStraightLeast + 100, 0x3C);
        field.WriteInteger(static_cast<int32_t>(run.size()));
        field.Write(run.data(), run.size());
        field.Write(inner.Data(), inner.Size());
        op(s, StreamOp::StreamCInParts);
        s.WriteStreamC(field);
    }));
    // Both forms of the field: one with a picture and one written for no picture at all.
    Seed("stream", "bitmap", Written([&](CStream& s) {
        op(s, StreamOp::Bitmap);
        s.WriteBitmap(&picture);
        op(s, StreamOp::Bitmap);
        s.WriteBitmap(nullptr);
    }));
    Seed("stream", "variables", Written([&](CStream& s) {
        CVariableList list;
        list.SetVar(100000, 0, Value_Real(1));
        list.SetVar(100001, 32001, Value_String("cell"));
        op(s, StreamOp::Variables);
        list.SaveToStream(s);
    }));
    // The text is written without a length, so nothing marks its end but the end of the input.
    // That is why this operation stands alone in its seed.
    Seed("stream", "hex_text", Written([&](CStream& s) {
        op(s, StreamOp::HexText);
        const std::string text = inner.ConvertToString();
        s.Write(text.data(), text.size());
    }));
}

// Starts the game through the same call as the saved-game target, so the saves describe the very
// game they will be loaded into. Saves of another game could be refused before much of the reader
// has run.
void SavedGameSeeds()
{
    if (!bvfuzz::StartSavedGameGame()) {
        std::fprintf(stderr, "the saved-game target's game does not start\n");
        g_failed = true;
        return;
    }
    // Game_Save takes a file name, so each save goes through this one scratch file and is read
    // back from it.
    const std::string file = (g_out / "save.tmp").string();
    auto save = [&](const std::string& name) {
        std::vector<uint8_t> bytes;
        if (!Game_Save(file) || !platform::File_ReadAll(file, bytes)) {
            std::fprintf(stderr, "the seed save %s was not written\n", name.c_str());
            g_failed = true;
            return;
        }
        fs::remove(file);
        Seed("saved_game", name, bytes);
    };
    save("first_room");
    // Changed only after the first save, so that the two seeds differ in score, lives and current
    // room.
    Game_Score = 120;
    Game_Lives = 2;
    Room_Switch(1);
    save("second_room");
    // Leaves no running game behind for the seed functions that follow.
    bvfuzz::ResetGame();
}

// Fills one container of each kind through its own methods and lets it write its text, so the
// seeds follow the containers' format without a second copy of it here. Strings and reals are
// mixed so that both kinds of value occur.
void DsSeeds()
{
    using K = bvfuzz::DsKind;
    // One text gives two seeds. The first holds the bytes the text stands for, so that a mutation
    // changes the content and not the spelling; the second holds the text itself and sets
    // kDsRawText in the tag. That flag shares the byte with the kind, so the kinds must stay clear
    // of its bit.
    auto both = [](K kind, const std::string& name, const std::string& text) {
        CStream stream;
        stream.ConvertFromString(text);
        Seed("ds_text", name, Tagged(static_cast<uint8_t>(kind), stream.Bytes()));
        Seed("ds_text", name + "_text", Tagged(static_cast<uint8_t>(kind) | bvfuzz::kDsRawText, TextBytes(text)));
    };
    CDS_Stack stack;
    stack.Push(Value_Real(1));
    stack.Push(Value_String("two"));
    both(K::Stack, "stack", stack.WriteToString());
    CDS_Queue queue;
    queue.Enqueue(Value_String("a"));
    queue.Enqueue(Value_Real(-4.5));
    both(K::Queue, "queue", queue.WriteToString());
    CDS_List list;
    list.Add(Value_Real(3));
    list.Add(Value_String("c"));
    both(K::List, "list", list.WriteToString());
    CDS_Map map;
    map.Add(Value_String("k"), Value_Real(1));
    map.Add(Value_Real(2), Value_String("v"));
    both(K::Map, "map", map.WriteToString());
    CDS_Priority priority;
    priority.Add(Value_String("low"), Value_Real(1));
    priority.Add(Value_String("high"), Value_Real(9));
    both(K::Priority, "priority", priority.WriteToString());
    CDS_Grid grid(3, 2);
    grid.Clear(Value_String("g"));
    both(K::Grid, "grid", grid.WriteToString());
}

// Low byte first, as Targa wants it: 0x0102 becomes 02 01. Bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
// High byte first, as PSD wants it: 0x0102 becomes 01 02. Mixing up the two helpers would turn a
// width of 2 into 512.
void PutBE16(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x >> 8), uint8_t(x)}); }
void PutBE32(std::vector<uint8_t>& v, uint32_t x)
{
    v.insert(v.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
}

// Turns the tag's kind into the decoder's format. There is no default label, so a compiler that
// checks enum switches can point out a kind added later; a value without a case of its own ends as
// Unknown.
platform::ImageFormat Format(bvfuzz::ImageKind kind)
{
    using K = bvfuzz::ImageKind;
    using F = platform::ImageFormat;
    switch (kind) {
    case K::Bmp: return F::Bmp;
    case K::Png: return F::Png;
    case K::Jpeg: return F::Jpeg;
    case K::Gif: return F::Gif;
    case K::Tiff: return F::Tiff;
    case K::Targa: return F::Targa;
    case K::Pcx: return F::Pcx;
    case K::Psd: return F::Psd;
    case K::Count: break;
    }
    return F::Unknown;
}

void ImageSeeds()
{
    using K = bvfuzz::ImageKind;
    auto image = [](K kind, const std::string& name, const std::vector<uint8_t>& file) {
        // A picture its decoder refuses would leave the decoder's inside unexplored.
        platform::Image decoded;
        platform::GifFile gif;
        // GIF has a decoder call of its own, with a file of frames as its result; the other kinds
        // go through the common one.
        const bool ok = kind == K::Gif ? platform::Image_DecodeGif(file.data(), file.size(), gif)
                                       : platform::Image_Decode(Format(kind), file.data(), file.size(), decoded);
        if (!ok) {
            std::fprintf(stderr, "the seed picture %s does not decode\n", name.c_str());
            g_failed = true;
        }
        Seed("image", name, Tagged(static_cast<uint8_t>(kind), file));
    };
    const platform::Image picture = bvtest::MakeImage(3, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF123456, 0xFFFFFFFF, 0x7F000000});
    image(K::Bmp, "bmp", platform::Image_EncodeBmp(picture));

    bvtest::RPngRecipe png;
    png.width = 3;
    png.height = 2;
    png.rows.assign(picture.bgra.begin(), picture.bgra.end());
    image(K::Png, "png_rgba", bvtest::MakePng(png));
    bvtest::RPngRecipe palette;
    palette.width = 4;
    palette.height = 2;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.depth = 2;
    palette.interlace = true;
    // Two bits a pixel make one byte for a row of four. 0x1B is 00 01 10 11, the indices 0 1 2 3,
    // and 0xE4 is 11 10 01 00, the same indices backwards, so each palette entry is used in both
    // rows.
    palette.rows = {0x1B, 0xE4};
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    // Shorter than the palette on purpose: entry 0 is fully transparent, entry 1 about half, and
    // PNG takes the entries without a value as opaque.
    palette.trans = {0, 128};
    image(K::Png, "png_palette", bvtest::MakePng(palette));

    // 4 x 2 pixels of three samples make the 24 bytes; the grey picture below has one sample a
    // pixel, so 2 x 2 needs 4.
    image(K::Jpeg, "jpeg", bvtest::MakeJpeg(4, 2, std::vector<uint8_t>(24, 100)));
    image(K::Jpeg, "jpeg_grey", bvtest::MakeJpeg(2, 2, {0, 80, 160, 240}, 90, true));

    bvtest::RGifImage frame;
    frame.width = 2;
    frame.height = 2;
    frame.indices = {0, 1, 2, 1};
    frame.transparent = 2;
    bvtest::RGifImage second = frame;
    // Moved one to the right, the frame of width 2 ends exactly at the screen's width of 3.
    // Together with the interlacing and disposal 2 (back to the background) it leads the decoder
    // through other steps than the first frame.
    second.left = 1;
    second.interlace = true;
    second.disposal = 2;
    image(K::Gif, "gif", bvtest::MakeGif(3, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {frame, second}));
    // Frames on a large screen just within the bound of all frames together: a mutation
    // that adds a frame or grows the screen crosses it.
    image(K::Gif, "gif_at_frame_bound",
          bvtest::MakeGif(8192, 8192, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, std::vector<bvtest::RGifImage>(4, frame)));

    // MakeTiff works through a file, so both pictures use this path in turn and it is removed
    // after the second. The sample counts must fit the sizes: 2 x 2 x 4 = 16 and 3 x 1 x 3 = 9.
    const std::string tiffPath = (g_out / "seed.tif").string();
    image(K::Tiff, "tiff", bvtest::MakeTiff(tiffPath, 2, 2, 4, std::vector<uint8_t>(16, 77)));
    image(K::Tiff, "tiff_lzw", bvtest::MakeTiff(tiffPath, 3, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, COMPRESSION_LZW));
    fs::remove(tiffPath);

    // Targa: uncompressed true colour, and run-length 32-bit from the top.
    auto tga = [](int type, int w, int h, int depth, int descriptor) {
        // The fixed Targa header is 18 bytes: these three, five for the colour map (none here),
        // four for the origin, four for the size, then depth and descriptor. The leading 2 is the
        // length of the identification text and must match the two letters added at the end, or
        // the pixels would be read from the wrong offset.
        std::vector<uint8_t> v = {2, 0, uint8_t(type)};
        Put16(v, 0);
        Put16(v, 0);
        v.push_back(0);
        Put16(v, 0);
        Put16(v, 0);
        Put16(v, uint32_t(w));
        Put16(v, uint32_t(h));
        v.push_back(uint8_t(depth));
        v.push_back(uint8_t(descriptor));
        v.insert(v.end(), {'i', 'd'});
        return v;
    };
    std::vector<uint8_t> f = tga(2, 2, 2, 24, 0);
    // Four pixels as blue, green, red. Descriptor 0 means that rows start at the bottom, so blue
    // and white form the lower row, red and green the upper one.
    f.insert(f.end(), {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0});
    image(K::Targa, "targa", f);
    // Type 10 is run-length true colour. In the descriptor 0x20 puts the first row at the top and
    // the low four bits give 8 bits of alpha.
    f = tga(10, 3, 1, 32, 0x28);
    // 0x81 has the run bit set and a count of 1 + 1 = 2, so the pixel after it is repeated twice;
    // 0x00 starts a raw packet of one pixel. 2 + 1 fills the width of 3.
    f.insert(f.end(), {0x81, 1, 2, 3, 128, 0x00, 9, 8, 7, 255});
    image(K::Targa, "targa_rle", f);

    // PCX: 256 colours with runs and the palette at the end.
    std::vector<uint8_t> pcx(128, 0);
    // Only the header fields that are not zero are set: signature, version, run-length encoding, 8
    // bits a pixel, then the last column and row. These are inclusive, so 3 and 1 mean 4 x 2
    // pixels. Bytes 65 and 66 give one plane of 4 bytes a row.
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx[8] = 3;
    pcx[10] = 1;
    pcx[65] = 1;
    pcx[66] = 4;
    // A byte from 0xC0 up is a run whose low six bits are the count. 0xC3, 1 gives three ones and
    // the plain 2 completes the first row; 0xC4, 0 gives the four zeros of the second. 0x0C is the
    // mark before the palette, which must be the last 769 bytes of the file together with that
    // mark.
    pcx.insert(pcx.end(), {0xC3, 1, 2, 0xC4, 0, 0x0C});
    for (int i = 0; i < 256; ++i)
        pcx.insert(pcx.end(), {uint8_t(i * 10), uint8_t(i), 5});
    image(K::Pcx, "pcx", pcx);

    // PSD: a merged RGB image, raw and run-length.
    auto psd = [](int compression, const std::vector<uint8_t>& data) {
        // The parts follow in the fixed order of the format: signature, version, six reserved
        // bytes, channels, height before width (1 and 2 here), depth and colour mode. Then come
        // three sections, each with its length in front: empty colour data, four bytes of
        // resources to be skipped, and no layers. The compression word and the pixels end the
        // file.
        std::vector<uint8_t> v = {'8', 'B', 'P', 'S'};
        PutBE16(v, 1);
        v.insert(v.end(), 6, 0);
        PutBE16(v, 3);
        PutBE32(v, 1);
        PutBE32(v, 2);
        PutBE16(v, 8);
        PutBE16(v, 3);
        PutBE32(v, 0);
        PutBE32(v, 4);
        v.insert(v.end(), {1, 2, 3, 4});
        PutBE32(v, 0);
        PutBE16(v, uint32_t(compression));
        v.insert(v.end(), data.begin(), data.end());
        return v;
    };
    // The channels lie one after another, not pixel by pixel: 255 1 is red, 0 2 green, 0 3 blue.
    // The two pixels are therefore (255, 0, 0) and (1, 2, 3).
    image(K::Psd, "psd", psd(0, {255, 1, 0, 2, 0, 3}));
    // Per channel row a 16-bit count, then the PackBits rows: a run of two for each.
    image(K::Psd, "psd_rle", psd(1, {0, 2, 0, 2, 0, 2, 0xFF, 7, 0xFF, 8, 0xFF, 9}));
}

void ScriptSeeds()
{
    const GameDescription game = bvfuzz::SeedGame();
    // Chosen to spread over the grammar, with looser forms among them such as 1.5e, an exponent
    // without digits. Unlike the games and pictures, these texts are not tried here before they
    // are written.
    std::vector<std::string> programs = {
        "var i; for (i = 0; i < 10; i += 1) { x[i] = i * 2; if i mod 2 == 0 then continue }",
        "switch (a) { case 1: b = 'one'; break; case 'x': default: b = 3 * 'ab' }",
        "with (obj_wall) { self.x = other.y + 1; y = -x }",
        "do { a = scr_add(a, 1) } until a >= 10 || not b",
        "repeat 3 begin instance_create(1, 2, argument0); argument[1] = 2 end",
        "return (1 + 2) << 3 ^ ~4 & $FF | 5 div 2;",
        "globalvar g, h; g = h.x[1, 2].y; exit",
        "while true do { if x > 3 break else x += 1 } /* comment */ // line",
        "a = \"double\" + 'single'; b = 1.5e; c = .5; d = $1f; e := a <> b && a != b ^^ c",
    };
    for (const RScriptDescription& script : game.script.scripts)
        if (!script.code.empty())
            programs.push_back(script.code);
    programs.push_back(game.world.rooms.Get(0)->r_code);
    const std::vector<std::string> expressions = {"LIMIT * 2 + sin(pi)", "x > 3 and y <= 4 or not -z",
                                                  "string(10) + chr(65)", "obj_wall.x[2]"};
    int n = 0;
    for (const std::string& text : programs) {
        // Tag 0 leaves bit 0 clear, which the script targets read as a program. The lexer, parser
        // and compile seeds share one input format, so the same bytes go to each.
        const auto bytes = Tagged(0, TextBytes(text));
        for (const char* target : {"lexer", "parser", "compile"})
            Seed(target, "program" + std::to_string(n), bytes);
        ++n;
    }
    n = 0;
    for (const std::string& text : expressions) {
        // Bit 0 set makes the targets treat the text as an expression, whose errors carry a
        // different prefix.
        const auto bytes = Tagged(1, TextBytes(text));
        for (const char* target : {"lexer", "parser", "compile"})
            Seed(target, "expression" + std::to_string(n), bytes);
        ++n;
    }
}

}  // namespace

// INI texts as games and people write them: sections, keys, numbers in both separators,
// comments, blanks and every line end.
// The sounds of the seed game, as their bytes.
void AudioSeeds()
{
    Seed("audio", "wave", bvfuzz::SeedWave(64));
    Seed("audio", "midi", bvfuzz::SeedMidi());
}

// Media files as game code opens them, and commands: a wave and a MIDI file after the
// command line that the target sends first.
void MediaFileSeeds()
{
    // The first line feed divides the command from the file, so a command must not contain one;
    // the file's bytes may.
    auto seed = [](const std::string& name, const std::string& command, const std::vector<uint8_t>& file) {
        std::vector<uint8_t> bytes(command.begin(), command.end());
        bytes.push_back('\n');
        bytes.insert(bytes.end(), file.begin(), file.end());
        Seed("media_file", name, bytes);
    };
    seed("wave", "play m from 10 to 20 repeat", bvfuzz::SeedWave(64));
    seed("midi", "seek m to \"end\"", bvfuzz::SeedMidi());
}

// Messages between players: a number, a text, and the longest text a sender sends.
void MessageSeeds()
{
    TMess number;
    number.messid = 7;
    number.val = Value_Real(-2.5);
    Seed("message", "real", MPlay_EncodeMessage(number));
    TMess text;
    text.ismessage = false;
    text.messid = 3;
    text.val = Value_String("shared");
    Seed("message", "text", MPlay_EncodeMessage(text));
    text.val = Value_String(std::string(32000, 'x'));
    Seed("message", "longest", MPlay_EncodeMessage(text));
}

// The network layer's own packets, one of every kind as a session sends them, and the
// search datagrams with their answer; the data packets carry a message of the game's.
void NetPacketSeeds()
{
    using platform::NetPacket;
    using platform::NetPacketKind;
    const platform::NetGuid application{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Differs from the application's identifier in each of its sixteen bytes, so the two are easy
    // to tell apart in a seed.
    const platform::NetGuid instance{0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87,
                                     0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};
    TMess said;
    said.messid = 12;
    said.val = Value_String("hello");
    const std::vector<uint8_t> message = MPlay_EncodeMessage(said);
    const auto seed = [](const std::string& name, const NetPacket& packet) {
        Seed("net_packet", name, platform::NetPacket_Encode(packet));
    };
    NetPacket join;
    join.kind = NetPacketKind::Join;
    join.application = application;
    join.instance = instance;
    // The name ends in a two-byte UTF-8 character, so its length in bytes is not its length in
    // characters.
    join.name = "player \xC3\xA9";
    seed("join", join);
    // The packets below are often copies of an earlier one with a few fields changed, and fields
    // not mentioned carry over: rejoin keeps the identifiers and the name of join. A change to an
    // earlier packet therefore reaches its copies too.
    NetPacket rejoin = join;
    rejoin.kind = NetPacketKind::Rejoin;
    rejoin.player = 3;
    seed("rejoin", rejoin);
    NetPacket welcome;
    welcome.kind = NetPacketKind::Welcome;
    welcome.player = 2;
    welcome.host = 1;
    welcome.migrates = true;
    welcome.maxPlayers = 8;
    seed("welcome", welcome);
    NetPacket refused;
    refused.kind = NetPacketKind::Refused;
    seed("refused", refused);
    NetPacket added;
    added.kind = NetPacketKind::Added;
    added.player = 4;
    added.address = 0x0100007F;
    added.name = "other";
    seed("added", added);
    // The longest name a packet carries, so that the fuzzer's inputs reach past the bound.
    added.name = std::string(platform::kNetMaxNameBytes, 'n');
    seed("added_longest_name", added);
    NetPacket removed;
    removed.kind = NetPacketKind::Removed;
    removed.player = 4;
    seed("removed", removed);
    NetPacket up;
    up.kind = NetPacketKind::DataUp;
    up.to = 0;
    up.sequence = 17;
    // Only a pointer is stored here, and down, plain and dataAgain copy it. The message vector
    // must outlive them, so it is declared at the top of the function.
    up.message = message.data();
    up.messageSize = message.size();
    seed("data_up", up);
    NetPacket down = up;
    down.kind = NetPacketKind::DataDown;
    down.from = 2;
    down.to = 3;
    seed("data_down", down);
    // The same delivery from 2 to 3, but with sequence 0 where down keeps the 17 it took from up.
    NetPacket plain = down;
    plain.sequence = 0;
    seed("data_down_plain", plain);
    NetPacket confirmUp;
    confirmUp.kind = NetPacketKind::ConfirmUp;
    confirmUp.player = 2;
    confirmUp.sequence = 17;
    seed("confirm_up", confirmUp);
    NetPacket confirmDown = confirmUp;
    confirmDown.kind = NetPacketKind::ConfirmDown;
    confirmDown.player = 3;
    seed("confirm_down", confirmDown);
    NetPacket againDown = confirmDown;
    againDown.kind = NetPacketKind::AgainDown;
    againDown.sequence = 0;
    seed("again_down", againDown);
    NetPacket againUp = againDown;
    againUp.kind = NetPacketKind::AgainUp;
    seed("again_up", againUp);
    NetPacket dataAgain = down;
    dataAgain.kind = NetPacketKind::DataAgain;
    dataAgain.player = 3;
    seed("data_again", dataAgain);
    // The search datagrams are not NetPackets and have encoders of their own, so they bypass the
    // helper above.
    Seed("net_packet", "search", platform::NetSearch_EncodeAsk(application));
    Seed("net_packet", "search_answer", platform::NetSearch_EncodeAnswer({application, instance, "session"}));
}

// Library files as a game's extension carries them: a whole one of this machine (a segment
// from the file and one of zeroes only), and files the check refuses: of the other word
// size, another machine, the other byte order, no shared object, and one cut short.
void SharedObjectSeeds()
{
    const auto seed = [](const std::string& name, const RSharedObjectRecipe& recipe) {
        Seed("shared_object", name, SharedObject_Write(recipe));
    };
    RSharedObjectRecipe whole;
    whole.segments = {{1, 64, 64}, {1, 0, 4096}, {2, 16, 16}};
    seed("whole", whole);
    // Each refused file starts again from the whole one and changes a single property, so that it
    // fails for that reason alone. Without the fresh copy, the changes would pile up from seed to
    // seed.
    RSharedObjectRecipe other = whole;
    // Picks the other of the two ELF classes (1 is 32-bit, 2 is 64-bit) relative to the recipe's
    // own, so the seed is foreign whichever machine builds it.
    other.kind.elfClass = whole.kind.elfClass == 2 ? 1 : 2;
    seed("other_word_size", other);
    other = whole;
    other.kind.machine = whole.kind.machine == 62 ? 183 : 62;  // x86-64, else AArch64
    seed("other_machine", other);
    other = whole;
    other.kind.byteOrder = whole.kind.byteOrder == 1 ? 2 : 1;
    seed("other_byte_order", other);
    other = whole;
    other.type = 2;  // a program, not a library
    seed("program", other);
    std::vector<uint8_t> cut = SharedObject_Write(whole);
    // Takes the last 20 bytes off and leaves the headers as they were, so that they describe more
    // than the file still holds.
    cut.resize(cut.size() - 20);
    Seed("shared_object", "cut_short", cut);
}

void IniSeeds()
{
    RIniFile ini;
    IniFile_Set(ini, "Player", "Name", "Someone");
    // The two numbers are formatted with different decimal separators, a point here and a comma
    // below.
    IniFile_Set(ini, "Player", "Score", IniFile_FormatReal(1234.5, '.'));
    IniFile_Set(ini, "Options", "Volume", IniFile_FormatReal(-2.5E-5, ','));
    const std::string written = IniFile_Format(ini);
    Seed("ini", "written", std::vector<uint8_t>(written.begin(), written.end()));
    // Line feed, carriage return with line feed, and a lone carriage return each end a line here.
    // [Main] and [main], and key and KEY, differ only in case, which puts the matching of names to
    // the test.
    const std::string byHand = "; settings\n[Main]\nkey = value \r\n  [ Other ]\rnumber=12,5E3\nnoequals\n[main]\nKEY=second\n";
    Seed("ini", "by_hand", std::vector<uint8_t>(byHand.begin(), byHand.end()));
    std::string many;
    // 400 headers over 150 names bring sections back: S0 to S99 come three times, S100 to S149
    // twice. S0 is met at 0, 150 and 300 and gets k0, k3 and k6, with K0 each time; k0 and K0
    // differ only in case.
    for (int i = 0; i < 400; ++i)
        many += "[S" + std::to_string(i % 150) + "]\nk" + std::to_string(i % 7) + "=" + std::to_string(i) + "\nK" +
                std::to_string(i % 5) + "=x\n";
    Seed("ini", "many_sections", std::vector<uint8_t>(many.begin(), many.end()));
}

// A watch list as the debugger saves it, and one written by hand with every line end.
void WatchListSeeds()
{
    const std::string saved = Debug_WatchFileText({"global.score * 2", "x + y", "", "string(instance_count)"});
    Seed("watch_list", "saved", std::vector<uint8_t>(saved.begin(), saved.end()));
    // Holds an empty line and ends with an unfinished expression, so that both the splitting into
    // lines and a watch that cannot be compiled are covered.
    const std::string byHand = "a\rb\n\r\nobj.hp[3, 2]\n1 +\r";
    Seed("watch_list", "by_hand", std::vector<uint8_t>(byHand.begin(), byHand.end()));
}

// Replies of a drive with a disc that plays, of one without, and of one that answers
// oddly: an argument, then one reply a line, in the order the operations ask.
void CdSeeds()
{
    auto seed = [](const std::string& name, int32_t argument, const std::string& replies) {
        std::vector<uint8_t> bytes(4);
        // The argument is stored as four bytes in the machine's own byte order, ahead of the reply
        // lines.
        std::memcpy(bytes.data(), &argument, 4);
        bytes.insert(bytes.end(), replies.begin(), replies.end());
        Seed("cd_reply", name, bytes);
    };
    // An empty line is a reply too, namely an empty one. Adding or dropping a single line break
    // shifts the replies after it to other questions.
    seed("playing", 2, "\n\ntrue\n\n\ntrue\n5\n\n\ntrue\nplaying\n\n\ntrue\nplaying\nstopped\n\n\n\ntrue\n03:01:25:10\n"
                       "\n\ntrue\n2735000\n\n\n\n\ntrue\n5\n\n\ntrue\n184000\n");
    seed("no_disc", 75500, "\n\nfalse\n\nfalse\n\nfalse\n");
    // A number too large for 64 bits, a time with letters in it, and a "true" with further bytes
    // attached.
    seed("odd", -1, "true\ntrue\n99999999999999999999\n1x:ab:cd\ntrue\xC3\xA9\n");
}

// Effect chains: the bits, records (a kind, seven words) up to a kind of 255, then the
// sound as signed bytes.
void EffectSeeds()
{
    // Copies the four bytes of a float or a 32-bit integer unchanged; the value behind the pointer
    // must be that size.
    auto word = [](std::vector<uint8_t>& out, const void* value) {
        const uint8_t* b = static_cast<const uint8_t*>(value);
        out.insert(out.end(), b, b + 4);
    };
    auto seed = [&](const std::string& name, int32_t bits, const std::vector<std::pair<uint8_t, std::vector<float>>>& records) {
        std::vector<uint8_t> bytes;
        word(bytes, &bits);
        for (const auto& [kind, fields] : records) {
            bytes.push_back(kind);
            // A record has a fixed length of 1 + 7 * 4 = 29 bytes. Fields that the list leaves out
            // are written as zero, so short lists keep the following records in place.
            for (size_t k = 0; k < 7; ++k) {
                const float f = k < fields.size() ? fields[k] : 0.0f;
                // The whole-number fields of a record are read from the same words.
                const bool whole = (kind == 0 || kind == 2) ? (k == 4 || k == 6) : kind == 1 ? k == 4 : kind == 3;
                // In a record of kind 0, words 4 and 6 are stored as integers and the rest as
                // floats. For {50, 10, 25, 1.1, 1, 16, 3} that makes the 1 and the last 3
                // integers, while the 16 stays a float.
                const int32_t i = int32_t(f);
                word(bytes, whole ? static_cast<const void*>(&i) : static_cast<const void*>(&f));
            }
        }
        // Ends the record list, so 255 cannot serve as the kind of a record.
        bytes.push_back(255);
        // Sixty-four samples: 100 at 0, 16, 32 and 48, and -k between them, from -1 down to -63. A
        // negative sample is stored in two's complement, so -1 becomes 255.
        for (int k = 0; k < 64; ++k)
            bytes.push_back(uint8_t(int8_t(k % 16 == 0 ? 100 : -k)));
        Seed("sound_effects", name, bytes);
    };
    seed("all", 511, {{0, {50, 10, 25, 1.1f, 1, 16, 3}}, {1, {50, 50, 500, 500, 0}}, {2, {50, 100, -50, 0.25f, 1, 2, 2}},
                      {3, {20, 0}}, {4, {8000, 12, 0}}, {5, {0, 0, 1000, 0.001f}}, {6, {0, 10, 200, -20, 3, 4}}});
    seed("edges", 1 | 2 | 32, {{0, {100, 100, -99, 10, 0, 20, 4}}, {1, {0, 100, 1, 2000, 1}}, {6, {60, 0.01f, 50, -60, 100, 0}}});
    seed("refused", 64 | 16, {{4, {79, 12, 0}}, {5, {0, 0, 3001, 0.5f}}, {3, {0, 0}}});
}

// Model files: one of every entry kind as the runner writes them, and one written by
// hand where the decimal separator is a comma.
void ModelFileSeeds()
{
    C3D_Model model;
    // Sixteen entries, each with ten arguments, the first of which depends on the kind (4.5 for
    // kind 3). The very large and very small numbers among them exercise how reals are written as
    // text.
    for (int32_t kind = 0; kind <= 15; ++kind)
        model.AddEntry(kind, {kind * 1.5, -2.25, 1e12, 0.00005, 16711935, 0.5, 1, 24, -3, 7});
    const std::string written = model.SaveToText();
    Seed("model_file", "every_kind", std::vector<uint8_t>(written.begin(), written.end()));
    // The 2 on the second line matches the two entry lines that follow. Each of those is a kind
    // and ten numbers, so a number added or removed would shift the rest.
    const std::string byHand = "100\n2\n0 4,0000 0 0 0 0 0 0 0 0 0\n2 1,5 -2 +3 0 0 0 0 0 0 0\n";
    Seed("model_file", "commas", std::vector<uint8_t>(byHand.begin(), byHand.end()));
}

void RtfSeeds()
{
    const std::string document =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset204 Times New "
        "Roman;}{\\f2\\fcharset128 MS Gothic;}}{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator x;}"
        "\\pard\\qc\\sb120\\sa60\\b\\fs32 Title\\b0\\par\\pard\\li720\\fi-360\\qj\\i caf\\'e9\\i0  "
        "{\\f1 \\'c0}{\\f2 \\'82\\'a0}\\ul u\\ulnone\\strike s\\strike0\\cf1 red\\uc1\\u8364?\\tab x\\line y"
        "{\\pict\\pngblip 0011}{\\pict\\bin2 }}}\\par\\pard\\qr right\\par}";
    Seed("rtf", "document", std::vector<uint8_t>(document.begin(), document.end()));
    const std::string plain = "Plain text\r\nsecond line\n";
    Seed("rtf", "plain", std::vector<uint8_t>(plain.begin(), plain.end()));
}

void HighscoreSeeds()
{
    for (int32_t gameId : {0, 123456}) {
        const std::string text = Highscore_Encode("Player \xC3\xA9", -42, gameId);
        // The text was encoded with this id, so the id travels in front of it, low byte first:
        // 123456 is 0x1E240 and becomes 40 E2 01 00.
        std::vector<uint8_t> bytes = {uint8_t(gameId), uint8_t(gameId >> 8), uint8_t(gameId >> 16),
                                      uint8_t(gameId >> 24)};
        bytes.insert(bytes.end(), text.begin(), text.end());
        Seed("highscore", "rank_" + std::to_string(gameId), bytes);
    }
}

// Short videos from our own encoder, with and without a sound track.
void MovieSeeds()
{
    RMovieRecipe recipe;
    recipe.width = 16;
    recipe.height = 16;
    recipe.colors = {0x0000FF, 0x00FF00, 0xFF0000};
    // One recipe serves both passes and only the sound flag changes. If one video fails, the other
    // is still tried.
    for (bool sound : {false, true}) {
        recipe.sound = sound;
        const fs::path file = g_out / (sound ? "movie_sound.avi" : "movie.avi");
        if (!Movie_Write(file.string(), recipe)) {
            std::fprintf(stderr, "cannot write the video seed\n");
            g_failed = true;
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the removal, since some systems do not delete a file that is still open.
        in.close();
        fs::remove(file);
        Seed("movie", sound ? "with_sound" : "pictures", bytes);
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    // Empties the output folder first, so that seeds from an earlier run whose names are gone do
    // not linger. Whatever the argument names is deleted with its contents, so it must be a folder
    // kept for this purpose.
    fs::remove_all(g_out);
    fs::create_directories(g_out);
    // Comes before the first seed function, since the seeds are made by the runner's own code:
    // games are loaded, and one is started and saved.
    bvfuzz::StartUp();
    GameSeeds();
    RecordSeeds();
    ResourceFileSeeds();
    StreamSeeds();
    SavedGameSeeds();
    DsSeeds();
    ImageSeeds();
    ScriptSeeds();
    IniSeeds();
    WatchListSeeds();
    AudioSeeds();
    MessageSeeds();
    NetPacketSeeds();
    SharedObjectSeeds();
    CdSeeds();
    MediaFileSeeds();
    EffectSeeds();
    ModelFileSeeds();
    RtfSeeds();
    HighscoreSeeds();
    MovieSeeds();
    // Seeds already written stay on disk after a failure; the exit code is what tells the build. 1
    // means that a seed went wrong, 2 above a wrong command line.
    return g_failed ? 1 : 0;
}
