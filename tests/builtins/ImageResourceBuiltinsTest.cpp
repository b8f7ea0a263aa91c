// The sprite, background and font resources as game code sees them, without a device:
// the names new slots get, what deleted and missing slots answer, adding from files and
// failing to, replacing and duplicating with their origins and masks, merging, masks,
// and frames saved and added back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builtins/images/ImageBuiltins.h"
#include "builtins/Placeholder.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "core/SecureMode.h"
#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/graphics/ImageTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/writer/GraphicsResources.h"

namespace bvtest {
namespace {

// A w x h picture whose every pixel differs, alpha included (none fully transparent,
// whose colours a loader may repair).
TBitmap32 Pattern(int w, int h, uint8_t seed)
{
    // Each sum is cut to eight bits, so colours wrap past 255. Alpha must not wrap to 0 in
    // pictures compared after a save and reload: keep 19x + 7y below 192. In a 5 x 4 picture alpha
    // runs from 64 at (0, 0) to 64 + 76 + 21 = 161 at (4, 3).
    TBitmap32 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y, C(uint8_t(seed + 17 * x), uint8_t(seed + 31 * y), uint8_t(seed + x * y), uint8_t(64 + 19 * x + 7 * y)));
    return img;
}

// Exact comparison with no tolerance, alpha included, so it suits only lossless round trips and
// plain copies.
bool SamePixels(const TBitmap32& a, const TBitmap32& b)
{
    // Sizes go first, because the loop below takes its bounds from a alone and would otherwise
    // read b outside its picture.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                return false;
        }
    return true;
}

// Gives exactly n bytes or an empty string. A missing file or one shorter than n therefore fails a
// comparison with a signature instead of matching part of it.
std::string FileStart(const std::string& path, size_t n)
{
    // Binary mode keeps the bytes as they are on disk; text mode may translate line ends on some
    // platforms.
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    // gcount is 0 when the file did not open, so that case needs no check of its own.
    return in.gcount() == std::streamsize(n) ? bytes : std::string();
}

// The hex escape ends before P, which is not a hex digit, so this is four bytes: 0x89, P, N, G.
// Callers ask FileStart for 4 to match it.
const std::string kPngSignature = "\x89PNG";

// The three resource lists are global and outlive a test, so they are emptied on both sides of
// each one. The tests rely on this: they expect the first sprite, background and font they make to
// get index 0.
class ImageResourceBuiltinsTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        ClearLists();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the resources go while the base fixture is still up.
        ClearLists();
        BuiltinsTest::TearDown();
    }
    static void ClearLists()
    {
        Sprite_ClearAll();
        Background_ClearAll();
        Font_ClearAll();
    }

    // Real and Text each read one field of the result and do not check its kind, so the caller
    // must pick the one that fits what the built-in answers.
    double Real(const std::string& name, const std::vector<RValue>& args) { return Call(name, args).val; }
    std::string Text(const std::string& name, const std::vector<RValue>& args) { return Call(name, args).str; }

    // A sprite of the given frames, origin and masks, appended under a name.
    static int AddSprite(const std::vector<TBitmap32>& frames, int xo, int yo, bool sepmasks, const std::string& name = "spr")
    {
        // Builds the sprite directly rather than through sprite_add, so frames reach the list
        // without passing through a file or a loader.
        auto s = std::make_unique<CSprite>();
        s->i_bitmap = frames;
        // One entry for each frame, so i_tex stays as long as i_bitmap.
        s->i_tex.assign(frames.size(), -1);
        s->i_xorig = xo;
        s->i_yorig = yo;
        // Must follow the frames, since the automatic box and the precise masks are worked out
        // from their pixels.
        s->ComputeMask(sepmasks, kBoxAutomatic, {}, kMaskPrecise, 0);
        // Ownership moves to the list here; s is empty afterwards, and the sprite is reached
        // through the returned index.
        return Sprite_Append(std::move(s), name);
    }

    // googletest builds a new fixture object for each test, so files written by one test are not
    // found by another.
    TempDir dir;
};

