/*
 * Turns RTF into paragraphs made of runs of one look, or splits other text into one paragraph per
 * line. Read walks the bytes while control words change the state on top of a stack, which is
 * copied at "{" and dropped at "}". Text bytes wait in a buffer until FlushBytes decodes them with
 * the code page of the font in force, so they must be flushed before the font or look changes.
 * AppendUtf8 then adds the text to the last paragraph. Going past the depth, text or run limit
 * stops the reading, marks the document damaged and keeps what was read.
 */
#include "windows/RtfReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/SystemFonts.h"

namespace {

// Parameters are held at 16777216 while their digits are read, so a long row of digits can
// overflow neither the 64-bit sum nor the int it becomes.
constexpr int kMaxParameter = 1 << 24;
// Letters past this length are read but dropped. The words compared below are all shorter, so a
// cut word matches none of them.
constexpr size_t kMaxWordLength = 32;
constexpr size_t kMaxFontName = 256;

// Says where the bytes and words of a group go: into the document, into one of the two tables, or
// nowhere.
enum class EDestination { Text, FontTable, ColorTable, Skip };

// An entry being filled or finished. The name holds the bytes as they stood in the file; they are
// not decoded through a code page.
struct RFontEntry {
    int number = 0;
    std::string name;
    int charset = 0;
};

// What a group inherits from the one around it and gives back when it closes. A bold set inside
// "{\b x}" ends at the brace because the whole copy is dropped.
struct RGroupState {
    EDestination destination = EDestination::Text;
    int font = -1;  // a font number of the table, -1 the default
    int halfPoints = 24;
    int colorIndex = 0;  // 0 the automatic colour
    bool bold = false, italic = false, underline = false, strike = false;
    int skipAfterUnicode = 1;
    RRtfParagraph paragraph;  // the paragraph format in force (its runs unused)
};

// The Windows character sets of fonts and the code page each one reads in.
int CodePage_OfCharset(int charset, int fallback)
{
    // Charset 2 is dealt with in CurrentCodePage before this is asked. A number not listed, such
    // as 1, gives the document's own code page.
    switch (charset) {
    case 0: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return fallback;
    }
}

// Serves one Read: position, stack and counters are not reset, and the result is moved out. It
// views the data without owning it, so the data must outlive the reader.
class TRtfReader {
public:
    explicit TRtfReader(std::string_view data) : m_data(data) {}

    RRtfDocument Read()
    {
        // There must be a paragraph and a state before the first byte, since text and formats go
        // to the last of each without a check.
        m_document.paragraphs.emplace_back();
        m_stack.emplace_back();
        while (m_pos < m_data.size() && !m_stop) {
            const char c = m_data[m_pos];
            if (c == '{')
                OpenGroup();
            else if (c == '}')
                CloseGroup();
            else if (c == '\\')
                ControlWord();
            else {
                ++m_pos;
                if (c != '\r' && c != '\n')
                    Byte(static_cast<uint8_t>(c));
            }
        }
        // Text that ends without a closing brace is still in the buffer here.
        FlushBytes();
        if (m_depth > 0)
            m_document.damaged = true;
        // A document ends with a paragraph mark; the empty paragraph after it shows nothing.
        if (m_document.paragraphs.size() > 1 && m_document.paragraphs.back().runs.empty())
            m_document.paragraphs.pop_back();
        // A plain return of a member would copy the whole document.
        return std::move(m_document);
    }

private:
    // The reference points into the stack's storage, so it must not be kept across OpenGroup,
    // whose push may move it.
    RGroupState& State() { return m_stack.back(); }

    void OpenGroup()
    {
        ++m_pos;
        FlushBytes();
        // The refused group is not pushed, so the stack stays one longer than m_depth.
        if (m_depth >= kRtfMaxDepth) {
            m_document.damaged = true;
            m_stop = true;
            return;
        }
        ++m_depth;
        m_stack.push_back(m_stack.back());
        m_groupStart = true;
        if (State().destination == EDestination::FontTable)
            m_font = RFontEntry{};
    }

