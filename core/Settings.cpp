/*
 * Stores the game settings as a version number followed by one compressed block. Loading and
 * saving pass a Reader or a Writer to the same VisitFields, and an integer of flag bits after its
 * fields carries two more switches. Loading resets to the defaults first, so a refused version
 * leaves those in place.
 */
#include "core/Settings.h"

#include "core/CStream.h"

RGameSettings Game_Settings;

namespace {

constexpr int32_t kSettingsVersion = 800;
constexpr int32_t kFlagUninitializedAsZero = 1;
constexpr int32_t kFlagCheckArgumentCount = 2;

// Reading and writing walk the same list of fields, so the two can never disagree.
template <typename Settings, typename Io> void VisitFields(Settings& s, Io&& io)
{
    // The order of these calls is the stored layout: moving, adding or dropping one shifts the
    // fields after it in data already saved.
    io.Boolean(s.FullScreen);
    io.Boolean(s.Interpolate);
    io.Boolean(s.NoBorder);
    io.Boolean(s.ShowCursor);
    io.Integer(s.Scale);
    io.Boolean(s.Sizeable);
    io.Boolean(s.StayOnTop);
    io.Integer(s.WindowColor);
    io.Boolean(s.SetResolution);
    io.Integer(s.ColorDepth);
    io.Integer(s.Resolution);
    io.Integer(s.Frequency);
    io.Boolean(s.NoButtons);
    io.Boolean(s.VSync);
    io.Boolean(s.NoScreenSaver);
    io.Boolean(s.KeyF4);
    io.Boolean(s.KeyF1);
    io.Boolean(s.KeyEsc);
    io.Boolean(s.KeyF5F6);
    io.Boolean(s.KeyF9);
    io.Boolean(s.CloseAsEsc);
    io.Integer(s.Priority);
    io.Boolean(s.FreezeInactive);
    io.Boolean(s.ShowProgress);
    // The flag must be visited before this test, as it decides whether the two images are stored
    // at all; when it loads as false they stay empty.
    if (s.ShowProgress) {
        io.Bitmap(s.BackImage);
        io.Bitmap(s.FrontImage);
    }
    io.Bitmap(s.LoadPicture);
    io.Boolean(s.LoadTransparent);
    io.Integer(s.LoadAlpha);
    io.Boolean(s.StretchBar);
    io.Boolean(s.DisplayErrors);
    io.Boolean(s.WriteErrorLog);
    io.Boolean(s.AbortOnAllErrors);
}

struct Reader {
    CStream& s;
    void Boolean(bool& v) { v = s.ReadBoolean(); }
    void Integer(int32_t& v) { v = s.ReadInteger(); }
    void Bitmap(std::optional<platform::Image>& v) { v = s.ReadBitmap(); }
};

// Takes const references because VisitFields deduces a const type when saving; an empty image goes
// on as a null pointer.
struct Writer {
    CStream& s;
    void Boolean(const bool& v) { s.WriteBoolean(v); }
    void Integer(const int32_t& v) { s.WriteInteger(v); }
    void Bitmap(const std::optional<platform::Image>& v) { s.WriteBitmap(v ? &*v : nullptr); }
};

}  // namespace

void Settings_Defaults(RGameSettings& settings) { settings = RGameSettings{}; }

bool Settings_Load(RGameSettings& settings, CStream& stream)
{
    Settings_Defaults(settings);
    if (stream.ReadInteger() != kSettingsVersion)
        return false;
    std::unique_ptr<CStream> block = stream.ReadStreamC();
    VisitFields(settings, Reader{*block});
    int32_t flags = block->ReadInteger();
    // Bits are tested singly: 3 turns both switches on, 2 only the argument check, and other bits
    // are ignored.
    settings.UninitializedAsZero = (flags & kFlagUninitializedAsZero) != 0;
    settings.CheckArgumentCount = (flags & kFlagCheckArgumentCount) != 0;
    return true;
}

void Settings_Save(const RGameSettings& settings, CStream& stream)
{
    CStream block;
    VisitFields(settings, Writer{block});
    block.WriteInteger((settings.UninitializedAsZero ? kFlagUninitializedAsZero : 0) |
                       (settings.CheckArgumentCount ? kFlagCheckArgumentCount : 0));
    stream.WriteInteger(kSettingsVersion);
    stream.WriteStreamC(block);
}