// Relies on the ids of one resource kind being consecutive: the first and last name of a range
// bound it, and the distance between them must equal the size of the handler group.
TEST_F(ImageResourceBuiltinsTest, EveryResourceIdOfTheThreeKindsHasItsHandler)
{
    struct RRange {
        const char* first;
        const char* last;
        RHandlerGroup group;
    };
    // The end names must stay the first and last of their kind. A built-in added after one of them
    // needs its name put here, or the size check fails.
    const RRange ranges[] = {
        {"sprite_get_number", "sprite_set_cache_size_ext", kSpriteResourceGroup},
        {"background_get_width", "background_save", kBackgroundResourceGroup},
        {"font_get_fontname", "font_delete", kFontResourceGroup},
    };
    for (const RRange& range : ranges) {
        int32_t first = -1, last = -1;
        // Asserted rather than expected, because the ids index FunctionTable below and -1 would
        // read outside it.
        ASSERT_TRUE(Function_Resolve(range.first, first));
        ASSERT_TRUE(Function_Resolve(range.last, last));
        EXPECT_EQ(size_t(last - first + 1), range.group.size()) << range.first;
        for (int32_t id = first; id <= last; ++id)
            EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[size_t(id)].f_name;
        // Every handler of the group is named as its id is.
        Function_ResetTable();
        // A function's id is its position in the table, so placeholders fill it up to where the
        // resource area starts. The group registered next then begins at the area's first id.
        while (FunctionTable.size() < size_t(BuiltinArea_First(BuiltinArea::Resources)))
            Placeholder_RegisterNext();
        EXPECT_TRUE(Builtins_RegisterArea(BuiltinArea::Resources, {range.group}));
        // Puts the full table back, since the next range and the alias check below resolve names
        // that the partial table need not hold.
        Builtins_RegisterAll();
    }
    // The aliases share one handler.
    const char* aliases[][2] = {{"sprite_name", "sprite_get_name"}, {"background_name", "background_get_name"}, {"font_name", "font_get_name"}};
    for (const auto& alias : aliases) {
        int32_t a = -1, b = -1;
        ASSERT_TRUE(Function_Resolve(alias[0], a));
        ASSERT_TRUE(Function_Resolve(alias[1], b));
        // Compares the routines, not the ids: each name is resolved to a table entry of its own,
        // and what must agree is the handler in it.
        EXPECT_EQ(FunctionTable[size_t(a)].f_routine, FunctionTable[size_t(b)].f_routine) << alias[0];
    }
}

// The number in a generated name is the index of the slot in its own list. Sprites, backgrounds
// and fonts count separately, so each kind has its own sequence here.
TEST_F(ImageResourceBuiltinsTest, NewSlotsAreNamedAfterTheirIndex)
{
    // Takes slot 0 under a given name, so the first generated sprite name must end in 1 rather
    // than 0.
    AddSprite({Pattern(4, 4, 1)}, 0, 0, false, "hero");
    WritePng(dir.File("strip.png"), Pattern(12, 5, 9));
    // Three frames are cut from a picture 12 wide, so each is 12 / 3 = 4 wide and keeps the full
    // height of 5. The last two arguments are the origin (1, 2).
    EXPECT_EQ(Real("sprite_add", {S(dir.File("strip.png")), R(3), R(0), R(0), R(1), R(2)}), 1);
    EXPECT_EQ(Text("sprite_get_name", {R(1)}), "__newsprite1");
    EXPECT_EQ(Text("sprite_name", {R(0)}), "hero");
    EXPECT_EQ(Real("sprite_get_number", {R(1)}), 3);
    EXPECT_EQ(Real("sprite_get_width", {R(1)}), 4);
    EXPECT_EQ(Real("sprite_get_height", {R(1)}), 5);
    EXPECT_EQ(Real("sprite_get_xoffset", {R(1)}), 1);
    EXPECT_EQ(Real("sprite_get_yoffset", {R(1)}), 2);
    // A duplicate is named after its own new slot, not after the sprite it was copied from.
    EXPECT_EQ(Real("sprite_duplicate", {R(1)}), 2);
    EXPECT_EQ(Text("sprite_get_name", {R(2)}), "__newsprite2");

    EXPECT_EQ(Real("background_create_color", {R(10), R(6), R(255)}), 0);
    EXPECT_EQ(Text("background_get_name", {R(0)}), "__newbackground0");
    // The same strip as a background is not cut: it stays 12 x 5.
    EXPECT_EQ(Real("background_add", {S(dir.File("strip.png")), R(0), R(0)}), 1);
    EXPECT_EQ(Text("background_name", {R(1)}), "__newbackground1");
    EXPECT_EQ(Real("background_get_width", {R(1)}), 12);
    EXPECT_EQ(Real("background_get_height", {R(1)}), 5);
    EXPECT_EQ(Real("background_create_gradient", {R(8), R(3), R(0), R(16777215), R(0)}), 2);
    EXPECT_EQ(Text("background_get_name", {R(2)}), "__newbackground2");

    // The range is asked for as -5 to 300 and reported as 0 to 255, so both ends are brought into
    // the range of one byte.
    EXPECT_EQ(Real("font_add", {S("Liberation Sans"), R(10), R(1), R(0), R(-5), R(300)}), 0);
    EXPECT_EQ(Text("font_get_name", {R(0)}), "__newfont0");
    EXPECT_EQ(Text("font_get_fontname", {R(0)}), "Liberation Sans");
    EXPECT_EQ(Real("font_get_size", {R(0)}), 10);
    EXPECT_EQ(Real("font_get_bold", {R(0)}), 1);
    EXPECT_EQ(Real("font_get_italic", {R(0)}), 0);
    EXPECT_EQ(Real("font_get_first", {R(0)}), 0);
    EXPECT_EQ(Real("font_get_last", {R(0)}), 255);
    // Font 1 is made from sprite 1, one character for each frame, starting at 65. The last one is
    // 65 + 3 - 1 = 67.
    EXPECT_EQ(Real("font_add_sprite", {R(1), R(65), R(1), R(2)}), 1);
    EXPECT_EQ(Text("font_name", {R(1)}), "__newfont1");
    EXPECT_EQ(Real("font_get_first", {R(1)}), 65);
    EXPECT_EQ(Real("font_get_last", {R(1)}), 67);  // three frames
    EXPECT_EQ(LastError(), "");
}

