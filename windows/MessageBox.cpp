/*
 * Shows messages and text questions through one shared TMessageForm, made when first needed. The
 * setters change that form directly, so what they set applies to the next box as well. A call
 * writes its text to standard error, prepares the form, and lets Message_Run lay it out and pass
 * window events to it; the answer is then read from the form's Tag or editText.
 */
#include "windows/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/Numeric.h"
#include "platform/Window.h"
#include "windows/MessageForm.h"
#include "windows/ModalWindow.h"

namespace {

std::unique_ptr<TMessageForm> g_form;

// Standard error shows a line break of the text as a new line.
void Message_Write(const std::string& text)
{
    // Both "\r\n" and a lone "\r" become one "\n"; the "\n" of a pair is skipped so that it does
    // not make a second line.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else
            out += text[i];
    }
    std::fprintf(stderr, "%s\n", out.c_str());
}

// The layout comes first because the window setup copies its position and size, and Compose draws
// with them. The form must be prepared before this call.
void Message_Run(TMessageForm& form)
{
    form.CalculatePositions(platform::Display_GetWidth(), platform::Display_GetHeight());
    if (!platform::Display_Available())
        return;
    RModalWindowSetup setup;
    setup.title = form.caption;
    setup.left = form.windowLeft;
    setup.top = form.windowTop;
    setup.width = form.clientWidth;
    setup.height = form.clientHeight;
    setup.border = form.border;
    setup.stayOnTop = true;
    setup.opacity = form.alphaBlend ? form.alphaValue / 255.0 : 1.0;
    setup.colorKey = form.transparent;
    setup.keyColor = form.transparentColor;
    RModalForm modal;
    modal.compose = [&](int, int) { return form.Compose(); };
    modal.input = [&](const platform::InputEvent& e, bool& redraw) {
        switch (e.kind) {
        case platform::InputEvent::KeyChar: redraw = true; return form.KeyPress(e.character);
        // Key presses carry only the Control short-cuts; typed text, Enter and Escape arrive as
        // characters.
        case platform::InputEvent::KeyDown: return form.KeyDown(e.key, e.modifiers);
        case platform::InputEvent::MouseMove: form.MouseMove(e.x, e.y); redraw = true; return false;
        case platform::InputEvent::MouseDown:
            if (e.button == 1)
                form.MouseDown(e.x, e.y);
            redraw = true;
            return false;
        case platform::InputEvent::MouseUp: redraw = true; return e.button == 1 && form.MouseUp(e.x, e.y);
        default: return false;
        }
    };
    // Closing the window by its frame answers 0, the same as Escape.
    modal.close = [&] {
        form.Tag = 0;
        return true;
    };
    (void)ModalWindow_Run(setup, modal);  // no window: the answer stays the default
}

}  // namespace

TMessageForm& Message_Form()
{
    if (!g_form)
        g_form = std::make_unique<TMessageForm>();
    return *g_form;
}

void Message_Reset() { g_form.reset(); }

int Message_Show(const std::string& text, const std::string& caption1, const std::string& caption2,
                 const std::string& caption3)
{
    Message_Write(text);
    TMessageForm& form = Message_Form();
    form.PrepareMessage(text, caption1, caption2, caption3);
    if (!platform::Display_Available()) {
        // The first visible button from the left answers: with captions "", "Yes" and "No" the
        // result is 2.
        for (const TMyButton& b : form.buttons)
            if (b.visible)
                return b.tag;
        return 0;
    }
    Message_Run(form);
    return form.Tag;
}

std::string Message_GetString(const std::string& prompt, const std::string& defaultText)
{
    Message_Write(prompt);
    TMessageForm& form = Message_Form();
    form.PrepareInput(prompt, defaultText);
    Message_Run(form);
    return Paint_Utf8(form.editText);
}

void Message_SetCaption(const std::string& text) { Message_Form().caption = text; }
void Message_SetBorder(bool border) { Message_Form().border = border; }

void Message_SetAlpha(double alpha)
{
    const double scaled = alpha * 255;
    // The inner clamp keeps the value in range for the rounding, and NaN is caught before it. An
    // alpha of 0.2 gives 51 with blending on; 2.0 is limited to 255, which turns blending off.
    const int v = std::isnan(scaled) ? 0 : std::clamp(Real_RoundToInt32(std::clamp(scaled, -1.0, 256.0)), 0, 255);
    Message_Form().alphaValue = v;
    Message_Form().alphaBlend = v < 255;
}

void Message_SetBackground(const platform::Image* picture) { Message_Form().SetBackground(picture); }

void Message_SetButtonImages(const platform::Image& normal, const platform::Image& hover,
                             const platform::Image& pressed)
{
    Message_Form().SetButtonImages(normal, hover, pressed);
}

void Message_SetTextFont(const RFormFont& font) { Message_Form().textFont = font; }
void Message_SetButtonFont(const RFormFont& font) { Message_Form().SetButtonFont(font); }
void Message_SetInputFont(const RFormFont& font) { Message_Form().inputFont = font; }
RFormFont Message_GetTextFont() { return Message_Form().textFont; }
// The first button stands for all three, since Message_SetButtonFont gives them the same font.
RFormFont Message_GetButtonFont() { return Message_Form().buttons[0].font; }
RFormFont Message_GetInputFont() { return Message_Form().inputFont; }
void Message_SetInputColor(int32_t color) { Message_Form().inputColor = color; }
void Message_SetMouseColor(int32_t color) { Message_Form().SetMouseColor(color); }

// A negative coordinate centres the box on that axis when it is next laid out.
void Message_SetPosition(int left, int top)
{
    Message_Form().fixedleft = left;
    Message_Form().fixedtop = top;
}

// A value below 1 leaves that dimension automatic: the width from the background picture, the
// height from the contents.
void Message_SetSize(int width, int height)
{
    Message_Form().fixedwidth = width;
    Message_Form().fixedheight = height;
}
