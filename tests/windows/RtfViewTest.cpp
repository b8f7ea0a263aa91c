// The rich text laid out and drawn: lines broken to the width, alignment, indents and
// spacing placing the text where they say, colours and sizes as the runs give them.
#include <gtest/gtest.h>

#include <string>

#include "windows/GameInfo.h"
#include "windows/GameInfoWindow.h"
#include "windows/Menu.h"
#include "windows/RtfView.h"
#include "windows/ScrollBar.h"

namespace {

int32_t At(const platform::Image& image, int x, int y)
{
    const uint8_t* p = &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

// The leftmost and rightmost columns with a pixel other than the paper's, in the rows.
void InkColumns(const platform::Image& image, int top, int bottom, int32_t paper, int& left, int& right)
{
    left = image.width;
    right = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height); ++y)
        for (int x = 0; x < image.width; ++x)
            if (At(image, x, y) != paper) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
}

TEST(RtfViewTest, AlignmentAndIndentsPlaceTheLines)
{
    TRtfView view;
    view.SetDocument(Rtf_Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\pard\\ql LL\\par\\pard\\qc CC\\par"
                              "\\pard\\qr RR\\par\\pard\\li1500 II\\par}"));
    const int width = 400;
    platform::Image image = Paint_NewImage(width, 200, 0xFFFFFF);
    view.Draw(image, {0, 0, width, 200}, 0, 0xFFFFFF);
    const auto& lines = view.Lines();
    ASSERT_EQ(lines.size(), 4u);
    int l[4], r[4];
    for (int k = 0; k < 4; ++k)
        InkColumns(image, TRtfView::kPadding + lines[size_t(k)].top,
                   TRtfView::kPadding + lines[size_t(k)].top + lines[size_t(k)].height, 0xFFFFFF, l[k], r[k]);
    // The text is in the colour of its run.
    int red = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            red += At(image, x, y) == 0x0000FF;
    EXPECT_GT(red, 20);
    const int inner = width - 2 * TRtfView::kPadding;
    EXPECT_LE(l[0], TRtfView::kPadding + 3);
    EXPECT_NEAR((l[1] + r[1]) / 2.0, TRtfView::kPadding + inner / 2.0, 4);
    EXPECT_GE(r[2], width - TRtfView::kPadding - 3);
    EXPECT_LE(r[2], width - TRtfView::kPadding);
    EXPECT_GE(l[3], TRtfView::kPadding + 100);  // 1500 twips are 100 pixels
    EXPECT_LE(l[3], TRtfView::kPadding + 103);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(lines[size_t(k)].top, lines[size_t(k - 1)].top + lines[size_t(k - 1)].height);
}

TEST(RtfViewTest, LongParagraphsWrapAndSpacingSeparatesThem)
{
    TRtfView view;
    std::string words;
    for (int k = 0; k < 40; ++k)
        words += "word ";
    view.SetDocument(Rtf_Read("{\\rtf1\\pard\\sa300 " + words + "\\par\\pard\\sb150 next\\par}"));
    view.Layout(200);
    const auto& lines = view.Lines();
    ASSERT_GT(lines.size(), 3u);
    const RRtfLine& next = lines.back();
    const RRtfLine& before = lines[lines.size() - 2];
    EXPECT_EQ(next.top, before.top + before.height + 20 + 10);  // 300 and 150 twips
    for (const RRtfLine& line : lines) {
        ASSERT_FALSE(line.pieces.empty());
        EXPECT_LE(line.pieces.back().x, 200);
    }
    // A larger size makes a taller line.
    TRtfView sizes;
    sizes.SetDocument(Rtf_Read("{\\rtf1 small\\par\\fs72 big\\par}"));
    sizes.Layout(300);
    ASSERT_EQ(sizes.Lines().size(), 2u);
    EXPECT_GT(sizes.Lines()[1].height, 2 * sizes.Lines()[0].height);
}

