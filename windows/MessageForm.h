#pragma once
// The message box as the program draws it: a picture that fills the window, the text,
// up to three image buttons and an optional input field. The form holds the layout, the
// keys and the picture of its client area; windows/MessageBox shows it.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "windows/FormPaint.h"

// One image button: three pictures (normal, under the mouse, pressed) and a caption in
// which an "&" marks the short-cut letter.
class TMyButton {
public:
    TMyButton();
    // The short-cut becomes the character after the last "&" (none when the "&" ends the
    // text or there is none); the caption is kept as given.
    void SetText(const std::string& text);
    const std::string& Caption() const { return m_caption; }
    char32_t Shortcut() const { return shortkey; }
    // The image list; the button takes the size of its images.
    void SetButtonImages(const std::array<platform::Image, 3>& images, bool masked);
    void Paint(platform::Image& into, TPaintFontCache& fonts) const;

    int tag = 0;
    bool visible = true;
    int left = 0, top = 0, width = 80, height = 25;
    bool inside = false, down = false;
    int32_t col = 0xFFFFFF;  // the caption's colour while the mouse is over the button
    RFormFont font;
    std::array<platform::Image, 3> images;
    bool masked = false;  // each image's bottom-left colour is see-through

    RFormRect Bounds() const { return {left, top, width, height}; }

private:
    std::string m_caption;
    char32_t shortkey = 0;
};

class TMessageForm {
public:
    static constexpr int kDesignWidth = 348;
    static constexpr int kDesignHeight = 129;
    static constexpr int32_t kInputColor = 3947580;

    TMessageForm();

    // What Message_Show and Message_GetString set before the window is shown.
    void PrepareMessage(const std::string& text, const std::string& caption1, const std::string& caption2,
                        const std::string& caption3);
    void PrepareInput(const std::string& prompt, const std::string& defaultText);
    void CalculatePositions(int screenWidth, int screenHeight);

    // Keys while the window is shown: a typed character, and a key going down with the
    // modifiers held. True when the key closed the window (its result in Tag).
    [[nodiscard]] bool KeyPress(char32_t ch);
    [[nodiscard]] bool KeyDown(int32_t vk, uint32_t modifiers);
    // The mouse over the client area; true when a button was clicked (result in Tag).
    void MouseMove(int x, int y);
    void MouseDown(int x, int y);
    [[nodiscard]] bool MouseUp(int x, int y);

    platform::Image Compose();

    // The settings (they persist from showing to showing).
    void SetBackground(const platform::Image* picture);
    void SetButtonImages(const platform::Image& normal, const platform::Image& hover, const platform::Image& pressed);
    void SetButtonFont(const RFormFont& font);
    void SetMouseColor(int32_t color);

    platform::Image backgroundImage;
    bool transparent = false;   // the window's colour key is on
    int32_t transparentColor = 0;
    std::string labelText;
    RFormFont textFont;
    std::array<TMyButton, 3> buttons;
    bool editVisible = false;
    std::u32string editText;
    bool editSelected = false;  // the whole text is selected: typing replaces it
    RFormFont inputFont;
    int32_t inputColor = kInputColor;
    int fixedleft = -1, fixedtop = -1, fixedwidth = -1, fixedheight = -1;
    std::string caption;
    bool border = false;
    int alphaValue = 255;
    bool alphaBlend = false;
    int Tag = 0;

    // The layout CalculatePositions made.
    int clientWidth = kDesignWidth, clientHeight = kDesignHeight;
    int windowLeft = 0, windowTop = 0;
    RFormRect label, edit;
    int LabelHeight() { return int(LabelLines().size()) * m_fonts.Get(textFont).LineHeight(); }
    int EditHeight() { return m_fonts.Get(inputFont).LineHeight() + 8; }

private:
    std::vector<std::u32string> LabelLines();
    [[nodiscard]] bool Choose(int tag);
    [[nodiscard]] bool FirstVisible();
    [[nodiscard]] bool ByShortcut(char32_t upper);
    TPaintFontCache m_fonts;
};

// The pictures drawn when the game sets none: a dark background and three button states.
platform::Image MessageForm_DefaultBackground();
std::array<platform::Image, 3> MessageForm_DefaultButtons();