    void CloseGroup()
    {
        ++m_pos;
        // Must come before the pop: the waiting bytes belong to the closing group's font and look.
        FlushBytes();
        if (m_depth == 0) {
            // A group closed that was never opened.
            m_document.damaged = true;
            m_stop = true;
            return;
        }
        // Keeps a font whose group ends without a semicolon, as in "{\f0 Arial}". After "Arial;"
        // the name is already empty and EndFont adds nothing. Index size - 2 exists because a
        // depth above 0 means at least two states.
        if (State().destination == EDestination::FontTable && m_stack[m_stack.size() - 2].destination ==
                                                                  EDestination::FontTable)
            EndFont();
        --m_depth;
        m_stack.pop_back();
        m_groupStart = false;
        // The document's own group is closed: what follows it is not part of it.
        if (m_depth == 0)
            m_stop = true;
    }

    // Reads a control word or symbol after its backslash.
    void ControlWord()
    {
        ++m_pos;
        // A backslash as the very last byte is dropped.
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        // The cast matters: isalpha is undefined for a negative char, which bytes from 0x80 up can
        // be.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            Symbol(c);
            // "\*" marks the word after it, which is still the group's first.
            if (c != '*')
                m_groupStart = false;
            return;
        }
        std::string word;
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_pos]))) {
            if (word.size() < kMaxWordLength)
                word += m_data[m_pos];
            ++m_pos;
        }
        bool hasParameter = false;
        bool negative = false;
        int64_t parameter = 0;
        // A minus is a sign only when a digit follows. In "\b-x" it ends the word and is shown as
        // text.
        if (m_pos < m_data.size() && m_data[m_pos] == '-' && m_pos + 1 < m_data.size() &&
            std::isdigit(static_cast<unsigned char>(m_data[m_pos + 1]))) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_pos]))) {
            hasParameter = true;
            // With 99999999 the first seven digits give 9999999; the eighth would make 99999999
            // and is held at 16777216. Further digits are still consumed, so they don't turn into
            // text.
            parameter = std::min<int64_t>(parameter * 10 + (m_data[m_pos] - '0'), kMaxParameter);
            ++m_pos;
        }
        // One space belongs to the control word; a second one is text.
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        const int value = static_cast<int>(negative ? -parameter : parameter);
        // Taken before the flag is cleared, so Word can tell whether this word opened its group.
        const bool first = m_groupStart;
        m_groupStart = false;
        Word(word, hasParameter, value, first);
    }

    void Symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        // Escaped braces and backslashes are text, so they go through Byte and follow the
        // destination like other bytes.
        case '}': Byte(static_cast<uint8_t>(c)); break;
        case '~': Text(U'\u00A0'); break;
        case '_': Text(U'\u2011'); break;
        case '-': break;  // where a word may be broken: nothing to show
        // Remembered until the next control word, where Word uses it up.
        case '*': m_ignorable = true; break;
        case '\r':
        case '\n': Paragraph(); break;
        case '\'': {
            int value = 0, digits = 0;
            // Takes at most two hex digits: "\'e9" gives 14 * 16 + 9 = 233. The value goes to Byte
            // and not to Text because it may be half of a two-byte character.
            while (digits < 2 && m_pos < m_data.size() && std::isxdigit(static_cast<unsigned char>(m_data[m_pos]))) {
                const char h = m_data[m_pos++];
                value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                ++digits;
            }
            if (digits > 0)
                Byte(static_cast<uint8_t>(value));
            break;
        }
        default: break;
        }
    }

    // Lasts until the group closes. Groups opened inside copy the state and are skipped too, while
    // their braces are still counted.
    void SkipDestination() { State().destination = EDestination::Skip; }

    // The order of the tests matters: the ignorable mark, "par" and "bin" come before the check
    // for a skipped group, then come the two tables, and what is left is formatting and text.
    // Unknown words fall through without effect.
    void Word(const std::string& w, bool has, int value, bool firstInGroup)
    {
        // Stays valid throughout, as nothing called from here pushes or pops a state.
        RGroupState& s = State();
        // A switch without a number turns on: "\b" and "\b1" are on, "\b0" is off.
        const bool on = !has || value != 0;
        if (m_ignorable) {
            m_ignorable = false;
            // An ignorable destination we do not know is skipped whole.
            if (firstInGroup && w != "ud") {
                FlushBytes();
                SkipDestination();
                return;
            }
        }
        if (w == "par") {
            Paragraph();
            return;
        }
        if (w == "bin") {
            // Binary data of the given length, whatever its bytes (braces included).
            FlushBytes();
            // Jumped even in a skipped group, where a brace among the bytes would otherwise upset
            // the depth. A negative length counts as 0, and one past the end stops at the end.
            m_pos += std::min(static_cast<size_t>(std::max(0, value)), m_data.size() - m_pos);
            return;
        }
        if (s.destination == EDestination::Skip)
            return;
        // Inside the font table "\f" names the entry being filled; elsewhere it selects a font.
        if (s.destination == EDestination::FontTable) {
            if (w == "f")
                m_font.number = value;
            else if (w == "fcharset")
                m_font.charset = value;
            else if (firstInGroup && (w == "panose" || w == "falt"))
                SkipDestination();
            return;
        }
        if (s.destination == EDestination::ColorTable) {
            // Tells black from no colour: "\red0\green0\blue0;" stores 0, while a bare ";" stores
            // -1.
            m_colorSet = m_colorSet || w == "red" || w == "green" || w == "blue";
            // Red sits in the low byte. Red 255, green 128 and blue 0 make 0x0080FF.
            if (w == "red")
                m_color = (m_color & ~0xFF) | std::clamp(value, 0, 255);
            else if (w == "green")
                m_color = (m_color & ~0xFF00) | (std::clamp(value, 0, 255) << 8);
            else if (w == "blue")
                m_color = (m_color & ~0xFF0000) | (std::clamp(value, 0, 255) << 16);
            return;
        }
        // These groups hold no body text and are skipped even without the "\*" mark. The word need
        // not come first; the rest of its group is skipped from there.
        static const char* const kSkipped[] = {"pict", "stylesheet", "info", "header", "footer", "headerl",
                                               "headerr", "headerf", "footerl", "footerr", "footerf", "object",
                                               "fldinst", "themedata", "colorschememapping", "latentstyles",
                                               "datastore", "xmlnstbl", "listtable", "listoverridetable",
                                               "rsidtbl", "generator", "filetbl", "revtbl", "bkmkstart",
                                               "bkmkend", "nonshppict", "footnote", "annotation", "comment"};
        for (const char* skipped : kSkipped)
            if (w == skipped) {
                FlushBytes();
                SkipDestination();
                return;
            }
        if (w == "fonttbl") {
            FlushBytes();
            // The groups of the single fonts inherit this, which is how CloseGroup knows that one
            // of them ends.
            s.destination = EDestination::FontTable;
            m_font = RFontEntry{};
        } else if (w == "colortbl") {
            FlushBytes();
            s.destination = EDestination::ColorTable;
            m_color = 0;
            m_colorSet = false;
        } else if (w == "ansicpg")
            m_codePage = value;
        else if (w == "deff")
            m_defaultFont = value;
        else if (w == "f") {
            // Text before the word must be decoded with the old font's code page.
            FlushBytes();
            s.font = value;
        } else if (w == "fs") {
            FlushBytes();
            // Sizes count half points, so 48 is 24 points. A missing, zero or negative size
            // becomes 24, which is 12 points.
            s.halfPoints = has && value > 0 ? std::min(value, 3276) : 24;
        } else if (w == "cf") {
            FlushBytes();
            // An index past the table is accepted here; AppendUtf8 shows it in the automatic
            // colour.
            s.colorIndex = std::max(0, value);
        } else if (w == "b")
            Set(s.bold, on);
        else if (w == "i")
            Set(s.italic, on);
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth")
            Set(s.underline, on);
        else if (w == "ulnone")
            Set(s.underline, false);
        else if (w == "strike" || w == "striked")
            Set(s.strike, on);
        else if (w == "plain") {
            FlushBytes();
            // Resets the look of characters only; the paragraph format and the fallback count
            // stay.
            s.bold = s.italic = s.underline = s.strike = false;
            s.halfPoints = 24;
            s.font = -1;
            s.colorIndex = 0;
        } else if (w == "pard") {
            FlushBytes();
            s.paragraph = RRtfParagraph{};
            ApplyParagraph();
        } else if (w == "ql" || w == "qc" || w == "qr" || w == "qj") {
            // No flush is needed: alignment belongs to the whole paragraph, including text already
            // in it. The last setting before the paragraph ends wins.
            s.paragraph.align = w == "qc" ? ERtfAlign::Center : w == "qr" ? ERtfAlign::Right
                                : w == "qj"                   ? ERtfAlign::Justify
                                                              : ERtfAlign::Left;
            ApplyParagraph();
        } else if (w == "li") {
            s.paragraph.leftIndent = value;
            ApplyParagraph();
        } else if (w == "ri") {
            s.paragraph.rightIndent = value;
            ApplyParagraph();
        } else if (w == "fi") {
            s.paragraph.firstIndent = value;
            ApplyParagraph();
        } else if (w == "sb") {
            // Spaces can't go below zero, while the indents above may be negative.
            s.paragraph.spaceBefore = std::max(0, value);
            ApplyParagraph();
        } else if (w == "sa") {
            s.paragraph.spaceAfter = std::max(0, value);
            ApplyParagraph();
        } else if (w == "line")
            Text(U'\n');
        else if (w == "tab")
            Text(U'\t');
        else if (w == "uc")
            s.skipAfterUnicode = std::clamp(value, 0, 8);
        else if (w == "u")
            Unicode(value);
        else if (w == "emdash")
            Text(U'\u2014');
        else if (w == "endash")
            Text(U'\u2013');
        else if (w == "bullet")
            Text(U'\u2022');
        else if (w == "lquote")
            Text(U'\u2018');
        else if (w == "rquote")
            Text(U'\u2019');
        else if (w == "ldblquote")
            Text(U'\u201C');
        else if (w == "rdblquote")
            Text(U'\u201D');
        else if (w == "emspace" || w == "enspace" || w == "qmspace")
            Text(U' ');
    }

    void Set(bool& flag, bool on)
    {
        // Comes before the change, so the waiting text keeps the old look.
        FlushBytes();
        flag = on;
    }

    // The paragraph format in force applies to the paragraph being filled.
    void ApplyParagraph()
    {
        RRtfParagraph& p = m_document.paragraphs.back();
        const RRtfParagraph& f = State().paragraph;
        // Copied field by field because assigning the whole struct would replace the paragraph's
        // runs with the empty ones of the state.
        p.align = f.align;
        p.leftIndent = f.leftIndent;
        p.rightIndent = f.rightIndent;
        p.firstIndent = f.firstIndent;
        p.spaceBefore = f.spaceBefore;
        p.spaceAfter = f.spaceAfter;
    }

    void Unicode(int value)
    {
        FlushBytes();
        // Negative values stand for the upper half of the 16-bit range.
        char32_t ch = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        if (ch >= 0xD800 && ch <= 0xDBFF) {
            m_highSurrogate = ch;
        } else if (ch >= 0xDC00 && ch <= 0xDFFF && m_highSurrogate) {
            Text(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (ch - 0xDC00));
            m_highSurrogate = 0;
        } else if (ch > 0 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF))
            Text(ch);
        SkipFallback(State().skipAfterUnicode);
    }

    // The characters that stand in for a \u character in older readers.
    void SkipFallback(int count)
    {
        // An escaped byte such as "\'3f" counts as one character, and line breaks in the file
        // don't count. A brace stops the skipping, so groups stay balanced.
        while (count > 0 && m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            if (c == '{' || c == '}')
                break;
            if (c == '\\') {
                if (m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '\'') {
                    m_pos += 2;
                    for (int d = 0; d < 2 && m_pos < m_data.size() &&
                                    std::isxdigit(static_cast<unsigned char>(m_data[m_pos]));
                         ++d)
                        ++m_pos;
                } else
                    break;  // a control word ends the fallback
            } else if (c != '\r' && c != '\n')
                ++m_pos;
            else {
                ++m_pos;
                continue;
            }
            --count;
        }
    }

    void Byte(uint8_t b)
    {
        RGroupState& s = State();
        if (s.destination == EDestination::Skip)
            return;
        if (s.destination == EDestination::FontTable) {
            if (b == ';')
                EndFont();
            else if (m_font.name.size() < kMaxFontName)
                m_font.name += static_cast<char>(b);
            return;
        }
        if (s.destination == EDestination::ColorTable) {
            // An entry is stored even without a colour, because "\cf" picks entries by their place
            // in the table.
            if (b == ';') {
                // An entry without a colour is the automatic one.
                if (m_colors.size() < kRtfMaxTableEntries)
                    m_colors.push_back(m_colorSet ? m_color : -1);
                m_color = 0;
                m_colorSet = false;
            }
            return;
        }
        // Text between control words is decoded in pieces; a piece never ends inside a
        // character of two bytes.
        if (m_bytes.size() >= 4096 && static_cast<uint8_t>(m_bytes.back()) < 0x80)
            FlushBytes();
        // The buffer may grow past 4096 while its last byte is 0x80 or higher.
        m_bytes += static_cast<char>(b);
    }

    // Reached by a semicolon and by the end of a font's group. An entry without a name is dropped,
    // as are those beyond the table's limit.
    void EndFont()
    {
        std::string name = m_font.name;
        while (!name.empty() && (name.back() == ' ' || name.back() == ';'))
            name.pop_back();
        while (!name.empty() && name.front() == ' ')
            name.erase(0, 1);
        m_font.name = name;
        if (!m_font.name.empty() && m_fonts.size() < kRtfMaxTableEntries)
            m_fonts.push_back(m_font);
        m_font = RFontEntry{};
    }

    // With two entries of one number the first wins. Null when the number is not in the table.
    const RFontEntry* FontOf(int number) const
    {
        for (const RFontEntry& f : m_fonts)
            if (f.number == number)
                return &f;
        return nullptr;
    }

    int CurrentCodePage()
    {
        // The font's charset goes before the document's code page. With "\ansicpg1251" a font of
        // charset 0 still reads in 1252, while one of charset 1, or a font not in the table, reads
        // in 1251.
        const int fallback = m_codePage > 0 ? m_codePage : 1252;
        const RFontEntry* f = FontOf(State().font >= 0 ? State().font : m_defaultFont);
        if (f && f->charset == 2)
            return 1252;  // symbol fonts show their bytes as they are
        return f ? CodePage_OfCharset(f->charset, fallback) : fallback;
    }

    // Bytes of the text are gathered so that a two-byte character is decoded whole.
    void FlushBytes()
    {
        if (m_bytes.empty())
            return;
        std::string bytes;
        // Empties the buffer before the text is appended, so no byte is decoded twice.
        bytes.swap(m_bytes);
        AppendUtf8(platform::CodePage_ToUtf8(bytes, CurrentCodePage()));
    }

    void Text(char32_t ch)
    {
        // Bytes gathered earlier must reach the document before this character, or the order would
        // change.
        FlushBytes();
        if (State().destination != EDestination::Text)
            return;
        std::string utf8;
        if (ch < 0x80)
            utf8 += static_cast<char>(ch);
        else if (ch < 0x800) {
            utf8 += static_cast<char>(0xC0 | (ch >> 6));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            // Three bytes, for example U+2014: 0xE0 | 2, 0x80 | 0 and 0x80 | 0x14 make E2 80 94.
            utf8 += static_cast<char>(0xE0 | (ch >> 12));
            utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (ch >> 18));
            utf8 += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        }
        AppendUtf8(utf8);
    }

    void AppendUtf8(const std::string& utf8)
    {
        if (utf8.empty())
            return;
        // The limit counts decoded bytes. The piece that would pass it is dropped whole, so no
        // character is cut in two.
        if (m_textBytes + utf8.size() > kRtfMaxTextBytes) {
            m_document.damaged = true;
            m_stop = true;
            return;
        }
        m_textBytes += utf8.size();
        const RGroupState& s = State();
        RRtfRun look;
        const RFontEntry* f = FontOf(s.font >= 0 ? s.font : m_defaultFont);
        if (f) {
            look.font = f->name;
            look.charset = f->charset;
        }
        look.halfPoints = s.halfPoints;
        // Index 0 and indexes outside the table give -1, the automatic colour.
        look.color = s.colorIndex > 0 && size_t(s.colorIndex) < m_colors.size() ? m_colors[size_t(s.colorIndex)] : -1;
        look.bold = s.bold;
        look.italic = s.italic;
        look.underline = s.underline;
        look.strike = s.strike;
        std::vector<RRtfRun>& runs = m_document.paragraphs.back().runs;
        // Text of the same look joins the last run, so splits made by flushing or by words that
        // change nothing leave no extra runs.
        if (!runs.empty() && SameLook(runs.back(), look)) {
            runs.back().text += utf8;
            return;
        }
        if (m_runCount >= kRtfMaxRuns) {
            m_document.damaged = true;
            m_stop = true;
            return;
        }
        // Runs and paragraphs share this count, so a file of nothing but paragraph marks is
        // limited too.
        ++m_runCount;
        look.text = utf8;
        runs.push_back(std::move(look));
    }

    static bool SameLook(const RRtfRun& a, const RRtfRun& b)
    {
        return a.font == b.font && a.charset == b.charset && a.halfPoints == b.halfPoints && a.color == b.color &&
               a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strike == b.strike;
    }

    void Paragraph()
    {
        FlushBytes();
        // A paragraph mark inside a table or a skipped group makes no paragraph.
        if (State().destination != EDestination::Text)
            return;
        if (m_runCount >= kRtfMaxRuns) {
            m_document.damaged = true;
            m_stop = true;
            return;
        }
        ++m_runCount;
        m_document.paragraphs.emplace_back();
        // The new paragraph takes over the format in force, which lasts until "\pard" or another
        // setting changes it.
        ApplyParagraph();
    }

    std::string_view m_data;
    size_t m_pos = 0;
    // Open groups; the stack holds one state more, the one outside any group.
    int m_depth = 0;
    bool m_stop = false;
    // True from an opening brace until its first control word or a symbol other than "\*".
    bool m_groupStart = false;
    bool m_ignorable = false;
    std::vector<RGroupState> m_stack;
    RRtfDocument m_document;
    std::vector<RFontEntry> m_fonts;
    RFontEntry m_font;
    std::vector<int32_t> m_colors;
    int32_t m_color = 0;
    bool m_colorSet = false;
    // 0 until "\ansicpg" gives one; text is then read in 1252 unless its font says otherwise.
    int m_codePage = 0;
    int m_defaultFont = 0;
    // Text bytes not yet decoded; their font and look are those of the current state.
    std::string m_bytes;
    size_t m_textBytes = 0;
    size_t m_runCount = 0;
    char32_t m_highSurrogate = 0;
};

}  // namespace

