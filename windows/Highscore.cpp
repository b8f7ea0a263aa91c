/*
 * Keeps a table of ten scores as registry strings, one per rank, and runs the window in which a
 * new name is typed. Entries pass through Highscore_Encode on the way out and Highscore_Decode on
 * the way in, and both must use the same game id. Inserting finds the rank, reads the ranks that
 * move down, then writes them together. Highscore_Show inserts the score with an empty name, lets
 * TScoreForm fill Score_TypedName, and writes that rank again at the end; Score_NewRank links
 * these steps.
 */
#include "windows/Highscore.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "core/Utf16.h"
#include "graphics/Background.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "windows/ModalWindow.h"
#include "world/RunState.h"

namespace {

// The score takes the first four of these bytes, the others are zero before encoding, and the name
// starts after them. An entry with an empty name is therefore 32 letters long.
constexpr size_t kScoreBytes = 16;
constexpr platform::RegistryRoot kRoot = platform::RegistryRoot::CurrentUser;

// What is added to each stored byte: it changes from byte to byte and from game to
// game, so that equal names and scores of two games look different.
uint8_t Highscore_Offset(size_t position, int32_t gameId)
{
    // Unsigned arithmetic gives a negative id a defined result, and only the low eight bits of the
    // sum remain. For id 0 the offsets of positions 0, 1 and 2 are 101, 124 and 147.
    const uint32_t id = static_cast<uint32_t>(gameId);
    return static_cast<uint8_t>(position * 23u + (id & 0xFFu) * 7u + ((id >> 8) & 0xFFu) * 3u + (id >> 16) + 101u);
}

std::string RankName(int rank) { return "Rank" + std::to_string(rank); }

bool ValidRank(int rank) { return rank >= 1 && rank <= kHighscoreRanks; }

}  // namespace

