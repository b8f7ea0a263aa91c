#pragma once
// Our own reader of rich text (RTF): the text in runs of one look each, in paragraphs
// with their alignment, indents and spacing. It knows code pages and \u escapes, the
// font and colour tables, bold, italic, underline, strike and sizes; pictures and the
// other destinations it does not show are skipped. Groups nest at most kRtfMaxDepth
// deep and the text is bounded, so no input can make it use much memory or stack;
// damaged input gives what could be read before the damage.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kRtfMaxDepth = 200;
constexpr size_t kRtfMaxTextBytes = size_t(4) << 20;
constexpr size_t kRtfMaxTableEntries = 4096;
constexpr size_t kRtfMaxRuns = 200000;

enum class ERtfAlign { Left, Center, Right, Justify };

struct RRtfRun {
    std::string text;  // UTF-8; "\n" a line break inside the paragraph, "\t" a tab
    std::string font = "Arial";
    int charset = 0;
    int halfPoints = 24;  // the size in half points
    int32_t color = -1;   // red in the low byte; -1 the document's default colour
    bool bold = false, italic = false, underline = false, strike = false;
};

struct RRtfParagraph {
    std::vector<RRtfRun> runs;
    ERtfAlign align = ERtfAlign::Left;
    // In twips (1/1440 inch).
    int leftIndent = 0, rightIndent = 0, firstIndent = 0, spaceBefore = 0, spaceAfter = 0;
};

struct RRtfDocument {
    std::vector<RRtfParagraph> paragraphs;
    bool damaged = false;  // the input ended early, nested too deep or was cut at a bound
};

// True for text that starts as rich text does ("{\rtf").
[[nodiscard]] bool Rtf_IsRtf(std::string_view data);
// Rich text is read as such; any other text is plain text, a paragraph per line.
RRtfDocument Rtf_Read(std::string_view data);
// The text of the document without its look, paragraphs ending in "\n" (for tests and
// for copying).
std::string Rtf_PlainText(const RRtfDocument& document);
