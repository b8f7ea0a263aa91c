// The message, question, information and high-score actions: the runner's own windows
// shown from an event, with the key or click that closed them kept from the game.
#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "core/Text.h"
#include "windows/GameInfoWindow.h"
#include "windows/Highscore.h"
#include "windows/MessageBox.h"
#include "world/InputEvents.h"
#include "world/RunState.h"

namespace {

BUILTIN_ROUTINE(Action_Message)
{
    (void)Message_Show(Text_ExpandLineBreaks(a[0].str), "", "OK", "");
    // Runs after the window has closed; earlier, the closing key or click would still reach the
    // game.
    IO_Clear();
}

BUILTIN_ROUTINE(Action_IfQuestion)
{
    // The middle caption is empty, leaving Yes and No. Only answer 1 counts as yes; every other
    // result answers false.
    const int answer = Message_Show(Text_ExpandLineBreaks(a[0].str), "Yes", "", "No");
    IO_Clear();
    Act_Answer(r, answer == 1);
}

BUILTIN_ROUTINE(Action_ShowInfo)
{
    GameInfo_Show();
    IO_Clear();
}

BUILTIN_ROUTINE(Action_HighscoreShow)
{
    // The window takes only the score as an argument, so its look is stored in the shared settings
    // first and stays there afterwards.
    Score_Settings.backgroundImage = Arg_Int(a[0]);
    Score_Settings.border = Arg_Int(a[1]) == 1;
    Score_Settings.newColor = Arg_Int(a[2]);
    Score_Settings.otherColor = Arg_Int(a[3]);
    RFontText font;
    // A font text that can't be parsed leaves the earlier name, size and style in place.
    if (Text_ParseFont(a[4].str, font)) {
        Score_Settings.fontName = font.name;
        Score_Settings.fontSize = font.size;
        // Bold adds 1 and italic adds 2, so bold italic gives 3.
        Score_Settings.fontStyle = (font.bold ? 1 : 0) + (font.italic ? 2 : 0);
    }
    Highscore_Show(Game_Score);
    IO_Clear();
}

BUILTIN_ROUTINE(Action_HighscoreClear) { Highscore_Clear(); }

}  // namespace

const RBuiltinHandler kActionMessageHandlers[] = {
    {BI::action_message, Action_Message},
    {BI::action_if_question, Action_IfQuestion},
    {BI::action_show_info, Action_ShowInfo},
    {BI::action_highscore_show, Action_HighscoreShow},
    {BI::action_highscore_clear, Action_HighscoreClear},
};
const int32_t kActionMessageHandlerCount = static_cast<int32_t>(std::size(kActionMessageHandlers));
