#pragma once
// The table of the ten best scores of the game, kept in the registry of the current user
// under the game's id, and its window in which a player who reached a place types a name.
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "windows/FormPaint.h"

struct RScoreSettings {
    int32_t backgroundImage = -1;  // a background resource, -1 none
    int32_t backgroundColor = 0xF0FBFF;
    int32_t newColor = 255;
    int32_t otherColor = 0;
    std::string fontName = "Times New Roman";
    int32_t fontSize = 12;
    int32_t fontStyle = 0;  // 0 normal, 1 bold, 2 italic, 3 bold italic
    bool border = true;
    std::string caption = "Top Ten Players";
    std::string nobodyText = "<nobody>";
    std::string closeText = "press <Escape> to close";
};
// The table's state in one object: the settings game code made, the rank of the last new
// entry and the name typed for it. A reset assigns a fresh one.
struct RHighscoreState {
    RScoreSettings Score_Settings;
    int32_t Score_NewRank = -1;
    std::string Score_TypedName;
};
inline RHighscoreState g_highscore;

inline RScoreSettings& Score_Settings = g_highscore.Score_Settings;
inline int32_t& Score_NewRank = g_highscore.Score_NewRank;
inline std::string& Score_TypedName = g_highscore.Score_TypedName;

constexpr int kHighscoreRanks = 10;
// The longest name stored, in characters.
constexpr size_t kHighscoreMaxName = 1008;

// The stored text of one rank (capital letters A..P), and back. Decoding never fails:
// any text gives a name and a score.
std::string Highscore_Encode(const std::string& name, int32_t score, int32_t gameId);
void Highscore_Decode(const std::string& text, int32_t gameId, std::string& name, int32_t& score);

// The registry key of the table of the running game.
std::string Highscore_Key();
void Highscore_ReadEntry(int rank, std::string& name, int32_t& score);
std::string Highscore_ReadName(int rank);
int32_t Highscore_ReadValue(int rank);
void Highscore_WriteEntry(int rank, const std::string& name, int32_t score);
// The rank the score enters at (1..10), or -1 when it does not enter; the ranks below
// move down and the rank is written with the name.
int Highscore_Insert(const std::string& name, int32_t score);

// Inserts the score when it ranks, shows the window (without a display it is not shown
// and the name stays empty) and stores the typed name.
void Highscore_Show(int32_t score);
void Highscore_Add(const std::string& name, int32_t score);
void Highscore_Clear();
// Ranks outside 1..10 give 0 and "".
int32_t Highscore_GetValue(int rank);
std::string Highscore_GetName(int rank);

// The window as drawn: 360 by 400, the rows 32 pixels apart from 48. `background` is the
// picture of the background image setting, when it names one.
class TScoreForm {
public:
    static constexpr int kClientWidth = 360;
    static constexpr int kClientHeight = 400;
    static constexpr int kFirstRow = 48;
    static constexpr int kRowStep = 32;
    static constexpr int kRankLeft = 24;
    static constexpr int kNameLeft = 64;
    static constexpr int kScoreRight = 336;

    // Reads the ranks (the show event of the window).
    void Load();
    // Keys while a name is being entered; true when the window closes.
    [[nodiscard]] bool KeyPress(char32_t ch);
    platform::Image Compose();

    std::string names[kHighscoreRanks];
    int32_t scores[kHighscoreRanks] = {};
    platform::Image background;
    bool hasBackground = false;

private:
    TPaintFontCache m_fonts;
};

void Highscore_Reset();