// The score goes in low byte first. With score 1000 (0x3E8) and id 0 the first byte is 0xE8 + 101
// = 0x14D, kept as 0x4D and written "EN"; the second is 3 + 124 = 0x7F, written "HP".
std::string Highscore_Encode(const std::string& name, int32_t score, int32_t gameId)
{
    std::string bytes(kScoreBytes, '\0');
    const uint32_t u = static_cast<uint32_t>(score);
    for (size_t k = 0; k < 4; ++k)
        bytes[k] = static_cast<char>((u >> (8 * k)) & 0xFFu);
    size_t characters = 0;
    for (size_t i = 0; i < name.size() && characters < kHighscoreMaxName; ++characters) {
        char32_t cp = 0;
        i += Utf8_DecodeChar(name, i, cp);
        // One byte for each character, not for each UTF-8 byte, so the limit counts characters;
        // U+00E9 is stored as 0xE9.
        bytes += static_cast<char>(cp & 0xFFu);
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (size_t k = 0; k < bytes.size(); ++k) {
        const uint8_t b = static_cast<uint8_t>(static_cast<uint8_t>(bytes[k]) + Highscore_Offset(k, gameId));
        text += static_cast<char>('A' + (b >> 4));
        text += static_cast<char>('A' + (b & 15));
    }
    return text;
}

// Runs the encoding backwards: two letters make a byte and the offset is subtracted modulo 256.
// Text shorter than eight letters leaves the missing score bytes zero, and text with nothing after
// the sixteenth byte gives an empty name.
void Highscore_Decode(const std::string& text, int32_t gameId, std::string& name, int32_t& score)
{
    // Letters outside A..P give what their distance from A gives in four bits; a last
    // letter without its pair is left out.
    auto nibble = [](char c) { return static_cast<uint8_t>((static_cast<uint8_t>(c) - uint8_t('A')) & 15u); };
    const size_t count = text.size() / 2;
    uint32_t u = 0;
    name.clear();
    for (size_t k = 0; k < count; ++k) {
        const uint8_t stored = static_cast<uint8_t>((nibble(text[2 * k]) << 4) | nibble(text[2 * k + 1]));
        const uint8_t b = static_cast<uint8_t>(stored - Highscore_Offset(k, gameId));
        if (k < 4)
            u |= uint32_t(b) << (8 * k);
        else if (k >= kScoreBytes && text.size() > 33) {
            // One character of code 0..255 per byte.
            if (b < 0x80)
                name += static_cast<char>(b);
            else {
                // Codes from 0x80 up need two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
                name += static_cast<char>(0xC0 | (b >> 6));
                name += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
    }
    score = static_cast<int32_t>(u);
}

// Built at each call from Run_GameId, so the table in use changes with the id.
std::string Highscore_Key() { return "\\Software\\Brontavel\\Scores\\" + std::to_string(Run_GameId); }

// The defaults are set first, so an invalid rank or one with no stored text reads as the nobody
// text with score 0.
void Highscore_ReadEntry(int rank, std::string& name, int32_t& score)
{
    name = Score_Settings.nobodyText;
    score = 0;
    if (!ValidRank(rank))
        return;
    std::optional<std::string> text = platform::Registry_ReadString(kRoot, Highscore_Key(), RankName(rank));
    if (text)
        Highscore_Decode(*text, Run_GameId, name, score);
}

std::string Highscore_ReadName(int rank)
{
    std::string name;
    int32_t score = 0;
    Highscore_ReadEntry(rank, name, score);
    return name;
}

int32_t Highscore_ReadValue(int rank)
{
    std::string name;
    int32_t score = 0;
    Highscore_ReadEntry(rank, name, score);
    return score;
}

namespace {

struct RScoreEntry {
    std::string name;
    int32_t score = 0;
};

// The ranks from `first` on, written as one change of the store: after a kill or on a
// full disk the table is the old one or the new, never a mix. A store that cannot be
// written keeps the table as it was; the game goes on.
void Highscore_WriteRanks(int first, const std::vector<RScoreEntry>& entries)
{
    std::vector<std::pair<std::string, platform::RegistryValue>> values;
    for (size_t k = 0; k < entries.size(); ++k) {
        const int rank = first + static_cast<int>(k);
        // A rank outside 1..10 is left out of the change, so no value such as Rank11 is created.
        if (ValidRank(rank))
            values.emplace_back(RankName(rank), platform::RegistryValue::MakeString(
                                                    Highscore_Encode(entries[k].name, entries[k].score, Run_GameId)));
    }
    (void)platform::Registry_WriteAll(kRoot, Highscore_Key(), values);
}

}  // namespace

void Highscore_WriteEntry(int rank, const std::string& name, int32_t score)
{
    Highscore_WriteRanks(rank, {RScoreEntry{name, score}});
}

// The comparison is strict, so an equal score goes below the one already there, and a score of 0
// or less finds no place among unused ranks. The old entries are read before the write replaces
// them: a score entering at 8 reads ranks 8 and 9, the three entries go to 8, 9 and 10, and the
// old tenth drops out.
int Highscore_Insert(const std::string& name, int32_t score)
{
    int rank = -1;
    for (int r = 1; r <= kHighscoreRanks; ++r)
        if (Highscore_ReadValue(r) < score) {
            rank = r;
            break;
        }
    if (rank < 0)
        return -1;
    std::vector<RScoreEntry> entries(1, RScoreEntry{name, score});
    for (int r = rank; r < kHighscoreRanks; ++r) {
        RScoreEntry moved;
        Highscore_ReadEntry(r, moved.name, moved.score);
        entries.push_back(std::move(moved));
    }
    Highscore_WriteRanks(rank, entries);
    return rank;
}

void Highscore_Add(const std::string& name, int32_t score) { (void)Highscore_Insert(name, score); }

void Highscore_Clear()
{
    // The entries are overwritten, not removed, so the nobody text of this moment is stored and a
    // later change of the setting does not alter it.
    Highscore_WriteRanks(1, std::vector<RScoreEntry>(kHighscoreRanks, RScoreEntry{Score_Settings.nobodyText, 0}));
}

int32_t Highscore_GetValue(int rank) { return ValidRank(rank) ? Highscore_ReadValue(rank) : 0; }
// The check matters for the name: Highscore_ReadName alone would give the nobody text for such a
// rank.
std::string Highscore_GetName(int rank) { return ValidRank(rank) ? Highscore_ReadName(rank) : ""; }

void TScoreForm::Load()
{
    for (int r = 1; r <= kHighscoreRanks; ++r)
        Highscore_ReadEntry(r, names[r - 1], scores[r - 1]);
    // Cleared first so that a second Load does not keep an earlier picture when the setting no
    // longer names one.
    hasBackground = false;
    if (Background_Exists(Score_Settings.backgroundImage)) {
        std::unique_ptr<platform::Image> picture = Background_Get(Score_Settings.backgroundImage)->GetWindowsBitmap();
        if (picture && picture->width > 0 && picture->height > 0) {
            background = *picture;
            hasBackground = true;
        }
    }
    // Score_NewRank must be set before Load, or the name typed for an earlier entry would stay.
    if (Score_NewRank > 0)
        Score_TypedName.clear();
}

bool TScoreForm::KeyPress(char32_t ch)
{
    if (ch == 27 || ch == '\r')
        return true;
    if (Score_NewRank <= 0)
        return false;
    if (ch == 8) {
        // Goes through UTF-32 so that a character of several UTF-8 bytes is removed whole.
        std::u32string typed = Paint_Utf32(Score_TypedName);
        if (!typed.empty()) {
            typed.pop_back();
            Score_TypedName = Paint_Utf8(typed);
        }
    } else if (ch >= 32)
        Score_TypedName += Paint_Utf8(std::u32string(1, ch));
    return false;
}

// Draws from the loaded names and scores, so Load has to run first. The row of the new rank shows
// Score_TypedName instead, with "|" as its caret.
platform::Image TScoreForm::Compose()
{
    const RScoreSettings& s = Score_Settings;
    platform::Image image = Paint_NewImage(kClientWidth, kClientHeight, s.backgroundColor);
    if (hasBackground)
        Paint_Stretch(image, {0, 0, kClientWidth, kClientHeight}, background);
    RFormFont font;
    font.name = s.fontName;
    font.size = s.fontSize;
    font.bold = s.fontStyle == 1 || s.fontStyle == 3;
    font.italic = s.fontStyle == 2 || s.fontStyle == 3;
    TPaintFont& face = m_fonts.Get(font);
    const RFormRect all{0, 0, kClientWidth, kClientHeight};
    for (int r = 1; r <= kHighscoreRanks; ++r) {
        const int32_t color = r == Score_NewRank ? s.newColor : s.otherColor;
        const int y = kFirstRow + (r - 1) * kRowStep;
        face.Draw(image, kRankLeft, y, Paint_Utf32(std::to_string(r) + "."), color, all);
        const std::string name = r == Score_NewRank ? Score_TypedName + "|" : names[r - 1];
        const std::u32string score = Paint_Utf32(std::to_string(scores[r - 1]));
        // The score ends at x 336 whatever its width, and the name is clipped 8 pixels before it:
        // a score 40 pixels wide starts at 296 and the name stops at 288.
        const int scoreLeft = kScoreRight - face.Width(score);
        face.Draw(image, kNameLeft, y, Paint_Utf32(name), color, {0, 0, scoreLeft - 8, kClientHeight});
        face.Draw(image, scoreLeft, y, score, color, all);
    }
    RFormFont closeFont;
    closeFont.name = "Arial";
    closeFont.size = 10;
    TPaintFont& closeFace = m_fonts.Get(closeFont);
    const std::u32string close = Paint_Utf32(s.closeText);
    closeFace.Draw(image, (kClientWidth - closeFace.Width(close)) / 2, kClientHeight - 12 - closeFace.LineHeight(),
                   close, s.otherColor, all);
    return image;
}

void Highscore_Show(int32_t score)
{
    // Inserted before the window opens, so that Load reads the table with its rows already moved.
    // A result of -1 still shows the window, but without name entry.
    Score_NewRank = Highscore_Insert("", score);
    TScoreForm form;
    form.Load();
    if (platform::Display_Available()) {
        RModalWindowSetup setup;
        setup.title = Score_Settings.caption;
        setup.width = TScoreForm::kClientWidth;
        setup.height = TScoreForm::kClientHeight;
        setup.left = (platform::Display_GetWidth() - setup.width) / 2;
        setup.top = (platform::Display_GetHeight() - setup.height) / 2;
        setup.border = Score_Settings.border;
        setup.stayOnTop = true;
        RModalForm modal;
        modal.compose = [&](int, int) { return form.Compose(); };
        modal.input = [&](const platform::InputEvent& e, bool& redraw) {
            if (e.kind != platform::InputEvent::KeyChar)
                return false;
            redraw = true;
            return form.KeyPress(e.character);
        };
        (void)ModalWindow_Run(setup, modal);  // no window: the name stays as typed so far
    }
    // Writing replaces the whole rank, so its score is read back and stored again with the name.
    if (Score_NewRank > 0)
        Highscore_WriteEntry(Score_NewRank, Score_TypedName, Highscore_ReadValue(Score_NewRank));
}

// Assigns into the existing object, so references such as Score_Settings stay valid.
void Highscore_Reset() { g_highscore = RHighscoreState(); }