// What each query answers for a deleted slot, and for indices that were never slots.
TEST_F(ImageResourceBuiltinsTest, DeletedAndMissingSlotsAnswerTheirNeutralResults)
{
    // Two slots of each kind: slot 0 is deleted and slot 1 stays. Index 0 is then a hole inside
    // the list, a different case from an index beyond its end.
    AddSprite({Pattern(4, 4, 1)}, 1, 1, false);
    AddSprite({Pattern(4, 4, 2)}, 1, 1, false, "kept");
    Call("background_create_color", {R(4), R(4), R(0)});
    Call("background_create_color", {R(4), R(4), R(0)});
    Call("font_add", {S("Liberation Sans"), R(12), R(0), R(0), R(32), R(127)});
    Call("font_add", {S("Liberation Sans"), R(12), R(0), R(0), R(32), R(127)});
    EXPECT_EQ(Real("sprite_delete", {R(0)}), 1);
    EXPECT_EQ(Real("background_delete", {R(0)}), 1);
    EXPECT_EQ(Real("font_delete", {R(0)}), 1);
    // Stops here if the preparation reported anything, so that the empty error text checked after
    // the queries speaks for the queries.
    ASSERT_EQ(LastError(), "");

    // The choice between text and number rests on the pointer, not on the text being empty:
    // font_get_fontname expects an empty string, which is still a text answer.
    struct RQuery {
        const char* name;
        double number;       // the real answer, when text is null
        const char* text;
    };
    const RQuery queries[] = {
        {"sprite_exists", 0, nullptr},        {"sprite_get_name", 0, "<undefined>"}, {"sprite_name", 0, "<undefined>"},
        {"sprite_get_number", -1, nullptr},   {"sprite_get_width", -1, nullptr},     {"sprite_get_height", -1, nullptr},
        {"sprite_get_xoffset", -1, nullptr},  {"sprite_get_yoffset", -1, nullptr},   {"sprite_get_bbox_left", -1, nullptr},
        {"sprite_get_bbox_right", -1, nullptr}, {"sprite_get_bbox_top", -1, nullptr}, {"sprite_get_bbox_bottom", -1, nullptr},
        {"background_exists", 0, nullptr},    {"background_get_name", 0, "<undefined>"}, {"background_name", 0, "<undefined>"},
        {"background_get_width", -1, nullptr}, {"background_get_height", -1, nullptr},
        {"font_exists", 0, nullptr},          {"font_get_name", 0, "<undefined>"},   {"font_name", 0, "<undefined>"},
        {"font_get_fontname", 0, ""},         {"font_get_size", -1, nullptr},        {"font_get_bold", -1, nullptr},
        {"font_get_italic", -1, nullptr},     {"font_get_first", -1, nullptr},       {"font_get_last", -1, nullptr},
    };
    // The deleted slot, an index below the list, the first index past its two slots, and a value
    // far too large for a 32-bit integer, which must not turn into a valid index when converted.
    for (double index : {0.0, -1.0, 2.0, 1e12}) {
        for (const RQuery& q : queries) {
            const RValue r = Call(q.name, {R(index)});
            if (q.text) {
                EXPECT_EQ(r.str, q.text) << q.name << " " << index;
            } else {
                EXPECT_EQ(r.val, q.number) << q.name << " " << index;
            }
        }
    }
    EXPECT_EQ(LastError(), "");  // queries never report

    // A second deletion reports and changes nothing; the slot after it is untouched.
    const char* deletions[][2] = {{"sprite_delete", "Trying to delete non-existing sprite."},
                                  {"background_delete", "Trying to delete non-existing background."},
                                  {"font_delete", "Trying to delete non-existing font."}};
    for (const auto& d : deletions) {
        // Cleared before each call, so the text checked belongs to this deletion and not to the
        // one before.
        ClearError();
        EXPECT_EQ(Real(d[0], {R(0)}), 0);
        EXPECT_EQ(LastError(), d[1]);
    }
    EXPECT_EQ(Text("sprite_get_name", {R(1)}), "kept");
    // Deleting empties a slot but does not shorten the list, which is why later resources keep
    // their indices.
    EXPECT_EQ(Sprite_Count(), 2);
    EXPECT_EQ(Real("sprite_exists", {R(1)}), 1);
    // A sprite without frames is 1 x 1.
    const int empty = Sprite_AddEmpty();
    // An existing sprite without frames must be told apart from a missing one: its size is 1 and
    // its count 0, where a missing sprite answers -1 to all three.
    EXPECT_EQ(Real("sprite_get_width", {R(empty)}), 1);
    EXPECT_EQ(Real("sprite_get_height", {R(empty)}), 1);
    EXPECT_EQ(Real("sprite_get_number", {R(empty)}), 0);
}

