/*
 * Lays out, draws and operates the message box. PrepareMessage or PrepareInput fills in the text
 * and resets the button states, CalculatePositions then fixes the size and rectangles, and Compose
 * paints from them. Key and mouse methods return true when the box should close, with the answer
 * left in Tag. Pictures, fonts and colours are kept between messages.
 */
#include "windows/MessageForm.h"

#include <algorithm>
#include <cwctype>

#include "platform/Input.h"

namespace {

constexpr int kMessageMargin = 24;
constexpr int kTopMargin = 16;
constexpr int kGap = 16;
constexpr int kMessageButtonWidth = 80;
constexpr int kMessageButtonHeight = 25;

// ASCII letters are converted by hand so that the locale cannot change them; other characters go
// through towupper.
char32_t Upper(char32_t ch)
{
    if (ch < 128)
        return (ch >= 'a' && ch <= 'z') ? ch - 32 : ch;
    return char32_t(std::towupper(wint_t(ch)));
}

// Reads the first pixel of the last row and turns its blue, green, red byte order into a colour
// with red in the low byte: bytes 0x10, 0x20, 0x30 give 0x102030. The image must not be empty.
int32_t BottomLeftColor(const platform::Image& image)
{
    const uint8_t* p = &image.bgra[size_t(image.height - 1) * size_t(image.width) * 4];
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

// An alpha of 0 in that corner is what marks a picture as having a transparent colour.
bool BottomLeftClear(const platform::Image& image)
{
    return image.width > 0 && image.height > 0 && image.bgra[size_t(image.height - 1) * size_t(image.width) * 4 + 3] == 0;
}

// The dark edges are painted last, so they own the top-right and bottom-left corners.
void Bevel(platform::Image& image, const RFormRect& r, int32_t light, int32_t dark)
{
    Paint_Fill(image, {r.x, r.y, r.w, 1}, light);
    Paint_Fill(image, {r.x, r.y, 1, r.h}, light);
    Paint_Fill(image, {r.x, r.y + r.h - 1, r.w, 1}, dark);
    Paint_Fill(image, {r.x + r.w - 1, r.y, 1, r.h}, dark);
}

}  // namespace

platform::Image MessageForm_DefaultBackground()
{
    platform::Image image = Paint_NewImage(TMessageForm::kDesignWidth, TMessageForm::kDesignHeight, 0x302C2C);
    Bevel(image, {0, 0, image.width, image.height}, 0x707070, 0x101010);
    Bevel(image, {1, 1, image.width - 2, image.height - 2}, 0x504848, 0x181818);
    return image;
}

std::array<platform::Image, 3> MessageForm_DefaultButtons()
{
    const int32_t faces[3] = {0x5A5050, 0x807474, 0x282424};
    std::array<platform::Image, 3> images;
    for (int k = 0; k < 3; ++k) {
        images[size_t(k)] = Paint_NewImage(kMessageButtonWidth, kMessageButtonHeight, faces[k]);
        // The order is normal, hover, pressed, as TMyButton::Paint indexes them. The pressed
        // picture has its light and dark edges exchanged and looks sunken.
        const bool pressed = k == 2;
        Bevel(images[size_t(k)], {0, 0, kMessageButtonWidth, kMessageButtonHeight}, pressed ? 0x101010 : 0xA0A0A0,
              pressed ? 0x909090 : 0x101010);
    }
    return images;
}

TMyButton::TMyButton()
{
    font.name = "MS Sans Serif";
    font.size = 8;
    font.color = 0xFFFFFF;
    font.bold = true;
}

// The last "&" alone decides the short-cut: "&Save &as" gives "a". If it ends the caption there is
// no short-cut, and an empty caption clears the old one.
void TMyButton::SetText(const std::string& text)
{
    m_caption = text;
    shortkey = 0;
    const std::u32string t = Paint_Utf32(text);
    const size_t amp = t.rfind(U'&');
    if (amp != std::u32string::npos && amp + 1 < t.size())
        shortkey = t[amp + 1];
}

// The button takes its size from the normal picture, so clicks and the caption's centring follow
// that one even while another is drawn.
void TMyButton::SetButtonImages(const std::array<platform::Image, 3>& list, bool isMasked)
{
    images = list;
    masked = isMasked;
    width = images[0].width;
    height = images[0].height;
}

void TMyButton::Paint(platform::Image& into, TPaintFontCache& fonts) const
{
    if (!visible)
        return;
    // The pressed picture needs the pointer still inside; sliding off with the button held shows
    // the normal one again.
    const platform::Image& picture = images[down && inside ? 2 : inside ? 1 : 0];
    // Images shorter than the button's size are drawn at their own size; the list has one.
    Paint_Draw(into, left, top, picture, false,
               masked && picture.width > 0 ? BottomLeftColor(picture) : -1);
    // An "&" marks the next letter, which is underlined; "&&" would be a plain "&", but
    // the short-cut rule counts the last "&" alone, so the caption keeps every other one.
    std::u32string shown, marked;
    // Each "&" before another character is removed and the last such mark wins. "&Save &as" is
    // shown as "Save as" with index 5 underlined.
    const std::u32string text = Paint_Utf32(m_caption);
    size_t underlined = std::u32string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&' && i + 1 < text.size()) {
            underlined = shown.size();
            shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    TPaintFont& face = fonts.Get(font);
    const int textWidth = face.Width(shown);
    const int textHeight = face.LineHeight();
    const int x = left + (width - textWidth) / 2;
    const int y = top + (height - textHeight) / 2;
    const RFormRect clip{left, top + (height - textHeight) / 2, width, textHeight + 1};
    const int32_t color = inside ? col : font.color;
    face.Draw(into, x, y, shown, color, clip);
    if (underlined != std::u32string::npos) {
        const int ux = x + face.Width(shown.substr(0, underlined));
        const int uw = face.Advance(shown[underlined]);
        Paint_Fill(into, {ux, y + face.Ascent() + 1, uw, 1}, color);
    }
}

TMessageForm::TMessageForm()
{
    backgroundImage = MessageForm_DefaultBackground();
    textFont.name = "MS Sans Serif";
    textFont.size = 8;
    textFont.color = 0xFFFFFF;
    inputFont = textFont;
    const auto images = MessageForm_DefaultButtons();
    for (int k = 0; k < 3; ++k) {
        // Tags run from 1 to 3, leaving 0 for a box closed without a button.
        buttons[size_t(k)].tag = k + 1;
        buttons[size_t(k)].SetButtonImages(images, false);
    }
}

// A button with an empty caption is hidden and also loses its short-cut, which ByShortcut and
// KeyDown rely on because they do not test visibility. Hover and press states left from the last
// box are cleared.
void TMessageForm::PrepareMessage(const std::string& text, const std::string& caption1, const std::string& caption2,
                                  const std::string& caption3)
{
    Tag = 0;
    labelText = text;
    const std::string* captions[3] = {&caption1, &caption2, &caption3};
    for (size_t k = 0; k < 3; ++k) {
        buttons[k].SetText(*captions[k]);
        buttons[k].visible = !captions[k]->empty();
        buttons[k].inside = buttons[k].down = false;
    }
    editVisible = false;
}

void TMessageForm::PrepareInput(const std::string& prompt, const std::string& defaultText)
{
    // Must come first, since PrepareMessage hides the field. The only button shown is the middle
    // one, so OK answers 2.
    PrepareMessage(prompt, "", "OK", "");
    editVisible = true;
    editText = Paint_Utf32(defaultText);
    // The default text starts selected: the first character typed replaces it and Backspace clears
    // it.
    editSelected = true;
}

std::vector<std::u32string> TMessageForm::LabelLines()
{
    // A window no wider than the two margins, 48 pixels, would leave no room, so the wrapping
    // width is kept at 1 or more.
    return Paint_WrapText(m_fonts.Get(textFont), Paint_Utf32(labelText + " "), std::max(1, clientWidth - 2 * kMessageMargin));
}

// The width is settled first because LabelLines wraps to it. Buttons are then placed from the
// bottom edge, and the field is placed above them.
void TMessageForm::CalculatePositions(int screenWidth, int screenHeight)
{
    clientWidth = fixedwidth >= 1 ? fixedwidth : std::max(1, backgroundImage.width);
    label = {kMessageMargin, kTopMargin, clientWidth - 2 * kMessageMargin, LabelHeight()};
    if (fixedheight >= 1)
        clientHeight = fixedheight;
    else {
        // The 48 is three spaces of 16: above the label, below it and under the buttons. A label
        // of 26 and a button of 25 give 99, so the buttons start at 99 - 25 - 16 = 58, 16 below
        // the label's end at 42.
        clientHeight = label.h + buttons[0].height + 48;
        if (editVisible)
            clientHeight += EditHeight() + kGap;
    }
    buttons[0].left = kMessageMargin;
    buttons[1].left = (clientWidth - buttons[1].width) / 2;
    buttons[2].left = clientWidth - buttons[2].width - kMessageMargin;
    for (TMyButton& b : buttons)
        b.top = clientHeight - b.height - kGap;
    edit = {kMessageMargin, buttons[0].top - EditHeight() - kGap, clientWidth - 2 * kMessageMargin, EditHeight()};
    // On a screen 800 wide a box of 300 is centred at 250; a fixed position of 0 or more is used
    // as given.
    windowLeft = fixedleft >= 0 ? fixedleft : (screenWidth - clientWidth) / 2;
    windowTop = fixedtop >= 0 ? fixedtop : (screenHeight - clientHeight) / 2;
}

bool TMessageForm::Choose(int tag)
{
    Tag = tag;
    return true;
}

bool TMessageForm::FirstVisible()
{
    for (const TMyButton& b : buttons)
        if (b.visible)
            return Choose(b.tag);
    return false;
}

bool TMessageForm::ByShortcut(char32_t upper)
{
    for (const TMyButton& b : buttons)
        if (b.Shortcut() != 0 && Upper(b.Shortcut()) == upper)
            return Choose(b.tag);
    return false;
}

// Enter chooses the first visible button, and so does Space unless there is a field to type it
// into. With a field shown, letters go into the text and never reach ByShortcut; there the
// short-cuts need Control, through KeyDown.
bool TMessageForm::KeyPress(char32_t ch)
{
    if (ch == 27)
        return Choose(0);
    if ((ch == '\r' || (ch == ' ' && !editVisible)) && FirstVisible())
        return true;
    if (editVisible) {
        if (ch == 8) {
            if (editSelected)
                editText.clear();
            else if (!editText.empty())
                editText.pop_back();
        } else if (ch >= 32) {
            if (editSelected)
                editText.clear();
            editText += ch;
        } else
            return false;
        editSelected = false;
        return false;
    }
    return ByShortcut(Upper(ch));
}

bool TMessageForm::KeyDown(int32_t vk, uint32_t modifiers)
{
    if (!(modifiers & platform::kModControl))
        return false;
    // Virtual key codes of letters and digits equal their upper-case character codes, so the
    // short-cut can be compared with the key directly.
    for (const TMyButton& b : buttons)
        if (b.Shortcut() != 0 && int32_t(Upper(b.Shortcut())) == vk)
            return Choose(b.tag);
    return false;
}

void TMessageForm::MouseMove(int x, int y)
{
    for (TMyButton& b : buttons)
        b.inside = b.visible && b.Bounds().Contains(x, y);
}

void TMessageForm::MouseDown(int x, int y)
{
    MouseMove(x, y);
    for (TMyButton& b : buttons)
        b.down = b.inside;
}

// A click counts only when press and release fall on the same button; releasing elsewhere cancels
// it. The pressed state is cleared before choosing.
bool TMessageForm::MouseUp(int x, int y)
{
    MouseMove(x, y);
    for (TMyButton& b : buttons) {
        const bool clicked = b.down && b.inside;
        b.down = false;
        if (clicked)
            return Choose(b.tag);
    }
    return false;
}

void TMessageForm::SetBackground(const platform::Image* picture)
{
    // Without a usable picture the old background and its colour key both stay.
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return;
    backgroundImage = *picture;
    // The colour key follows every new picture: off again for one that is opaque there.
    transparent = BottomLeftClear(*picture);
    transparentColor = BottomLeftColor(*picture);
}

void TMessageForm::SetButtonImages(const platform::Image& normal, const platform::Image& hover,
                                   const platform::Image& pressed)
{
    if (normal.width <= 0 || normal.height <= 0)
        return;
    // The normal picture decides for all three whether a colour is left out, but Paint takes that
    // colour from the corner of the picture it draws.
    const bool isMasked = BottomLeftClear(normal);
    for (TMyButton& b : buttons)
        b.SetButtonImages({normal, hover, pressed}, isMasked);
}

void TMessageForm::SetButtonFont(const RFormFont& font)
{
    for (TMyButton& b : buttons)
        b.font = font;
}

void TMessageForm::SetMouseColor(int32_t color)
{
    for (TMyButton& b : buttons)
        b.col = color;
}

// Paints from back to front with the sizes CalculatePositions left, so that has to run after the
// text, fonts or background change.
platform::Image TMessageForm::Compose()
{
    platform::Image image = Paint_NewImage(clientWidth, clientHeight, 0);
    Paint_Stretch(image, {0, 0, clientWidth, clientHeight}, backgroundImage);
    TPaintFont& text = m_fonts.Get(textFont);
    const std::vector<std::u32string> lines = LabelLines();
    const RFormRect labelClip{label.x, label.y, label.w, int(lines.size()) * text.LineHeight()};
    for (size_t k = 0; k < lines.size(); ++k)
        text.Draw(image, label.x, label.y + int(k) * text.LineHeight(), lines[k], textFont.color, labelClip);
    if (editVisible) {
        Paint_Fill(image, edit, inputColor);
        Bevel(image, edit, 0x101010, 0x808080);
        TPaintFont& input = m_fonts.Get(inputFont);
        const RFormRect inner{edit.x + 3, edit.y + 2, edit.w - 6, edit.h - 4};
        const int textY = edit.y + (edit.h - input.LineHeight()) / 2;
        // The selection shows as the text on the selection colour.
        if (editSelected && !editText.empty())
            Paint_Fill(image, {inner.x, textY, std::min(input.Width(editText), inner.w), input.LineHeight()}, 0xD77800);
        const int pen = input.Draw(image, inner.x, textY, editText, inputFont.color, inner);
        // The caret stands where the drawn text ends, but stays on the last inner column when the
        // text is wider than the field.
        if (!editSelected)
            Paint_Fill(image, {std::min(pen, inner.x + inner.w - 1), textY, 1, input.LineHeight()}, inputFont.color);
    }
    for (const TMyButton& b : buttons)
        b.Paint(image, m_fonts);
    return image;
}
