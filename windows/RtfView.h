#pragma once
// The rich text laid out and drawn with our fonts: lines broken at spaces to the width,
// each paragraph with its indents, spacing and alignment, each run in its own face,
// size, style and colour. The same view draws into a window of its own or into the
// game window, and scrolls by pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "windows/FormPaint.h"
#include "windows/RtfReader.h"

// Twips (1/1440 inch) to pixels at 96 pixels per inch.
constexpr int Rtf_TwipsToPixels(int twips) { return twips / 15; }

// One piece of a laid-out line: text in one look.
struct RRtfPiece {
    int x = 0;  // from the left of the text area
    std::u32string text;
    RFormFont font;
    bool autoColor = true;
};

struct RRtfLine {
    int top = 0;     // from the top of the document
    int height = 0;
    int ascent = 0;  // baseline below the line's top
    std::vector<RRtfPiece> pieces;
};

class TRtfView {
public:
    // The look of text without a font or colour of its own.
    RFormFont defaultFont;
    static constexpr int kPadding = 4;

    TRtfView();
    void SetDocument(RRtfDocument document);
    const RRtfDocument& Document() const { return m_document; }
    // Lays the document out for a text area this wide (pixels).
    void Layout(int width);
    const std::vector<RRtfLine>& Lines() const { return m_lines; }
    int ContentHeight() const { return m_contentHeight; }
    // Draws the part of the document from `scrollY` down into the rectangle, on the
    // background colour (red in the low byte).
    void Draw(platform::Image& image, const RFormRect& area, int scrollY, int32_t background);

private:
    RFormFont FontOf(const RRtfRun& run) const;
    RRtfDocument m_document;
    std::vector<RRtfLine> m_lines;
    int m_contentHeight = 0;
    int m_width = -1;
    TPaintFontCache m_fonts;
};