// Every built-in that names a resource that is not there: its text, its result, and
// no slot made or changed.
TEST_F(ImageResourceBuiltinsTest, MissingResourcesReportTheirErrorAndChangeNothing)
{
    // One resource of each kind, all at index 0. The indices 7 and 8 below therefore name nothing,
    // and no surface 3 has been made.
    AddSprite({Pattern(4, 4, 1)}, 1, 2, false);
    Call("background_create_color", {R(4), R(4), R(0)});
    Call("font_add", {S("Liberation Sans"), R(12), R(0), R(0), R(32), R(127)});
    WritePng(dir.File("a.png"), Pattern(4, 4, 5));
    // A picture that loads, so in the replace cases the missing target is the one thing wrong.
    const std::string png = dir.File("a.png");
    struct RCase {
        const char* name;
        std::vector<RValue> args;
        const char* error;
        double result;
    };
    // Built-ins that would make a new resource answer -1, since 0 is a valid index; those that
    // change or save an existing one answer 0. When both sprites of a merge are missing, as with 7
    // and 8, the target is the one reported.
    const RCase cases[] = {
        {"sprite_replace", {R(7), S(png), R(1), R(0), R(0), R(0), R(0)}, "Trying to replace non-existing sprite.", 0},
        {"sprite_replace_sprite", {R(-1), S(png)}, "Trying to replace non-existing sprite.", 0},
        {"sprite_duplicate", {R(7)}, "Trying to duplicate non-existing sprite.", -1},
        {"sprite_assign", {R(0), R(7)}, "Error assigning a sprite.", 0},
        {"sprite_assign", {R(7), R(0)}, "Error assigning a sprite.", 0},
        {"sprite_merge", {R(7), R(0)}, "Trying to merge to non-existing sprite.", 0},
        {"sprite_merge", {R(0), R(7)}, "Trying to merge from non-existing sprite.", 0},
        {"sprite_merge", {R(7), R(8)}, "Trying to merge to non-existing sprite.", 0},
        {"sprite_save", {R(7), R(0), S(dir.File("x.png"))}, "Trying to save non-existing sprite bitmap.", 0},
        {"sprite_save", {R(0), R(0), S("")}, "Trying to save sprite bitmap to empty image file name.", 0},
        {"sprite_save_strip", {R(7), S(dir.File("x.png"))}, "Trying to save non-existing sprite bitmap.", 0},
        {"sprite_save_strip", {R(0), S("")}, "Trying to save sprite bitmap to empty image file name.", 0},
        {"sprite_collision_mask", {R(7), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0)},
         "Trying to set collision mode for non-existing sprite.", 0},
        {"sprite_add_from_screen", {R(7), R(0), R(0), R(4), R(4), R(0), R(0)}, "Trying to add to non-existing sprite.", 0},
        {"sprite_add_from_surface", {R(7), R(0), R(0), R(0), R(4), R(4), R(0), R(0)}, "Trying to add to non-existing sprite.", 0},
        {"sprite_add_from_surface", {R(0), R(3), R(0), R(0), R(4), R(4), R(0), R(0)}, "Trying to use non-existing surface.", 0},
        {"sprite_create_from_surface", {R(3), R(0), R(0), R(4), R(4), R(0), R(0), R(0), R(0)}, "Trying to use non-existing surface.", -1},
        {"background_replace", {R(7), S(png), R(0), R(0)}, "Trying to replace non-existing background.", 0},
        {"background_replace_background", {R(7), S(png)}, "Trying to replace non-existing background.", 0},
        {"background_duplicate", {R(7)}, "Trying to duplicate non-existing background.", -1},
        {"background_assign", {R(0), R(7)}, "Error assigning a background.", 0},
        {"background_assign", {R(7), R(0)}, "Error assigning a background.", 0},
        {"background_save", {R(7), S(dir.File("x.png"))}, "Trying to save non-existing background bitmap.", 0},
        {"background_save", {R(0), S("")}, "Trying to save background bitmap to empty image file name.", 0},
        {"background_create_from_surface", {R(3), R(0), R(0), R(4), R(4), R(0), R(0)}, "Trying to use non-existing surface.", -1},
        {"font_replace", {R(7), S("Liberation Sans"), R(9), R(0), R(0), R(32), R(127)}, "Trying to replace non-existing font.", 0},
        {"font_add_sprite", {R(7), R(32), R(0), R(0)}, "Trying to create font from non-existing sprite.", -1},
        {"font_replace_sprite", {R(7), R(0), R(32), R(0), R(0)}, "Trying to replace non-existing font.", 0},
        {"font_replace_sprite", {R(0), R(7), R(32), R(0), R(0)}, "Trying to replace font from non-existing sprite.", 0},
    };
    for (const RCase& c : cases) {
        ClearError();
        EXPECT_EQ(Call(c.name, c.args).val, c.result) << c.name;
        EXPECT_EQ(LastError(), c.error) << c.name;
        // The counts are checked after each case, so a built-in that appends a slot before it
        // notices the missing source is caught under its own name.
        EXPECT_EQ(Sprite_Count(), 1) << c.name;
        EXPECT_EQ(Background_Count(), 1) << c.name;
        EXPECT_EQ(Font_Count(), 1) << c.name;
    }
    // Nothing of the existing ones changed, and no file was written.
    EXPECT_EQ(Real("sprite_get_number", {R(0)}), 1);
    EXPECT_EQ(Real("sprite_get_xoffset", {R(0)}), 1);
    EXPECT_EQ(Real("font_get_size", {R(0)}), 12);
    EXPECT_EQ(Real("background_get_width", {R(0)}), 4);
    // The save cases with a missing resource all name this path, so one look covers them.
    EXPECT_FALSE(std::ifstream(dir.File("x.png")).good());
    // Changes of missing sprites are silent.
    ClearError();
    Call("sprite_set_offset", {R(7), R(3), R(3)});
    Call("sprite_set_alpha_from_sprite", {R(0), R(7)});
    Call("background_set_alpha_from_background", {R(7), R(0)});
    EXPECT_EQ(LastError(), "");
    // Sprite 0 exists here, so the answer 0 does not come from a missing sprite.
    EXPECT_EQ(Real("sprite_set_cache_size", {R(0), R(100)}), 0);
    EXPECT_EQ(Real("sprite_set_cache_size_ext", {R(0), R(1), R(100)}), 0);
}

