/*
 * Turns a rich text document into positioned lines and paints those that a scroll offset brings
 * into view. SetDocument stores the paragraphs and drops the old lines; Layout cuts each paragraph
 * into words, fills lines up to the width and records where every piece stands; Draw runs Layout
 * first and then paints from its result. The lines are kept between draws and rebuilt only for a
 * new width, so a change of document has to reset the remembered width. Measuring and drawing take
 * their faces from the same font cache.
 */
#include "windows/RtfView.h"

#include <algorithm>

namespace {

// A word with the spaces after it, in one look.
struct RWord {
    std::u32string text;
    size_t run = 0;
    bool lineBreak = false;  // a break inside the paragraph follows it
    bool tab = false;
};

// Cuts a paragraph into words that keep their trailing spaces: "a  b" gives "a  " and "b". The end
// of a run ends a word too, so a word written in two looks becomes two entries, and a line may
// break between them.
std::vector<RWord> Words_Of(const RRtfParagraph& p)
{
    std::vector<RWord> words;
    for (size_t r = 0; r < p.runs.size(); ++r) {
        const std::u32string text = Paint_Utf32(p.runs[r].text);
        RWord word;
        word.run = r;
        auto flush = [&] {
            // The flags let a tab or a lone line break through with empty text, while the flush
            // after an empty run adds nothing.
            if (!word.text.empty() || word.lineBreak || word.tab)
                words.push_back(word);
            word = RWord{};
            word.run = r;
        };
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t ch = text[i];
            if (ch == '\n') {
                word.lineBreak = true;
                flush();
            } else if (ch == '\t') {
                // The text before the tab goes out first, so a tab entry never holds text.
                flush();
                word.tab = true;
                flush();
            } else {
                if (ch != ' ' && !word.text.empty() && word.text.back() == ' ')
                    flush();
                word.text += ch;
            }
        }
        flush();
    }
    return words;
}

