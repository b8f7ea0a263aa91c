// The rich-text reader: the runs of text with their look, the paragraphs with theirs,
// code pages and \u escapes, what it skips, and what it makes of damaged input.
#include <gtest/gtest.h>

#include <string>

#include "windows/RtfReader.h"

namespace {

// Gives a body the tables the tests rely on: font 0 is Arial and the default, font 1 is Times New
// Roman with character set 204, colour 1 is red and colour 2 dark blue. The lone semicolon leaves
// entry 0 of the colour table without a colour.
std::string Wrap(const std::string& body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset204 "
           "Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}" +
           body + "}";
}

TEST(RtfReaderTest, RunsCarryTheirLook)
{
    // One space after a control word ends it and is not text. Where two follow, as after \b0, the
    // second is text and becomes a run of its own.
    const RRtfDocument d = Rtf_Read(Wrap("\\pard plain \\b bold\\b0  \\i it\\i0  \\ul un\\ulnone  \\strike st\\strike0  "
                                "{\\f1\\fs36\\cf2 big}\\cf1 red\\par"));
    ASSERT_EQ(d.paragraphs.size(), 1u);
    EXPECT_FALSE(d.damaged);
    const auto& runs = d.paragraphs[0].runs;
    struct RExpected {
        const char* text;
        bool b, i, u, s;
        const char* font;
        int halfPoints;
        int32_t color;
    };
    // Colours are 0xBBGGRR, so a blue of 128 is 0x800000, and -1 means none was chosen. Sizes are
    // in half points, 24 unless \fs says otherwise. The group around "big" restores font, size and
    // colour when it closes, so "red" is Arial 24 again.
    const RExpected expected[] = {
        {"plain ", 0, 0, 0, 0, "Arial", 24, -1}, {"bold", 1, 0, 0, 0, "Arial", 24, -1},
        {" ", 0, 0, 0, 0, "Arial", 24, -1},      {"it", 0, 1, 0, 0, "Arial", 24, -1},
        {" ", 0, 0, 0, 0, "Arial", 24, -1},      {"un", 0, 0, 1, 0, "Arial", 24, -1},
        {" ", 0, 0, 0, 0, "Arial", 24, -1},      {"st", 0, 0, 0, 1, "Arial", 24, -1},
        {" ", 0, 0, 0, 0, "Arial", 24, -1},      {"big", 0, 0, 0, 0, "Times New Roman", 36, 0x800000},
        {"red", 0, 0, 0, 0, "Arial", 24, 0x0000FF},
    };
    // Stops the test on a different count, as the loop below indexes `expected` by the number of
    // runs read.
    ASSERT_EQ(runs.size(), std::size(expected));
    for (size_t k = 0; k < runs.size(); ++k) {
        const RExpected& e = expected[k];
        EXPECT_EQ(runs[k].text, e.text) << k;
        EXPECT_EQ(runs[k].bold, e.b) << k;
        EXPECT_EQ(runs[k].italic, e.i) << k;
        EXPECT_EQ(runs[k].underline, e.u) << k;
        EXPECT_EQ(runs[k].strike, e.s) << k;
        EXPECT_EQ(runs[k].font, e.font) << k;
        EXPECT_EQ(runs[k].halfPoints, e.halfPoints) << k;
        EXPECT_EQ(runs[k].color, e.color) << k;
    }
}

TEST(RtfReaderTest, CodePagesAndUnicodeEscapes)
{
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        {"caf\\'e9", "café"},                       // the document's code page
        {"{\\f1 \\'c0\\'e1}", "Аб"},                // the font's character set (Cyrillic)
        {"\\u8364?x", "€x"},                        // one fallback character skipped
        {"\\uc2\\u8364\\'80\\'80y", "€y"},           // two, given as hexadecimal bytes
        {"\\uc0\\u8364 z", "€z"},
        {"\\u-3913?", "\xEF\x82\xB7"},               // negative: the upper half (U+F0B7)
        {"\\u55357?\\u56832?", "\xF0\x9F\x98\x80"},  // a surrogate pair
        {"a\\~b\\{\\}\\\\", "a\xC2\xA0" "b{}\\"},
        {"\\emdash\\lquote\\rquote", "\xE2\x80\x94\xE2\x80\x98\xE2\x80\x99"},
        {"x\\tab y\\line z", "x\ty\nz"},
    };
    for (const auto& c : cases) {
        const RRtfDocument d = Rtf_Read(Wrap(c.body));
        // The newline is expected although no body has a \par: text left open at the end still
        // makes a paragraph.
        EXPECT_EQ(Rtf_PlainText(d), c.text + "\n") << c.body;
    }
    // Two-byte characters of an East Asian code page.
    const RRtfDocument sjis = Rtf_Read("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}");
    // The bytes 0x82 and 0xA0 form one character, so neighbouring hexadecimal escapes have to be
    // decoded together, not one by one.
    EXPECT_EQ(Rtf_PlainText(sjis), "あ\n");
}

