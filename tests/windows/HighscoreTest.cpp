// The high-score table: the stored form of a rank, reading it back, and where a new score
// enters, on a registry store in a folder of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "platform/Registry.h"
#include "tests/support/TempDir.h"
#include "windows/Highscore.h"
#include "world/RunState.h"

namespace {

// Runs the score table through its layers: the text encoding of one rank, insertion among ten
// ranks, and the form that takes a name and draws the rows. The registry folder, Run_GameId,
// Score_Settings and Score_NewRank are globals shared by these calls, so the fixture points the
// store at a temporary folder and picks a game id before each test. Most tests then lay down a
// known table with Fill and read the ranks back after one change.
class HighscoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Registry_SetFolder(m_dir.path());
        Highscore_Reset();
        Run_GameId = 4711;
    }
    void TearDown() override
    {
        // The members outlive TearDown, so the folder is still there while the registry lets go of
        // it.
        platform::Registry_Reset();
        Highscore_Reset();
        Run_GameId = 0;
    }
    // The table from the top, as scores.
    void Fill(std::initializer_list<int32_t> scores)
    {
        // Ranks count from 1 and nothing is sorted here, so callers list the scores from the
        // highest down. Fill({50, 40}) writes p50 at rank 1 and p40 at rank 2.
        int rank = 1;
        for (int32_t s : scores)
            Highscore_WriteEntry(rank++, "p" + std::to_string(s), s);
    }
    bvtest::TempDir m_dir;
};

TEST_F(HighscoreTest, EncodedRanksAreCapitalLettersAndReadBack)
{
    const struct {
        std::string name;
        int32_t score;
        std::string readBack;
    } cases[] = {
        {"Anna", 1234, "Anna"},
        {"", 7, ""},
        {"x", -5, "x"},
        {"", INT32_MIN, ""},
        {"Zoë", INT32_MAX, "Zoë"},
        {"\xE2\x82\xAC", 1, "\xC2\xAC"},  // U+20AC keeps its low 8 bits: U+00AC
        {std::string(500, 'n'), 3, std::string(500, 'n')},
    };
    for (int32_t gameId : {0, 4711, -3}) {
        for (const auto& c : cases) {
            const std::string text = Highscore_Encode(c.name, c.score, gameId);
            // Sixteen letters carry four bits each, so a name character takes two of them.
            EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos);
            std::string name;
            int32_t score = 0;
            Highscore_Decode(text, gameId, name, score);
            EXPECT_EQ(score, c.score) << c.name;
            EXPECT_EQ(name, c.readBack);
        }
    }
    // The game id changes the letters.
    EXPECT_NE(Highscore_Encode("Anna", 1, 1), Highscore_Encode("Anna", 1, 2));
}

TEST_F(HighscoreTest, ShortOrStrangeTextsStillDecode)
{
    // Starting values that differ from the expected ones, so a decode that wrote nothing would be
    // noticed.
    std::string name = "?";
    int32_t score = 99;
    Highscore_Decode("", 1, name, score);
    EXPECT_EQ(name, "");
    // 33 letters or fewer give no name.
    const std::string withName = Highscore_Encode("A", 12, 1);
    // 16 places come before the name and each place takes two letters: (16 + 1) * 2 = 34. Cutting
    // one letter loses the name but not the score.
    ASSERT_EQ(withName.size(), 34u);
    Highscore_Decode(withName.substr(0, 33), 1, name, score);
    EXPECT_EQ(name, "");
    EXPECT_EQ(score, 12);
    Highscore_Decode("zz!!~~", 1, name, score);  // any letters decode to something
    Highscore_Decode(std::string(3000, 'Q'), 1, name, score);
    EXPECT_EQ(name.size() > 0, true);
    // At most 1008 characters are stored.
    EXPECT_EQ(Highscore_Encode(std::string(2000, 'a'), 0, 1).size(), (16 + kHighscoreMaxName) * 2);
}

TEST_F(HighscoreTest, AFreshTableIsNobodyWithZero)
{
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(Highscore_GetName(r), "<nobody>");
        EXPECT_EQ(Highscore_GetValue(r), 0);
    }
    // Ranks run from 1 to 10; outside them a name reads as empty, not as the nobody text, and a
    // value as 0.
    EXPECT_EQ(Highscore_GetName(0), "");
    EXPECT_EQ(Highscore_GetValue(11), 0);
    // A score must beat an entry to go above it. 0 only ties with the ten zeros and finds no rank,
    // while 1 beats them all.
    EXPECT_EQ(Highscore_Insert("zero", 0), -1);
    EXPECT_EQ(Highscore_Insert("one", 1), 1);
    EXPECT_EQ(Highscore_GetName(1), "one");
    EXPECT_EQ(Highscore_GetName(2), "<nobody>");
    // The values live under the game's key.
    EXPECT_TRUE(platform::Registry_ValueExists(platform::RegistryRoot::CurrentUser,
                                               "\\Software\\Brontavel\\Scores\\4711", "Rank1"));
}