// A file that does not load gives its slot back, names the file and leaves what was there.
TEST_F(ImageResourceBuiltinsTest, AFileThatDoesNotLoadTakesNoSlotAndNamesTheFile)
{
    // Two frames, an origin other than zero, separate masks and a given name: a replacement that
    // fails halfway would show in at least one of them.
    AddSprite({Pattern(4, 4, 1), Pattern(4, 4, 2)}, 1, 2, true, "hero");
    Call("background_create_color", {R(4), R(4), R(0)});
    const std::string missing = dir.File("nothing.png");
    std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // The same twelve bytes under three extensions, so that the picture, sprite file and
    // background file readers each get a file that opens but does not parse.
    WriteBytes(dir.File("junk.png"), junk);
    WriteBytes(dir.File("junk.bvspr"), junk);
    WriteBytes(dir.File("junk.bvbck"), junk);
    struct RCase {
        const char* name;
        std::vector<RValue> args;
        std::string file;
        double result;
    };
    const RCase cases[] = {
        {"sprite_add", {S(missing), R(1), R(0), R(0), R(0), R(0)}, missing, -1},
        {"sprite_add", {S(dir.File("junk.png")), R(1), R(0), R(0), R(0), R(0)}, dir.File("junk.png"), -1},
        {"sprite_add", {S(""), R(1), R(0), R(0), R(0), R(0)}, "", -1},
        {"sprite_add_sprite", {S(dir.File("junk.bvspr"))}, dir.File("junk.bvspr"), -1},
        {"sprite_replace", {R(0), S(dir.File("junk.png")), R(1), R(0), R(0), R(5), R(5)}, dir.File("junk.png"), 0},
        {"sprite_replace_sprite", {R(0), S(missing)}, missing, 0},
        {"background_add", {S(missing), R(0), R(0)}, missing, -1},
        {"background_add_background", {S(dir.File("junk.bvbck"))}, dir.File("junk.bvbck"), -1},
        {"background_replace", {R(0), S(dir.File("junk.png")), R(0), R(0)}, dir.File("junk.png"), 0},
        {"background_replace_background", {R(0), S(missing)}, missing, 0},
    };
    for (const RCase& c : cases) {
        ClearError();
        EXPECT_EQ(Call(c.name, c.args).val, c.result) << c.name;
        // rfind with position 0 tests for a prefix: sprite_add matches at 0, while background_add
        // gives npos and so takes the other word.
        const std::string kind = std::string(c.name).rfind("sprite", 0) == 0 ? "sprite" : "background";
        // The name appears as it was passed, so an empty one leaves just the two quotes.
        EXPECT_EQ(LastError(), "Cannot load " + kind + " from file \"" + c.file + "\".") << c.name;
        EXPECT_EQ(Sprite_Count(), 1);
        EXPECT_EQ(Background_Count(), 1);
    }
    // The failed replacements kept what was there.
    const CSprite* hero = Sprite_Get(0);
    // Asserted because the pointer is followed below.
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->Count(), 2);
    EXPECT_EQ(hero->i_xorig, 1);
    EXPECT_TRUE(hero->SeparateMasks());
    EXPECT_TRUE(SamePixels(hero->i_bitmap[1], Pattern(4, 4, 2)));
    EXPECT_EQ(Text("sprite_get_name", {R(0)}), "hero");
    EXPECT_EQ(Real("background_get_width", {R(0)}), 4);
    // The next sprite added takes the slot the failures gave back.
    WritePng(dir.File("ok.png"), Pattern(3, 3, 4));
    // Four sprite adds failed above. Had each kept its slot, this one would get index 5 instead of
    // 1.
    EXPECT_EQ(Real("sprite_add", {S(dir.File("ok.png")), R(1), R(0), R(0), R(0), R(0)}), 1);
}