// Data shorter than five bytes simply compares unequal. The mark must be at the very start, with
// no blank before it.
bool Rtf_IsRtf(std::string_view data) { return data.substr(0, 5) == "{\\rtf"; }

RRtfDocument Rtf_Read(std::string_view data)
{
    if (Rtf_IsRtf(data))
        return TRtfReader(data).Read();
    RRtfDocument document;
    size_t start = 0;
    const std::string_view text = data.substr(0, kRtfMaxTextBytes);
    document.damaged = text.size() < data.size();
    // The "<=" gives empty text one empty paragraph, and "a\n" a second, empty one after its line
    // break.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Takes off the first half of a CR LF line end.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        RRtfParagraph paragraph;
        // An empty line becomes a paragraph without runs, so it keeps its place.
        if (!line.empty()) {
            RRtfRun run;
            run.text = std::string(line);
            paragraph.runs.push_back(std::move(run));
        }
        document.paragraphs.push_back(std::move(paragraph));
        if (end == std::string_view::npos || document.paragraphs.size() >= kRtfMaxRuns)
            break;
        start = end + 1;
    }
    return document;
}

// Puts a line break after each paragraph, the last included: "a" and "b" give "a\nb\n". A "\line"
// is already a "\n" inside a run, so the two kinds of break look alike here.
std::string Rtf_PlainText(const RRtfDocument& document)
{
    std::string out;
    for (const RRtfParagraph& p : document.paragraphs) {
        for (const RRtfRun& r : p.runs)
            out += r.text;
        out += '\n';
    }
    return out;
}