TEST(RtfViewTest, UnderlineAndStrikeDrawLinesAcrossTheText)
{
    TRtfView plain, lined;
    plain.SetDocument(Rtf_Read("{\\rtf1 mmmm}"));
    lined.SetDocument(Rtf_Read("{\\rtf1\\ul\\strike mmmm}"));
    platform::Image a = Paint_NewImage(200, 60, 0xFFFFFF), b = Paint_NewImage(200, 60, 0xFFFFFF);
    plain.Draw(a, {0, 0, 200, 60}, 0, 0xFFFFFF);
    lined.Draw(b, {0, 0, 200, 60}, 0, 0xFFFFFF);
    int extraRows = 0;
    for (int y = 0; y < 60; ++y) {
        int blackA = 0, blackB = 0;
        for (int x = 0; x < 200; ++x) {
            blackA += At(a, x, y) == 0;
            blackB += At(b, x, y) == 0;
        }
        extraRows += blackB > blackA + 20;
    }
    EXPECT_GE(extraRows, 2);
}

TEST(RtfViewTest, GameInformationWindowIsPlacedOnTheScreen)
{
    const struct {
        int left, top, width, height;
        int eLeft, eTop, eWidth, eHeight;
    } cases[] = {
        {-1, -1, 2000, 300, 0, 234, 1024, 300},
        {100, -1, 600, 400, 100, 184, 600, 400},
        {5, 6, 600, 900, 5, 6, 600, 768},
    };
    for (const auto& c : cases) {
        RGameInfo info;
        info.left = c.left;
        info.top = c.top;
        info.width = c.width;
        info.height = c.height;
        GameInfo_Place(info, 1024, 768);
        EXPECT_EQ(info.left, c.eLeft);
        EXPECT_EQ(info.top, c.eTop);
        EXPECT_EQ(info.width, c.eWidth);
        EXPECT_EQ(info.height, c.eHeight);
    }
}

// The game information of 200 short lines, in a fresh form.
TGameInfoForm& LongInformation()
{
    GameInfo_ResetWindows();
    std::string lines;
    for (int k = 0; k < 200; ++k)
        lines += "line\\par ";
    GameInfo.document = "{\\rtf1 " + lines + "}";
    GameInfo_DocumentChanged();
    return GameInfo_Form();
}

TEST(RtfViewTest, GameInformationScrollsWithinItsText)
{
    TGameInfoForm& form = LongInformation();
    (void)form.Compose(300, 200, 0xFFFFFF);
    EXPECT_FALSE(form.KeyDown(40, 200));
    EXPECT_GT(form.scrollY, 0);
    EXPECT_FALSE(form.KeyDown(35, 200));
    EXPECT_EQ(form.scrollY, form.view.ContentHeight() - 200);
    EXPECT_FALSE(form.KeyDown(36, 200));
    EXPECT_EQ(form.scrollY, 0);
    form.Wheel(1, 200);
    EXPECT_EQ(form.scrollY, 0);
    EXPECT_TRUE(form.KeyDown(27, 200));
    // Without a display showing is nothing and waits for nothing.
    GameInfo_Show();
    EXPECT_FALSE(GameInfo_IsEmbeddedShown());
    EXPECT_FALSE(GameInfo_IsWindowShown());
    GameInfo_ResetWindows();
    GameInfo_Clear();
}