// Replacing keeps the name and takes the new origin with one shared precise mask;
// duplicating copies origin, box and masks as they are.
TEST_F(ImageResourceBuiltinsTest, ReplaceAndDuplicateKeepNamesOriginsAndMasksAsTheyShould)
{
    // Two frames whose visible pixels differ: separate masks give each its own box.
    TBitmap32 left(8, 6), right(8, 6);
    // The arguments are x, y, width and height, so left covers x 1 to 2 and y 1 to 3, and right
    // covers x 5 to 6 and y 2 to 4. The boxes do not overlap, so exchanged masks would show.
    left.FillRect(1, 1, 2, 3, C(255, 0, 0, 255), kBlendCopy);
    right.FillRect(5, 2, 2, 3, C(0, 255, 0, 255), kBlendCopy);
    const int hero = AddSprite({left, right}, 3, 4, false, "hero");
    // Starts from the shared mask made by AddSprite. The manual box, left 1, top 0, right 6,
    // bottom 5, is larger than the visible pixels of both frames, so the answers below cannot come
    // from an automatic box.
    Call("sprite_collision_mask", {R(hero), R(1), R(2), R(1), R(0), R(6), R(5), R(0), R(0)});  // separate, manual box
    EXPECT_EQ(Real("sprite_get_bbox_left", {R(hero)}), 1);
    EXPECT_EQ(Real("sprite_get_bbox_top", {R(hero)}), 0);
    EXPECT_EQ(Real("sprite_get_bbox_right", {R(hero)}), 6);
    EXPECT_EQ(Real("sprite_get_bbox_bottom", {R(hero)}), 5);
    // 2.5 becomes 2, not 3, and a negative offset is kept as it is.
    Call("sprite_set_offset", {R(hero), R(2.5), R(-3)});  // halves to even
    EXPECT_EQ(Real("sprite_get_xoffset", {R(hero)}), 2);
    EXPECT_EQ(Real("sprite_get_yoffset", {R(hero)}), -3);

    const int copy = int(Real("sprite_duplicate", {R(hero)}));
    // Stops here if the copy failed, since its index is used for the lookups that follow.
    ASSERT_EQ(copy, 1);
    const CSprite* c = Sprite_Get(copy);
    // Both pointers are used only until hero is replaced; the later checks look the sprite up
    // again by index.
    const CSprite* h = Sprite_Get(hero);
    EXPECT_EQ(c->i_xorig, 2);
    EXPECT_EQ(c->i_yorig, -3);
    EXPECT_TRUE(c->SeparateMasks());
    ASSERT_EQ(c->i_mask.size(), 2u);
    EXPECT_EQ(c->i_bbox, h->i_bbox);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(SamePixels(c->i_bitmap[size_t(k)], h->i_bitmap[size_t(k)]));
        // Compares the extent of each mask, frame by frame, which also shows that the two masks
        // kept their order.
        EXPECT_EQ(c->i_mask[size_t(k)].BoundingBox(), h->i_mask[size_t(k)].BoundingBox());
    }

    // Replaced from a picture: the name stays, origin and masks are the new ones.
    TBitmap32 picture(10, 4);
    // Leaves a margin on each side. The filled part spans x 2 to 2 + 5 - 1 = 6 and y 1 to 1 + 2 -
    // 1 = 2, which is the inclusive box expected after the replacement.
    picture.FillRect(2, 1, 5, 2, C(0, 0, 255, 255), kBlendCopy);
    WritePng(dir.File("new.png"), picture);
    // The last two arguments are the new origin (4, 1). The old origin (2, -3), the separate masks
    // and the manual box must all be gone afterwards.
    EXPECT_EQ(Real("sprite_replace", {R(hero), S(dir.File("new.png")), R(1), R(0), R(0), R(4), R(1)}), 1);
    EXPECT_EQ(Text("sprite_get_name", {R(hero)}), "hero");
    EXPECT_EQ(Real("sprite_get_number", {R(hero)}), 1);
    EXPECT_EQ(Real("sprite_get_width", {R(hero)}), 10);
    EXPECT_EQ(Real("sprite_get_xoffset", {R(hero)}), 4);
    EXPECT_EQ(Real("sprite_get_yoffset", {R(hero)}), 1);
    EXPECT_FALSE(Sprite_Get(hero)->SeparateMasks());
    EXPECT_EQ(Sprite_Get(hero)->i_bbox, (TRect{2, 1, 6, 2}));  // the visible pixels, precise
    // The copy is its own: it did not follow.
    EXPECT_EQ(Real("sprite_get_number", {R(copy)}), 2);

    // A single-sprite file brings its own origin and mask settings.
    CSprite stored;
    // Never enters the sprite list; it only supplies the frame and origin that the writer puts
    // into the file.
    stored.i_bitmap = {Pattern(6, 6, 3)};
    stored.i_xorig = 5;
    stored.i_yorig = 6;
    // The manual box is left 1, top 2, right 3, bottom 4. Its four values differ, so a mixed-up
    // side would show in the left and bottom checks below.
    WriteBytes(dir.File("s.bvspr"), Writer_SpriteFile(stored, {kMaskRectangle, 0, false, kBoxManual, TRect{1, 2, 3, 4}}));
    EXPECT_EQ(Real("sprite_replace_sprite", {R(copy), S(dir.File("s.bvspr"))}), 1);
    EXPECT_EQ(Text("sprite_get_name", {R(copy)}), "__newsprite1");
    EXPECT_EQ(Real("sprite_get_xoffset", {R(copy)}), 5);
    EXPECT_EQ(Real("sprite_get_bbox_left", {R(copy)}), 1);
    EXPECT_EQ(Real("sprite_get_bbox_bottom", {R(copy)}), 4);

    // Assigning copies over an existing sprite, keeping the target's name.
    Call("sprite_assign", {R(copy), R(hero)});
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Text("sprite_get_name", {R(copy)}), "__newsprite1");
    EXPECT_EQ(Real("sprite_get_xoffset", {R(copy)}), 4);
    EXPECT_EQ(Real("sprite_get_width", {R(copy)}), 10);

    // Backgrounds: the same rules.
    const int back = int(Real("background_create_color", {R(3), R(2), R(255)}));
    // The names below are built from the returned indices, so these checks do not depend on how
    // many backgrounds came before.
    const int twin = int(Real("background_duplicate", {R(back)}));
    EXPECT_EQ(Text("background_get_name", {R(twin)}), "__newbackground" + std::to_string(twin));
    EXPECT_TRUE(SamePixels(Background_Get(twin)->i_bitmap, Background_Get(back)->i_bitmap));
    EXPECT_EQ(Real("background_replace", {R(back), S(dir.File("new.png")), R(0), R(0)}), 1);
    EXPECT_EQ(Text("background_get_name", {R(back)}), "__newbackground" + std::to_string(back));
    EXPECT_EQ(Real("background_get_width", {R(back)}), 10);
    // The twin keeps its width of 3 after the original became 10 wide, so the two do not share a
    // picture.
    EXPECT_EQ(Real("background_get_width", {R(twin)}), 3);
}