TEST_F(HighscoreTest, EqualScoresStayAboveTheNewcomer)
{
    Fill({900, 700, 500, 300});
    // The newcomer goes below the equal 500 at rank 3, takes rank 4 and pushes 300 down to rank 5.
    Highscore_Add("new", 500);
    EXPECT_EQ(Highscore_GetName(3), "p500");
    EXPECT_EQ(Highscore_GetName(4), "new");
    EXPECT_EQ(Highscore_GetValue(4), 500);
    EXPECT_EQ(Highscore_GetName(5), "p300");
    EXPECT_EQ(Highscore_GetValue(5), 300);
}

TEST_F(HighscoreTest, AFullTableLosesItsLastRank)
{
    Fill({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    // Every entry moves down one rank: 100 goes to rank 2, 20 to rank 10, and 10 drops out. After
    // that 15 is too low to enter.
    EXPECT_EQ(Highscore_Insert("top", 1000), 1);
    EXPECT_EQ(Highscore_GetValue(10), 20);
    EXPECT_EQ(Highscore_GetValue(2), 100);
    EXPECT_EQ(Highscore_Insert("low", 15), -1);
    EXPECT_EQ(Highscore_Insert("neg", -1), -1);
}

TEST_F(HighscoreTest, ClearWritesTheCurrentNobodyText)
{
    Fill({5, 4});
    // Set before Clear, which must replace the two filled ranks as well as the unused ones.
    Score_Settings.nobodyText = "(empty)";
    Highscore_Clear();
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(Highscore_GetName(r), "(empty)");
        EXPECT_EQ(Highscore_GetValue(r), 0);
    }
}

TEST_F(HighscoreTest, HeadlessShowEntersTheScoreWithAnEmptyName)
{
    Fill({50});
    Highscore_Show(70);
    EXPECT_EQ(Score_NewRank, 1);
    EXPECT_EQ(Highscore_GetName(1), "");
    EXPECT_EQ(Highscore_GetValue(1), 70);
    EXPECT_EQ(Highscore_GetName(2), "p50");
    // -10 does not beat even the zeros of the unused ranks, and the -1 replaces the rank left by
    // the call before.
    Highscore_Show(-10);
    EXPECT_EQ(Score_NewRank, -1);
}

TEST_F(HighscoreTest, FormTakesANameAndShowsTheNewRow)
{
    Fill({50, 40});
    // Set by hand because Highscore_Show is not called here; it tells the form which row is the
    // new one.
    Score_NewRank = 2;
    TScoreForm form;
    form.Load();
    EXPECT_EQ(form.names[0], "p50");
    EXPECT_EQ(form.scores[1], 40);
    // Character 8 is Backspace and takes the x away again, so "Box" becomes "Bo" and then "Bob".
    // The control characters 1 and 9 add nothing.
    for (char32_t ch : {U'B', U'o', U'x', char32_t(8), U'b', char32_t(1), char32_t(9)})
        EXPECT_FALSE(form.KeyPress(ch));
    EXPECT_EQ(Score_TypedName, "Bob");
    EXPECT_TRUE(form.KeyPress('\r'));
    EXPECT_TRUE(form.KeyPress(27));

    // The new row in the new-entry colour, the others in the other colour, on the
    // background colour.
    Score_Settings.newColor = 0x0000FF;
    Score_Settings.otherColor = 0x00FF00;
    Score_Settings.backgroundColor = 0x202020;
    const platform::Image picture = form.Compose();
    ASSERT_EQ(picture.width, TScoreForm::kClientWidth);
    ASSERT_EQ(picture.height, TScoreForm::kClientHeight);
    auto count = [&](int row, int32_t color) {
        int n = 0;
        // Rank 1 starts at kFirstRow and each later rank one kRowStep lower, so the count covers
        // just that rank's band.
        const int top = TScoreForm::kFirstRow + (row - 1) * TScoreForm::kRowStep;
        for (int y = top; y < top + TScoreForm::kRowStep; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = &picture.bgra[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
                // Pixels are stored blue first, while the colours hold red in the low byte:
                // 0x0000FF is pure red and matches p[2] = 255 with the other two at 0.
                n += (p[2] | (p[1] << 8) | (p[0] << 16)) == color;
            }
        return n;
    };
    EXPECT_GT(count(2, 0x0000FF), 10);
    EXPECT_EQ(count(2, 0x00FF00), 0);
    EXPECT_GT(count(1, 0x00FF00), 10);
    EXPECT_EQ(count(1, 0x0000FF), 0);
    const uint8_t* corner = &picture.bgra[0];
    // The bytes are joined in the opposite order to the count above, which makes no difference for
    // a grey with three equal bytes.
    EXPECT_EQ(corner[0] | (corner[1] << 8) | (corner[2] << 16), 0x202020);
}

}  // namespace
