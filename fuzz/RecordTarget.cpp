// Each resource record after unscrambling and inflating, read by its kind's own reader:
// the first byte picks the kind, the rest is the record. The compressed slot around a
// record would turn almost every mutation into a zlib error, so the records are fed in
// clear to reach the fields, the images and the masks inside them.
#include "core/Settings.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "runner/LibraryInit.h"
#include "script/Constant.h"
#include "script/ExtensionPackage.h"
#include "script/Script.h"
#include "sound/Sound.h"
#include "windows/GameInfo.h"
#include "world/IncludedFile.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

namespace {

template <class T> void ReadRecord(CStream& stream)
{
    T record;
    (void)record.LoadFromStream(stream);
}

void ReadKind(bvfuzz::RecordKind kind, CStream& s)
{
    using K = bvfuzz::RecordKind;
    switch (kind) {
    case K::Settings: {
        RGameSettings settings;
        (void)Settings_Load(settings, s);
        break;
    }
    case K::Trigger: ReadRecord<CTrigger>(s); break;
    case K::Constants: (void)Constant_LoadAll(s); break;
    case K::Sprite: ReadRecord<CSprite>(s); break;
    case K::Background: ReadRecord<CBackground>(s); break;
    case K::Path: ReadRecord<CPath>(s); break;
    case K::Script: ReadRecord<CScript>(s); break;
    case K::Font: ReadRecord<CFont>(s); break;
    case K::TimeLine: ReadRecord<CTimeLine>(s); break;
    case K::Object: ReadRecord<CObject>(s); break;
    case K::Room: ReadRecord<CRoom>(s); break;
    case K::IncludedFile: ReadRecord<CDataFile>(s); break;
    case K::GameInfo: (void)GameInfo_Load(s); break;
    case K::LibraryInit: (void)LibraryInit_LoadAll(s); break;
    case K::RoomOrder: (void)RoomOrder_Load(s); break;
    case K::Sounds: (void)Sound_LoadAll(s); break;
    case K::ExtensionPackages: (void)Extension_LoadAll(s); break;
    case K::Count: break;
    }
}

}  // namespace

static void RecordTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int RecordTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = static_cast<bvfuzz::RecordKind>(data[0] % static_cast<uint8_t>(bvfuzz::RecordKind::Count));
    CStream stream(data + 1, size - 1);
    bvfuzz::ReadGuarded([&] { ReadKind(kind, stream); });
    bvfuzz::ResetGame();
    return 0;
}

BV_FUZZ_TARGET(record, RecordTarget_Initialise, RecordTarget_TestOneInput);
