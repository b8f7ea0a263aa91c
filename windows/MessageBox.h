#pragma once
// The skinnable message box of game code: messages with up to three buttons, questions
// and text input. One form for the whole run; its settings stay until changed.
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "windows/FormPaint.h"

class TMessageForm;

// 0 when closed with Escape, else the number 1..3 of the button chosen. Without a
// display nothing is shown and the answer is the button Enter would choose (0 when no
// button shows). The text is also written to standard error.
int Message_Show(const std::string& text, const std::string& caption1, const std::string& caption2,
                 const std::string& caption3);
// The text in the field however the box was closed; without a display the default.
std::string Message_GetString(const std::string& prompt, const std::string& defaultText);

void Message_SetCaption(const std::string& text);
void Message_SetBorder(bool border);
void Message_SetAlpha(double alpha);
// Nothing happens for no picture.
void Message_SetBackground(const platform::Image* picture);
void Message_SetButtonImages(const platform::Image& normal, const platform::Image& hover,
                             const platform::Image& pressed);
void Message_SetTextFont(const RFormFont& font);
void Message_SetButtonFont(const RFormFont& font);
void Message_SetInputFont(const RFormFont& font);
RFormFont Message_GetTextFont();
RFormFont Message_GetButtonFont();
RFormFont Message_GetInputFont();
void Message_SetInputColor(int32_t color);
void Message_SetMouseColor(int32_t color);
void Message_SetPosition(int left, int top);
void Message_SetSize(int width, int height);

// The form itself, made on first use (tests look at its layout and picture).
TMessageForm& Message_Form();
// Back to the designed form and settings.
void Message_Reset();