std::u32string TrimRight(std::u32string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

TRtfView::TRtfView()
{
    defaultFont.name = "Arial";
    defaultFont.size = 12;
    defaultFont.color = 0;
}

void TRtfView::SetDocument(RRtfDocument document)
{
    m_document = std::move(document);
    // Layout returns early on an unchanged width. Draw asks for at least 1, so -1 matches none of
    // its widths and forces a new layout.
    m_width = -1;
    m_lines.clear();
}

RFormFont TRtfView::FontOf(const RRtfRun& run) const
{
    RFormFont f = defaultFont;
    if (!run.font.empty())
        f.name = run.font;
    // Half points are rounded up to whole points: 24 gives 12 and 25 gives 13. The result is never
    // below 1.
    f.size = std::max(1, (run.halfPoints + 1) / 2);
    f.bold = run.bold;
    f.italic = run.italic;
    f.underline = run.underline;
    f.strikeout = run.strike;
    // 0 is also what a run holds before a charset is set, so it is passed on as 1.
    f.charset = run.charset == 0 ? 1 : run.charset;
    if (run.color >= 0)
        f.color = run.color;
    return f;
}

void TRtfView::Layout(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    m_lines.clear();
    int y = 0;
    for (const RRtfParagraph& p : m_document.paragraphs) {
        y += Rtf_TwipsToPixels(p.spaceBefore);
        const int left = std::max(0, Rtf_TwipsToPixels(p.leftIndent));
        const int right = std::max(0, Rtf_TwipsToPixels(p.rightIndent));
        const std::vector<RWord> words = Words_Of(p);
        size_t next = 0;
        bool firstLine = true;
        do {
            // A negative first indent pulls the first line left of the others, but not past the
            // edge: left 24 with first -48 gives 0.
            const int lineLeft = std::max(0, left + (firstLine ? Rtf_TwipsToPixels(p.firstIndent) : 0));
            const int available = std::max(1, width - lineLeft - right);
            RRtfLine line;
            line.top = y;
            int pen = 0;
            bool broke = false;
            std::vector<size_t> gapsAfter;  // pieces after which the line may stretch
            while (next < words.size()) {
                const RWord& w = words[next];
                const RRtfRun& run = p.runs[w.run];
                const RFormFont font = FontOf(run);
                TPaintFont& face = m_fonts.Get(font);
                // The fit is judged without trailing spaces, so the space after a word cannot push
                // it to the next line. The pen below still moves on by the full width.
                int advance = face.Width(TrimRight(w.text));
                if (w.tab) {
                    const int stop = 48;  // half an inch
                    // The way to the next stop, counted from the line's own left edge: 46 at pen
                    // 50, a full 48 at pen 48.
                    advance = stop - pen % stop;
                }
                // The first piece is taken however wide it is. Otherwise a word wider than the
                // line would never be used up and the outer loop would not end.
                if (!line.pieces.empty() && pen + advance > available)
                    break;
                RRtfPiece piece;
                piece.x = lineLeft + pen;
                piece.text = w.tab ? std::u32string() : w.text;
                piece.font = font;
                // Such a piece takes defaultFont.color when it is drawn, so a change of that
                // colour shows without a new layout.
                piece.autoColor = run.color < 0;
                // A word wider than the line is cut where it leaves the line.
                line.ascent = std::max(line.ascent, face.Ascent());
                line.height = std::max(line.height, face.LineHeight());
                pen += w.tab ? advance : face.Width(w.text);
                line.pieces.push_back(std::move(piece));
                if (!w.text.empty() && w.text.back() == ' ')
                    gapsAfter.push_back(line.pieces.size() - 1);
                ++next;
                if (w.lineBreak) {
                    broke = true;
                    break;
                }
            }
            // Only a paragraph without words gets here, and its empty line still needs a height.
            if (line.pieces.empty()) {
                TPaintFont& face = m_fonts.Get(p.runs.empty() ? defaultFont : FontOf(p.runs.back()));
                line.ascent = face.Ascent();
                line.height = face.LineHeight();
            }
            // Alignment: what is left of the line after its trailing spaces.
            int used = 0;
            if (!line.pieces.empty()) {
                const RRtfPiece& last = line.pieces.back();
                used = last.x - lineLeft + m_fonts.Get(last.font).Width(TrimRight(last.text));
            }
            const int extra = std::max(0, available - used);
            const bool lastLine = next >= words.size() || broke;
            int shift = 0;
            if (p.align == ERtfAlign::Center)
                shift = extra / 2;
            else if (p.align == ERtfAlign::Right)
                shift = extra;
            if (p.align == ERtfAlign::Justify && !lastLine) {
                // The spaces after the last piece are not part of the visible line, so they take
                // no share of the stretch.
                if (!gapsAfter.empty() && gapsAfter.back() == line.pieces.size() - 1)
                    gapsAfter.pop_back();
                const int gaps = static_cast<int>(gapsAfter.size());
                int given = 0;
                for (size_t k = 0, g = 0; k < line.pieces.size(); ++k) {
                    line.pieces[k].x += given;
                    if (g < gapsAfter.size() && gapsAfter[g] == k) {
                        ++g;
                        // The share comes from the running count of gaps, so no pixel is lost to
                        // rounding: 10 extra pixels over 3 gaps move the pieces after them by 3, 6
                        // and 10.
                        given = gaps ? extra * static_cast<int>(g) / gaps : 0;
                    }
                }
            }
            for (RRtfPiece& piece : line.pieces)
                piece.x += shift;
            y += line.height;
            m_lines.push_back(std::move(line));
            firstLine = false;
        } while (next < words.size());
        y += Rtf_TwipsToPixels(p.spaceAfter);
    }
    m_contentHeight = y + 2 * kPadding;
}

void TRtfView::Draw(platform::Image& image, const RFormRect& area, int scrollY, int32_t background)
{
    Layout(std::max(1, area.w - 2 * kPadding));
    Paint_Fill(image, area, background);
    // The clip is inset at the sides only, so scrolled text may run through the padding at the top
    // and bottom.
    const RFormRect clip{area.x + kPadding, area.y, area.w - 2 * kPadding, area.h};
    const int originY = area.y + kPadding - scrollY;
    for (const RRtfLine& line : m_lines) {
        const int top = originY + line.top;
        if (top + line.height < area.y)
            continue;
        // Stops at the first line below the area, relying on the tops growing down the list.
        if (top >= area.y + area.h)
            break;
        for (const RRtfPiece& piece : line.pieces) {
            if (piece.text.empty())
                continue;
            TPaintFont& face = m_fonts.Get(piece.font);
            // Pieces of different sizes stand on one baseline.
            face.Draw(image, area.x + kPadding + piece.x, top + line.ascent - face.Ascent(), piece.text,
                      piece.autoColor ? defaultFont.color : piece.font.color, clip);
        }
    }
}