TEST(RtfReaderTest, ParagraphsKeepAlignmentIndentsAndSpacing)
{
    // \pard puts alignment and indents back to their defaults, so the last paragraph is
    // left-aligned with no indent despite the 720 set earlier. The measures are kept in twips as
    // written, and a negative \fi is allowed.
    const RRtfDocument d = Rtf_Read(Wrap("\\pard\\qc centre\\par \\pard\\qr\\li720\\ri360\\fi-240\\sb120\\sa60 right"
                                         "\\par\\pard\\qj justified\\par\\pard left"));
    ASSERT_EQ(d.paragraphs.size(), 4u);
    EXPECT_EQ(d.paragraphs[0].align, ERtfAlign::Center);
    EXPECT_EQ(d.paragraphs[1].align, ERtfAlign::Right);
    EXPECT_EQ(d.paragraphs[1].leftIndent, 720);
    EXPECT_EQ(d.paragraphs[1].rightIndent, 360);
    EXPECT_EQ(d.paragraphs[1].firstIndent, -240);
    EXPECT_EQ(d.paragraphs[1].spaceBefore, 120);
    EXPECT_EQ(d.paragraphs[1].spaceAfter, 60);
    EXPECT_EQ(d.paragraphs[2].align, ERtfAlign::Justify);
    EXPECT_EQ(d.paragraphs[3].align, ERtfAlign::Left);
    EXPECT_EQ(d.paragraphs[3].leftIndent, 0);
    EXPECT_EQ(Rtf_PlainText(d), "centre\nright\njustified\nleft\n");
}

TEST(RtfReaderTest, PicturesAndOtherDestinationsAreSkipped)
{
    // \bin3 announces three raw bytes, so the first three closing braces are data and only the
    // fourth ends the picture. Counting them as braces would close the document early and lose the
    // "f".
    const RRtfDocument d = Rtf_Read(Wrap("a{\\pict\\pngblip 89504e47{}}b{\\*\\unknown hidden}c{\\stylesheet{\\s0 "
                                         "Normal;}}d{\\info{\\title T}}e{\\pict\\bin3 }}}}f"));
    EXPECT_EQ(Rtf_PlainText(d), "abcdef\n");
    EXPECT_FALSE(d.damaged);
}

TEST(RtfReaderTest, DamagedInputGivesWhatCouldBeRead)
{
    RRtfDocument d = Rtf_Read("{\\rtf1 first\\par second {\\b bold");
    // The input ends with two groups still open: that marks it as damaged, but the text read so
    // far is kept.
    EXPECT_TRUE(d.damaged);
    EXPECT_EQ(Rtf_PlainText(d), "first\nsecond bold\n");
    d = Rtf_Read("{\\rtf1 ok}}trailing");
    // The brace after "ok" closes the document, so whatever follows is ignored and does not count
    // as damage.
    EXPECT_FALSE(d.damaged);
    EXPECT_EQ(Rtf_PlainText(d), "ok\n");
    // Nesting beyond the bound stops the reading there.
    std::string deep = "{\\rtf1 top";
    for (int k = 0; k < 100000; ++k)
        deep += "{x";
    d = Rtf_Read(deep);
    EXPECT_TRUE(d.damaged);
    EXPECT_EQ(Rtf_PlainText(d).substr(0, 4), "topx");
    // Each level adds one x, so the length shows how deep the reader went: "top", at most about
    // kRtfMaxDepth letters and the final newline, far below the 100000 levels given.
    EXPECT_LE(Rtf_PlainText(d).size(), size_t(kRtfMaxDepth) + 8);
    // Numbers too long for any parameter are cut, not overflowed.
    d = Rtf_Read("{\\rtf1\\fs99999999999999999999 a\\li-99999999999999 b}");
    EXPECT_EQ(Rtf_PlainText(d), "ab\n");
    d = Rtf_Read("{\\rtf1 \\'");
    // The input stops before the two hexadecimal digits of the escape, which must be noticed
    // without reading past the end.
    EXPECT_TRUE(d.damaged);
}

TEST(RtfReaderTest, PlainTextIsAParagraphALine)
{
    // Text without the RTF opening is taken as plain. \r\n counts as one break, and the empty line
    // between "two" and "four" is a paragraph of its own, which makes four.
    const RRtfDocument d = Rtf_Read("one\r\ntwo\n\nfour");
    ASSERT_EQ(d.paragraphs.size(), 4u);
    EXPECT_EQ(Rtf_PlainText(d), "one\ntwo\n\nfour\n");
    EXPECT_FALSE(Rtf_IsRtf("{\\rt"));
    EXPECT_TRUE(Rtf_IsRtf("{\\rtf1}"));
}

}  // namespace