// The text has a vertical scroll bar at the right: its thumb shows the part shown and
// where it is, it follows the keys, and a click on an arrow, a click beside the thumb
// and a drag of the thumb scroll the text.
TEST(RtfViewTest, GameInformationHasAScrollBarThatFollowsAndScrollsTheText)
{
    TGameInfoForm& form = LongInformation();
    const int width = 300, height = 200;
    platform::Image image = form.Compose(width, height, 0xFFFFFF);
    const TVScrollBar& bar = form.ScrollBar();
    const RFormRect r = bar.Rect();
    EXPECT_EQ(r.x, width - TVScrollBar::kWidth);
    EXPECT_EQ(r.h, height);
    const int last = form.view.ContentHeight() - height;
    ASSERT_GT(last, 0);
    // The thumb is the part shown: a small one at the top of the track.
    EXPECT_EQ(bar.ThumbTop(), r.y + r.w);
    EXPECT_LT(bar.ThumbHeight(), (r.h - 2 * r.w) / 4);
    // Drawn: the thumb's face differs from the track below it and from the paper.
    const int mid = r.x + r.w / 2;
    EXPECT_NE(At(image, mid, bar.ThumbTop() + bar.ThumbHeight() / 2), At(image, mid, r.y + r.h / 2));
    EXPECT_NE(At(image, mid, r.y + r.h / 2), 0xFFFFFF);

    // The bar follows the keys: at the end the thumb stands at the bottom of the track.
    EXPECT_FALSE(form.KeyDown(35, height));
    (void)form.Compose(width, height, 0xFFFFFF);
    EXPECT_EQ(bar.ThumbTop() + bar.ThumbHeight(), r.y + r.h - r.w);
    EXPECT_FALSE(form.KeyDown(36, height));
    (void)form.Compose(width, height, 0xFFFFFF);

    bool redraw = false;
    auto press = [&](int x, int y) {
        platform::InputEvent e;
        e.kind = platform::InputEvent::MouseDown;
        e.button = 1;
        e.x = x;
        e.y = y;
        redraw = false;
        EXPECT_FALSE(form.Input(e, width, height, true, redraw));
        e.kind = platform::InputEvent::MouseUp;
        (void)form.Input(e, width, height, true, redraw);
    };
    press(mid, r.y + r.h - 2);  // the down arrow: a line
    EXPECT_TRUE(redraw);
    EXPECT_EQ(form.scrollY, 20);
    press(mid, r.y + 2);  // the up arrow
    EXPECT_EQ(form.scrollY, 0);
    press(mid, r.y + r.h - r.w - 2);  // the track below the thumb: a page
    EXPECT_EQ(form.scrollY, height);
    press(10, 10);  // the text itself scrolls nothing
    EXPECT_FALSE(redraw);
    EXPECT_EQ(form.scrollY, height);

    // The thumb dragged to the bottom of the track shows the end of the text, and back to
    // the top its start.
    platform::InputEvent e;
    e.kind = platform::InputEvent::MouseDown;
    e.button = 1;
    e.x = mid;
    e.y = bar.ThumbTop() + 1;
    (void)form.Input(e, width, height, true, redraw);
    EXPECT_TRUE(bar.Dragging());
    e.kind = platform::InputEvent::MouseMove;
    e.y = r.y + r.h + 50;
    redraw = false;
    (void)form.Input(e, width, height, true, redraw);
    EXPECT_TRUE(redraw);
    EXPECT_EQ(form.scrollY, last);
    e.y = -50;
    (void)form.Input(e, width, height, true, redraw);
    EXPECT_EQ(form.scrollY, 0);
    e.kind = platform::InputEvent::MouseUp;
    (void)form.Input(e, width, height, true, redraw);
    EXPECT_FALSE(bar.Dragging());
    e.kind = platform::InputEvent::MouseMove;
    e.y = r.y + r.h;
    (void)form.Input(e, width, height, true, redraw);
    EXPECT_EQ(form.scrollY, 0);  // released: moves no more

    // A short text fills no more than the window: the track is empty.
    GameInfo.document = "{\\rtf1 short\\par}";
    GameInfo_DocumentChanged();
    image = GameInfo_Form().Compose(width, height, 0xFFFFFF);
    EXPECT_EQ(bar.Last(), 0);
    EXPECT_EQ(At(image, mid, r.y + r.w + 2), At(image, mid, r.y + r.h / 2));
    GameInfo_ResetWindows();
    GameInfo_Clear();
}

TEST(RtfViewTest, MenuItemsAreNumberedPastSeparators)
{
    const RMenuItems items = Menu_Items("New|-|Open|Quit");
    EXPECT_EQ(items.pieces, (std::vector<std::string>{"New", "-", "Open", "Quit"}));
    EXPECT_EQ(items.numbers, (std::vector<int>{0, -1, 1, 2}));
    EXPECT_TRUE(Menu_Items("").pieces.empty());
    EXPECT_EQ(Menu_Items("a||b").numbers, (std::vector<int>{0, 1, 2}));
    // No display: the menu is dismissed at once.
    EXPECT_EQ(Menu_ShowAt(10, 10, "New|-|Open|Quit"), -1);
    EXPECT_EQ(Menu_Show(""), -1);
}

}  // namespace