// Sizes and alphas are chosen so that doing nothing cannot pass: the merged frames have another
// size, and the new alpha differs from both the old alpha and that of the source.
TEST_F(ImageResourceBuiltinsTest, MergingAppendsStretchedFramesAndAlphaComesFromBrightness)
{
    const int a = AddSprite({Pattern(4, 4, 1)}, 0, 0, false);
    const int b = AddSprite({Pattern(2, 2, 2), Pattern(2, 2, 3)}, 0, 0, false);
    // One frame plus two gives three. The 2 x 2 frames take the target's size, so the width stays
    // 4.
    Call("sprite_merge", {R(a), R(b)});
    EXPECT_EQ(Real("sprite_get_number", {R(a)}), 3);
    EXPECT_EQ(Real("sprite_get_width", {R(a)}), 4);
    // Source and target are the same list of frames, which grows during the merge. The frames to
    // copy must be settled beforehand: 2 + 2 = 4.
    Call("sprite_merge", {R(b), R(b)});  // into itself: its frames twice
    EXPECT_EQ(Real("sprite_get_number", {R(b)}), 4);
    EXPECT_EQ(LastError(), "");

    // The expected alpha is (90 + 120 + 150) / 3 = 120. Unequal channels show that no single one
    // is taken for all greys, and the source's own alpha, 255, would show if it were copied.
    TBitmap32 grey(4, 4, C(90, 120, 150, 255));
    const int g = AddSprite({grey}, 0, 0, false);
    // The source has one frame and the target three, so that one frame has to serve them all.
    // Pixel (1, 1) of the first frame had alpha 64 + 19 + 7 = 90 before.
    Call("sprite_set_alpha_from_sprite", {R(a), R(g)});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Sprite_Get(a)->i_bitmap[size_t(k)].GetPixel(1, 1).a, 120) << k;
}

