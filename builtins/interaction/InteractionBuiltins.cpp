/*
 * Turns script calls into message boxes, menus, high-score windows and system dialogs, and passes
 * the player's answer back through the result r. The usual path is to read the arguments with the
 * Arg_ helpers, open the window, clear the recorded input with IO_Clear and then store the result.
 * The message look and the high-score look are set by separate calls, through the Message_Set
 * functions and Score_Settings, so they must be set before the window they should affect is shown.
 * The table near the end ties the routines to their ids, and registration joins it with the splash
 * table.
 */
#include "builtins/interaction/InteractionBuiltins.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "builtins/BuiltinKit.h"
#include "builtins/files/FileBuiltins.h"
#include "builtins/input/InputBuiltins.h"
#include "builtins/text_drawing/TextLayout.h"
#include "core/Numeric.h"
#include "core/Text.h"
#include "graphics/Background.h"
#include "graphics/Sprite.h"
#include "platform/Dialogs.h"
#include "platform/SystemFonts.h"
#include "script/ErrorReport.h"
#include "windows/GameInfoWindow.h"
#include "windows/Highscore.h"
#include "windows/Menu.h"
#include "windows/MessageBox.h"
#include "world/InputEvents.h"
#include "world/RunState.h"

namespace {


// Messages and information.

BUILTIN_ROUTINE(F_ShowMessage)
{
    (void)Message_Show(Interaction_MessageText(a[0]), "", "OK", "");
    // The key or click that closed the box is dropped here, so the game does not take it for input
    // of its own.
    IO_Clear();
}

BUILTIN_ROUTINE(F_ShowQuestion)
{
    // Only answer 1, the first button, counts as yes; every other answer gives the script 0.
    const int answer = Message_Show(Interaction_MessageText(a[0]), "Yes", "", "No");
    IO_Clear();
    Value_SetReal(r, answer == 1 ? 1 : 0);
}

BUILTIN_ROUTINE(F_ShowMessageExt)
{
    // The answer number is passed on as it is, not folded to 0 or 1 as in F_ShowQuestion. Only the
    // message goes through Interaction_MessageText; the three button captions are handed over
    // without line-break expansion.
    const int answer =
        Message_Show(Interaction_MessageText(a[0]), Arg_StringText(a[1]), Arg_StringText(a[2]), Arg_StringText(a[3]));
    IO_Clear();
    Value_SetReal(r, answer);
}

BUILTIN_ROUTINE(F_ShowError) { Code_ReportError(Arg_StringText(a[0]), Arg_Flag(a[1])); }

BUILTIN_ROUTINE(F_ShowInfo)
{
    GameInfo_Show();
    IO_Clear();
}

BUILTIN_ROUTINE(F_LoadInfo)
{
    // The script gets 1 when the load succeeds and 0 when it fails.
    Value_SetReal(r, GameInfo_LoadFile(File_GamePath(Arg_StringText(a[0]))) ? 1 : 0);
}

// The message window's settings.

BUILTIN_ROUTINE(F_MessageBackground)
{
    const int index = Arg_Int(a[0]);
    // The test must come before Background_Get, whose result is dereferenced at once. A bad index
    // is reported and leaves the earlier message background as it was.
    if (!Background_Exists(index)) {
        Builtin_Report("Trying to set a non-existing message background");
        return;
    }
    // The bitmap belongs to this routine and is destroyed on return, so the raw pointer handed on
    // is good only during the call.
    std::unique_ptr<platform::Image> picture = Background_Get(index)->GetWindowsBitmap();
    Message_SetBackground(picture.get());
}

BUILTIN_ROUTINE(F_MessageButton)
{
    const int index = Arg_Int(a[0]);
    // The order of the tests matters: Sprite_Get is dereferenced only once the sprite is known to
    // exist. A sprite without frames is refused too, because frame 0 is the picture the others
    // fall back to.
    if (!Sprite_Exists(index) || Sprite_Get(index)->Count() < 1) {
        Builtin_Report("Trying to set a non-existing message button");
        return;
    }
    const CSprite* sprite = Sprite_Get(index);
    std::unique_ptr<platform::Image> normal = sprite->GetWindowsBitmap(0);
    std::unique_ptr<platform::Image> hover = sprite->Count() > 1 ? sprite->GetWindowsBitmap(1) : nullptr;
    std::unique_ptr<platform::Image> pressed = sprite->Count() > 2 ? sprite->GetWindowsBitmap(2) : nullptr;
    if (!normal)
        return;
    // A missing hover picture falls back to the normal one, and a missing pressed picture to
    // whatever hover uses. With one frame all three states show frame 0; with two frames the
    // pressed state repeats frame 1.
    const platform::Image& h = hover ? *hover : *normal;
    Message_SetButtonImages(*normal, h, pressed ? *pressed : h);
}

BUILTIN_ROUTINE(F_MessageAlpha) { Message_SetAlpha(a[0].val); }

// Works on a copy of the font, so the caller has to store the result with the matching Message_Set
// call. The arguments are name, size, colour and style; an empty name, a negative size or colour,
// or a style outside 0 to 3 keeps the present value. For example "", 14, -1, 1 sets size 14 and
// bold without italic, and leaves name and colour alone.
RFormFont Font_Changed(RFormFont font, RValue* a)
{
    if (!Arg_StringText(a[0]).empty())
        font.name = Arg_StringText(a[0]);
    if (a[1].val >= 0)
        font.size = Arg_Int(a[1]);
    if (a[2].val >= 0)
        font.color = Arg_Int(a[2]);
    // Each case sets both flags, so nothing of the former style lingers: going from 3 to 1 also
    // turns italic off.
    switch (Arg_Int(a[3])) {
    case 0: font.bold = font.italic = false; break;
    case 1: font.bold = true; font.italic = false; break;
    case 2: font.bold = false; font.italic = true; break;
    case 3: font.bold = font.italic = true; break;
    default: break;
    }
    return font;
}

BUILTIN_ROUTINE(F_MessageTextFont)
{
    Message_SetTextFont(Font_Changed(Message_GetTextFont(), a));
}
BUILTIN_ROUTINE(F_MessageButtonFont)
{
    Message_SetButtonFont(Font_Changed(Message_GetButtonFont(), a));
}
BUILTIN_ROUTINE(F_MessageInputFont)
{
    Message_SetInputFont(Font_Changed(Message_GetInputFont(), a));
}

BUILTIN_ROUTINE(F_MessageTextCharset)
{
    // The first argument picks the font: 0 for the text, 1 for the buttons, 2 for the input; any
    // other number changes nothing. Each case reads the whole font, changes the charset and writes
    // it back, so the name, size and style set earlier survive.
    const int charset = Arg_Int(a[1]);
    switch (Arg_Int(a[0])) {
    case 0: {
        RFormFont f = Message_GetTextFont();
        f.charset = charset;
        Message_SetTextFont(f);
        break;
    }
    case 1: {
        RFormFont f = Message_GetButtonFont();
        f.charset = charset;
        Message_SetButtonFont(f);
        break;
    }
    case 2: {
        RFormFont f = Message_GetInputFont();
        f.charset = charset;
        Message_SetInputFont(f);
        break;
    }
    default: break;
    }
}

BUILTIN_ROUTINE(F_MessageMouseColor) { Message_SetMouseColor(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_MessageInputColor) { Message_SetInputColor(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_MessagePosition) { Message_SetPosition(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(F_MessageSize) { Message_SetSize(Arg_Int(a[0]), Arg_Int(a[1])); }

BUILTIN_ROUTINE(F_MessageCaption)
{
    Message_SetBorder(Arg_Flag(a[0]));
    Message_SetCaption(Arg_StringText(a[1]));
}

// High scores.

BUILTIN_ROUTINE(F_HighscoreShow)
{
    Highscore_Show(Arg_Int(a[0]));
    IO_Clear();
}
BUILTIN_ROUTINE(F_HighscoreSetBackground)
{
    // Only the index is kept, whereas F_MessageBackground hands over a picture.
    Score_Settings.backgroundImage = Arg_Int(a[0]);
}
BUILTIN_ROUTINE(F_HighscoreSetBorder) { Score_Settings.border = Arg_Flag(a[0]); }

BUILTIN_ROUTINE(F_HighscoreSetFont)
{
    Score_Settings.fontName = Arg_StringText(a[0]);
    Score_Settings.fontSize = Arg_Int(a[1]);
    const int style = Arg_Int(a[2]);
    // A style outside 0 to 3 keeps the earlier one, although the name and size above are already
    // replaced.
    if (style >= 0 && style <= 3)
        Score_Settings.fontStyle = style;
}

BUILTIN_ROUTINE(F_HighscoreSetStrings)
{
    Score_Settings.caption = Arg_StringText(a[0]);
    Score_Settings.nobodyText = Arg_StringText(a[1]);
    Score_Settings.closeText = Arg_StringText(a[2]);
}

BUILTIN_ROUTINE(F_HighscoreSetColors)
{
    Score_Settings.backgroundColor = Arg_Int(a[0]);
    Score_Settings.newColor = Arg_Int(a[1]);
    Score_Settings.otherColor = Arg_Int(a[2]);
}

BUILTIN_ROUTINE(F_HighscoreShowExt)
{
    // These six settings are written before the show so that it uses them, and they stay in force
    // for later shows. The background colour, the font style and the texts keep what the other
    // setters gave them.
    Score_Settings.backgroundImage = Arg_Int(a[1]);
    Score_Settings.border = Arg_Flag(a[2]);
    Score_Settings.newColor = Arg_Int(a[3]);
    Score_Settings.otherColor = Arg_Int(a[4]);
    Score_Settings.fontName = Arg_StringText(a[5]);
    Score_Settings.fontSize = Arg_Int(a[6]);
    Highscore_Show(Arg_Int(a[0]));
    IO_Clear();
}

BUILTIN_ROUTINE(F_HighscoreClear) { Highscore_Clear(); }
BUILTIN_ROUTINE(F_HighscoreAdd) { Highscore_Add(Arg_StringText(a[0]), Arg_Int(a[1])); }

BUILTIN_ROUTINE(F_HighscoreAddCurrent)
{
    // A score below the last rank ends the routine without a prompt. A tie goes on: with 50 at the
    // last rank, a score of 50 asks for a name and 49 does not.
    if (Game_Score < Highscore_GetValue(kHighscoreRanks))
        return;
    const std::string name =
        Message_GetString("You reached a place in the highscore table.\rPlease provide your name.", "player");
    Highscore_Add(name, Game_Score);
    IO_Clear();
}

BUILTIN_ROUTINE(F_HighscoreValue)
{
    Value_SetReal(r, Highscore_GetValue(Arg_Int(a[0])));
}
BUILTIN_ROUTINE(F_HighscoreName)
{
    Value_SetString(r, Highscore_GetName(Arg_Int(a[0])));
}

BUILTIN_ROUTINE(F_DrawHighscore)
{
    const int x = Arg_Int(a[0]);
    // This is a width, not a position: the scores end at x + right.
    const int right = Real_RoundToInt32(a[2].val - a[0].val);
    // The row height is rounded once, before it is multiplied, so the rows are evenly spaced. From
    // 100 to 300 the step is 20, which puts rank 1 at 100 and rank 3 at 140.
    const int step = Real_RoundToInt32((a[3].val - a[1].val) / 10);
    for (int i = 1; i <= kHighscoreRanks; ++i) {
        const int y = Arg_Int(a[1]) + step * (i - 1);
        Text_Draw(Highscore_GetName(i), -1, -1, x, y);
        const std::string score = std::to_string(Highscore_GetValue(i));
        // Taking off the text's own width aligns the scores on the right. With x 20, right 200 and
        // a score 30 wide, it starts at 190 and ends at 220.
        Text_Draw(score, -1, -1, x + right - Text_Width(score, -1), y);
    }
}

// Menus and dialogs.

BUILTIN_ROUTINE(F_ShowMenu)
{
    const int chosen = Menu_Show(Arg_StringText(a[0]));
    IO_Clear();
    // Item 0 is a valid choice, so only a negative result selects the default, which is passed on
    // as a real without rounding.
    Value_SetReal(r, chosen >= 0 ? chosen : a[1].val);
}

BUILTIN_ROUTINE(F_ShowMenuPos)
{
    const int chosen = Menu_ShowAt(Arg_Int(a[0]), Arg_Int(a[1]), Arg_StringText(a[2]));
    IO_Clear();
    Value_SetReal(r, chosen >= 0 ? chosen : a[3].val);
}

BUILTIN_ROUTINE(F_GetInteger)
{
    // The default is converted once, so the number offered in the box and the one returned for
    // unusable text are the same.
    const int32_t fallback = Arg_Int(a[1]);
    const std::string typed = Message_GetString(Text_ExpandLineBreaks(Arg_StringText(a[0])), std::to_string(fallback));
    IO_Clear();
    int32_t value = 0;
    // Text such as "12a" or an empty entry does not parse and gives the default.
    Value_SetReal(r, Interaction_ParseInteger(typed, value) ? value : fallback);
}

BUILTIN_ROUTINE(F_GetString)
{
    // Line breaks are expanded in the prompt only; the default text is offered as it stands.
    const std::string typed = Message_GetString(Text_ExpandLineBreaks(Arg_StringText(a[0])), Arg_StringText(a[1]));
    IO_Clear();
    Value_SetString(r, typed);
}

BUILTIN_ROUTINE(F_GetColor)
{
    int32_t chosen = -1;
    const bool ok = platform::Dialog_ChooseColor(Arg_Int(a[0]), chosen);
    IO_Clear();
    // Without a choice the script gets -1.
    Value_SetReal(r, ok ? chosen : -1);
}

// Choosing a file never moves the game's working folder.
struct RWorkingFolderKeeper {
    std::filesystem::path folder;
    RWorkingFolderKeeper()
    {
        // With an error code the call does not throw; on failure it returns an empty path, which
        // the destructor takes as nothing to restore.
        std::error_code ec;
        folder = std::filesystem::current_path(ec);
    }
    // Restores the folder when the enclosing block ends, also when an exception leaves it. The
    // error code form matters here, because an exception escaping a destructor would end the
    // program.
    ~RWorkingFolderKeeper()
    {
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::current_path(folder, ec);
    }
};

BUILTIN_ROUTINE(F_GetOpenFilename)
{
    std::string chosen;
    bool ok = false;
    {
        // The inner block ends the keeper's life right after the dialog, so the folder is restored
        // before the input is cleared and the result stored. The saved folder is also what the
        // dialog is given.
        RWorkingFolderKeeper keeper;
        ok = platform::Dialog_OpenFile(Arg_StringText(a[0]), Arg_StringText(a[1]), keeper.folder.string(), chosen);
    }
    IO_Clear();
    // An empty text tells the script that no file was chosen.
    Value_SetString(r, ok ? chosen : "");
}

BUILTIN_ROUTINE(F_GetSaveFilename)
{
    std::string chosen;
    bool ok = false;
    {
        RWorkingFolderKeeper keeper;
        ok = platform::Dialog_SaveFile(Arg_StringText(a[0]), Arg_StringText(a[1]), keeper.folder.string(), chosen);
    }
    IO_Clear();
    Value_SetString(r, ok ? chosen : "");
}

// Folder names come back through the 8-bit code page, as the folder dialogs give them.
std::string Folder_Through8Bit(const std::string& folder)
{
    // The text is UTF-8 again at the end, but a character that code page 1252 lacks, such as a
    // Cyrillic letter, cannot come through unchanged.
    return platform::CodePage_ToUtf8(platform::CodePage_FromUtf8(folder, 1252), 1252);
}

void Folder_Choose(const std::string& title, const std::string& start, RValue& r)
{
    std::string chosen;
    bool ok = false;
    {
        RWorkingFolderKeeper keeper;
        // An empty start means the current working folder; any other start is first resolved by
        // File_GamePath.
        ok = platform::Dialog_ChooseFolder(title, start.empty() ? keeper.folder.string() : File_GamePath(start), chosen);
    }
    IO_Clear();
    Value_SetString(r, ok ? Folder_Through8Bit(chosen) : "");
}

// This form has no title, so its first argument is the start folder; the alternative form takes
// the title first and the start second.
BUILTIN_ROUTINE(F_GetDirectory) { Folder_Choose("", Arg_StringText(a[0]), r); }
BUILTIN_ROUTINE(F_GetDirectoryAlt) { Folder_Choose(Arg_StringText(a[0]), Arg_StringText(a[1]), r); }

}  // namespace

std::string Interaction_MessageText(const RValue& value)
{
    if (Value_IsString(value))
        return Text_ExpandLineBreaks(value.str);
    const double x = value.val;
    char buffer[64];
    // For example 5 gives "5" and 2.5 gives "2.50". Larger values leave the fixed forms: 1e15 is
    // printed as "1e+15" and 12345678901.5 as "1.23456789e+10". NaN and the infinities also reach
    // the last form. The limits keep every result well inside the 64-byte buffer.
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", x);
    else if (std::isfinite(x) && std::fabs(x) < 1e10)
        std::snprintf(buffer, sizeof buffer, "%.2f", x);
    else
        std::snprintf(buffer, sizeof buffer, "%.10g", x);
    return Text_ExpandLineBreaks(buffer);
}

bool Interaction_ParseInteger(const std::string& text, int32_t& out)
{
    // Accepts spaces around the number, one optional sign and then digits only; a tab or a decimal
    // point makes it fail. The output is written only on success, so a caller's value survives a
    // failure.
    size_t i = 0, end = text.size();
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Catches an empty text, spaces alone and a sign with no digits after it.
    if (i >= end)
        return false;
    int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps long digit strings from overflowing the 64-bit value. Exactly
        // 2147483648 is let through, because with a minus sign it is the smallest 32-bit integer.
        if (value > int64_t(1) << 31)
            return false;
    }
    value = negative ? -value : value;
    // Decides that border case once the sign is applied: "-2147483648" passes and "2147483648"
    // fails.
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// The routines are local to this source, so this table is the way to reach them; a new routine
// needs a row here.
const RBuiltinHandler kInteractionMessageHandlers[] = {
    {BI::show_message, F_ShowMessage},
    {BI::show_question, F_ShowQuestion},
    {BI::show_error, F_ShowError},
    {BI::show_info, F_ShowInfo},
    {BI::load_info, F_LoadInfo},
    {BI::highscore_show, F_HighscoreShow},
    {BI::highscore_set_background, F_HighscoreSetBackground},
    {BI::highscore_set_border, F_HighscoreSetBorder},
    {BI::highscore_set_font, F_HighscoreSetFont},
    {BI::highscore_set_strings, F_HighscoreSetStrings},
    {BI::highscore_set_colors, F_HighscoreSetColors},
    {BI::highscore_show_ext, F_HighscoreShowExt},
    {BI::highscore_clear, F_HighscoreClear},
    {BI::highscore_add, F_HighscoreAdd},
    {BI::highscore_add_current, F_HighscoreAddCurrent},
    {BI::highscore_value, F_HighscoreValue},
    {BI::highscore_name, F_HighscoreName},
    {BI::draw_highscore, F_DrawHighscore},
    {BI::show_message_ext, F_ShowMessageExt},
    {BI::message_background, F_MessageBackground},
    {BI::message_button, F_MessageButton},
    {BI::message_alpha, F_MessageAlpha},
    {BI::message_text_font, F_MessageTextFont},
    {BI::message_button_font, F_MessageButtonFont},
    {BI::message_input_font, F_MessageInputFont},
    {BI::message_text_charset, F_MessageTextCharset},
    {BI::message_mouse_color, F_MessageMouseColor},
    {BI::message_input_color, F_MessageInputColor},
    {BI::message_position, F_MessagePosition},
    {BI::message_size, F_MessageSize},
    {BI::message_caption, F_MessageCaption},
    {BI::show_menu, F_ShowMenu},
    {BI::show_menu_pos, F_ShowMenuPos},
    {BI::get_integer, F_GetInteger},
    {BI::get_string, F_GetString},
    {BI::get_color, F_GetColor},
    {BI::get_open_filename, F_GetOpenFilename},
    {BI::get_save_filename, F_GetSaveFilename},
    {BI::get_directory, F_GetDirectory},
    {BI::get_directory_alt, F_GetDirectoryAlt},
};
// Taken from the array itself, so a new row needs no second edit. The header declares the array
// without a size, which is why the count is exported beside it.
const int32_t kInteractionMessageHandlerCount = static_cast<int32_t>(std::size(kInteractionMessageHandlers));

bool Builtins_RegisterInteraction()
{
    // The message table's size is known here and it converts directly, while the splash table is
    // seen only through its unsized declaration and needs its count to form a group.
    return Builtins_RegisterArea(BuiltinArea::Interaction,
        {kInteractionMessageHandlers,
         RHandlerGroup(kInteractionSplashHandlers, static_cast<size_t>(kInteractionSplashHandlerCount))});
}