// A frame saved as PNG and added back is the same picture; the other names write what
// their rules say.
TEST_F(ImageResourceBuiltinsTest, SavedFramesComeBackWithTheSamePixels)
{
    // Different seeds, so a save that picks the wrong frame fails the pixel comparison.
    const TBitmap32 f0 = Pattern(5, 4, 10), f1 = Pattern(5, 4, 77);
    const int s = AddSprite({f0, f1}, 0, 0, false);
    Call("sprite_save", {R(s), R(1), S(dir.File("frame.png"))});
    // The extension is recognised in capitals too; this file is read back below under a lower-case
    // name.
    Call("sprite_save", {R(s), R(0), S(dir.File("FRAME0.PNG"))});
    Call("sprite_save", {R(s), R(0), S(dir.File("frame.bmp"))});
    Call("sprite_save", {R(s), R(2), S(dir.File("beyond.png"))});  // no such frame: nothing
    // A negative frame number writes nothing either, and like the one past the end it reports no
    // error.
    Call("sprite_save", {R(s), R(-1), S(dir.File("before.png"))});
    Call("sprite_save_strip", {R(s), S(dir.File("strip.bmp"))});
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(FileStart(dir.File("frame.png"), 4), kPngSignature);
    EXPECT_EQ(FileStart(dir.File("FRAME0.PNG"), 4), kPngSignature);
    EXPECT_EQ(FileStart(dir.File("frame.bmp"), 2), "BM");
    EXPECT_EQ(FileStart(dir.File("strip.bmp"), 4), kPngSignature);  // a strip is PNG whatever its name
    EXPECT_FALSE(std::ifstream(dir.File("beyond.png")).good());
    EXPECT_FALSE(std::ifstream(dir.File("before.png")).good());

    const int back = int(Real("sprite_add", {S(dir.File("frame.png")), R(1), R(0), R(0), R(0), R(0)}));
    // Adding answers -1 on failure, so the index is checked before the sprite is looked up and
    // followed.
    ASSERT_GE(back, 0);
    EXPECT_TRUE(SamePixels(Sprite_Get(back)->i_bitmap[0], f1));
    const int upper = int(Real("sprite_add", {S(dir.File("frame0.png")), R(1), R(0), R(0), R(0), R(0)}));  // any case finds it
    ASSERT_GE(upper, 0);
    EXPECT_TRUE(SamePixels(Sprite_Get(upper)->i_bitmap[0], f0));
    // The strip's PNG data, under a name that reads it as PNG.
    WriteBytes(dir.File("strip.png"), [&] {
        // The stream buffer iterator copies raw bytes without skipping white space, and the empty
        // braces stand for the end of the stream.
        std::ifstream in(dir.File("strip.bmp"), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }());
    // The strip holds the two frames side by side, 10 x 4 in all. Cutting it in two gives back 5 x
    // 4 frames in their first order.
    const int strip2 = int(Real("sprite_add", {S(dir.File("strip.png")), R(2), R(0), R(0), R(0), R(0)}));
    ASSERT_GE(strip2, 0);
    ASSERT_EQ(Sprite_Get(strip2)->Count(), 2);
    EXPECT_TRUE(SamePixels(Sprite_Get(strip2)->i_bitmap[0], f0));
    EXPECT_TRUE(SamePixels(Sprite_Get(strip2)->i_bitmap[1], f1));

    // A background likewise.
    const int b = Background_Append(std::make_unique<CBackground>(), "b");
    // Set directly on the stored background, so the picture that is saved has not been through a
    // loader.
    Background_Get(b)->i_bitmap = Pattern(6, 3, 40);
    Call("background_save", {R(b), S(dir.File("back.png"))});
    const int b2 = int(Real("background_add", {S(dir.File("back.png")), R(0), R(0)}));
    ASSERT_GE(b2, 0);
    EXPECT_TRUE(SamePixels(Background_Get(b2)->i_bitmap, Pattern(6, 3, 40)));
    Call("background_save", {R(b), S(dir.File("back.jpg"))});
    EXPECT_EQ(FileStart(dir.File("back.jpg"), 2), "BM");  // a bitmap file, whatever the extension
}

// The truth values of adding from a file hold from 0.5 on: 0.6 removes the background
// (the colour of the bottom-left pixel).
TEST_F(ImageResourceBuiltinsTest, RemovebackOfAFileHoldsFromAHalf)
{
    // All pixels but one have the colour of the bottom-left pixel (0, 3), so removing that colour
    // should clear everything except (2, 1).
    TBitmap32 img(4, 4, C(10, 20, 30, 255));
    img.SetPixel(2, 1, C(200, 0, 0, 255));
    WritePng(dir.File("p.png"), img);
    const int removed = int(Real("sprite_add", {S(dir.File("p.png")), R(1), R(0.6), R(0), R(0), R(0)}));
    // 0.6 and 0.4 lie on either side of the limit; the background below takes exactly 0.5, which
    // must already count as true.
    const int kept = int(Real("sprite_add", {S(dir.File("p.png")), R(1), R(0.4), R(0), R(0), R(0)}));
    ASSERT_GE(removed, 0);
    ASSERT_GE(kept, 0);
    EXPECT_EQ(Sprite_Get(removed)->i_bitmap[0].GetPixel(0, 0).a, 0);
    // The odd pixel stays opaque, so the removal goes by colour and does not clear the whole
    // frame.
    EXPECT_EQ(Sprite_Get(removed)->i_bitmap[0].GetPixel(2, 1).a, 255);
    EXPECT_EQ(Sprite_Get(kept)->i_bitmap[0].GetPixel(0, 0).a, 255);
    const int back = int(Real("background_add", {S(dir.File("p.png")), R(0.5), R(0)}));
    ASSERT_GE(back, 0);
    EXPECT_EQ(Background_Get(back)->i_bitmap.GetPixel(3, 3).a, 0);
}

// Secure mode refuses pictures written into a folder, as it refuses any file.
TEST_F(ImageResourceBuiltinsTest, SecureModeRefusesSavingIntoAFolder)
{
    // Both resources exist and the file name is not empty, so the refusal cannot be mistaken for
    // one of the other save errors.
    AddSprite({Pattern(4, 4, 1)}, 0, 0, false);
    Call("background_create_color", {R(4), R(4), R(0)});
    // Set after the preparation. The flag is global and outlives this test, so it must be switched
    // off again below; the checks in between are EXPECT, which do not leave the function early, so
    // that line is reached when one fails.
    Run_SecureMode = true;
    const std::string name = dir.File("x.png");
    for (const char* saver : {"sprite_save", "sprite_save_strip", "background_save"}) {
        ClearError();
        // sprite_save takes a frame number before the file name; the other two do not.
        if (std::string(saver) == "sprite_save")
            Call(saver, {R(0), R(0), S(name)});
        else
            Call(saver, {R(0), S(name)});
        EXPECT_EQ(LastError(), "In secure mode you cannot write file " + name) << saver;
    }
    Run_SecureMode = false;
    // Looks at the disk as well, since an error text alone would not show that nothing was written
    // before the refusal.
    EXPECT_FALSE(std::ifstream(name).good());
}

}  // namespace
}  // namespace bvtest
