#include "runner/LoadWindow.h"

#include <algorithm>
#include <cmath>

#include "core/Application.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/Trace.h"
#include "platform/Window.h"
#include "windows/FormPaint.h"

TLoadForm LoadForm;

namespace {

// The window as it is designed: the client area, the bar's place and the label's.
constexpr int kDesignWidth = 332, kDesignHeight = 92;
constexpr int kBarLeft = 24, kBarHeight = 16, kBarFromBottom = 32;
constexpr int kLabelLeft = 32, kLabelHeight = 17;
constexpr int kHourGlassCursor = -11;

platform::Image FilledImage(int w, int h, uint8_t b, uint8_t g, uint8_t r)
{
    platform::Image image;
    image.width = w;
    image.height = h;
    image.bgra.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < image.bgra.size(); i += 4) {
        image.bgra[i] = b;
        image.bgra[i + 1] = g;
        image.bgra[i + 2] = r;
        image.bgra[i + 3] = 255;
    }
    return image;
}

// The pictures the window has before a game gives its own: a plain panel, a dark empty
// bar and a blue full one.
platform::Image DesignPicture() { return FilledImage(kDesignWidth, kDesignHeight, 0xE0, 0xE0, 0xE0); }
platform::Image DesignEmptyBar() { return FilledImage(289, kBarHeight, 0x60, 0x60, 0x60); }
platform::Image DesignFullBar() { return FilledImage(289, kBarHeight, 0xD0, 0x70, 0x20); }

bool IsEmpty(const platform::Image& image) { return image.width <= 0 || image.height <= 0; }

// Draws `source` into `target` at the rectangle, scaled to it when `stretch`, else at
// its own size cut at the rectangle. Nearest pixels are enough for bars.
void DrawInto(platform::Image& target, const platform::Image& source, const RLoadRect& rect, bool stretch)
{
    if (IsEmpty(source) || rect.w <= 0 || rect.h <= 0)
        return;
    for (int y = 0; y < rect.h; ++y) {
        int ty = rect.y + y;
        if (ty < 0 || ty >= target.height)
            continue;
        int sy = stretch ? int(int64_t(y) * source.height / rect.h) : y;
        if (sy >= source.height)
            continue;
        for (int x = 0; x < rect.w; ++x) {
            int tx = rect.x + x;
            if (tx < 0 || tx >= target.width)
                continue;
            int sx = stretch ? int(int64_t(x) * source.width / rect.w) : x;
            if (sx >= source.width)
                continue;
            std::copy_n(&source.bgra[(size_t(sy) * source.width + sx) * 4], 4,
                        &target.bgra[(size_t(ty) * target.width + tx) * 4]);
        }
    }
}

}  // namespace

TLoadForm::TLoadForm() = default;
TLoadForm::~TLoadForm() = default;

void TLoadForm::SetUp(bool debugMode)
{
    RGameSettings& settings = Game_Settings;
    LoadImage = settings.LoadPicture && !IsEmpty(*settings.LoadPicture) ? *settings.LoadPicture : DesignPicture();
    LoadEmptyShape = DesignEmptyBar();
    LoadFullShape = DesignFullBar();
    if (settings.ShowProgress) {
        if (settings.BackImage && !IsEmpty(*settings.BackImage))
            LoadEmptyShape = *settings.BackImage;
        if (settings.FrontImage && !IsEmpty(*settings.FrontImage))
            LoadFullShape = *settings.FrontImage;
    }
    // The window keeps its own copies; the settings' pictures are not needed again.
    settings.LoadPicture.reset();
    settings.BackImage.reset();
    settings.FrontImage.reset();

    BarsVisible = settings.ShowProgress;
    StretchBar = settings.StretchBar;
    LabelVisible = debugMode && settings.ShowProgress;

    int w = LoadImage.width, h = LoadImage.height;
    EmptyBar = {kBarLeft, h - kBarFromBottom, std::max(0, w - 2 * kBarLeft), kBarHeight};
    FullBar = {kBarLeft, h - kBarFromBottom, 0, kBarHeight};
    Label = {kLabelLeft, h - kBarFromBottom, std::max(0, w - 2 * kLabelLeft), kLabelHeight};

    if (settings.LoadTransparent)
        m_window = platform::Window::CreateShaped(Run_ApplicationTitle, w, h);
    else
        m_window = platform::Window::Create(Run_ApplicationTitle, false);
    if (m_window) {
        m_window->SetBordered(false);
        m_window->SetSize(w, h);
        m_window->SetPosition((platform::Display_GetWidth() - w) / 2, (platform::Display_GetHeight() - h) / 2);
        if (settings.LoadTransparent) {
            // The colour of the picture's bottom-left pixel is see-through.
            const uint8_t* p = &LoadImage.bgra[size_t(h - 1) * size_t(w) * 4];
            if (!m_window->SetShapeColorKey(LoadImage, p[2], p[1], p[0]))
                Trace_Write("Loading window :: the picture is shown without see-through parts");
        }
        if (settings.LoadAlpha < 255)
            m_window->SetOpacity(std::max(0, settings.LoadAlpha) / 255.0);
        // What a window over it (the error window of a compile error) leaves behind when it
        // goes is drawn again.
        const uint32_t id = m_window->Id();
        if (m_exposeListener)
            platform::Events_RemoveListener(m_exposeListener);
        m_exposeListener = platform::Events_AddListener([this, id](const platform::Event& e) {
            if (e.windowId == id && (e.kind == platform::Event::Exposed || e.kind == platform::Event::Resized))
                Present();
        });
    }
    platform::Cursor_SetShape(kHourGlassCursor);
    // The first step, traced and pumped like every other.
    Loading_ShowProgress(0, "Loading");
    if (m_window)
        m_window->Show();
    Shown = true;
    Present();
}

void TLoadForm::ShowProgress(int percent, const std::string& text)
{
    FullBar.w = Real_RoundToInt32(double(percent) * EmptyBar.w / 100.0);
    LabelText = text;
    Present();
}

platform::Image TLoadForm::Compose() const
{
    platform::Image picture = LoadImage;
    if (BarsVisible) {
        DrawInto(picture, LoadEmptyShape, EmptyBar, true);
        DrawInto(picture, LoadFullShape, FullBar, StretchBar);
    }
    if (LabelVisible && !LabelText.empty() && picture.width > 0) {
        // The step's text in black over the bar, centred in the label's height.
        // Kept for the run and never torn down at exit.
        static TPaintFontCache* fonts = new TPaintFontCache;
        RFormFont look;
        look.size = 8;
        TPaintFont& font = fonts->Get(look);
        const RFormRect clip{Label.x, Label.y, Label.w, Label.h};
        (void)font.Draw(picture, Label.x, Label.y + (Label.h - font.LineHeight()) / 2, Paint_Utf32(LabelText), 0, clip);
    }
    return picture;
}

void TLoadForm::Present()
{
    // A window without a surface of its own shows nothing; loading goes on regardless.
    if (m_window && Shown)
        (void)m_window->ShowPicture(Compose());
}

void TLoadForm::Close()
{
    if (m_exposeListener) {
        platform::Events_RemoveListener(m_exposeListener);
        m_exposeListener = 0;
    }
    if (m_window)
        m_window->Hide();
    m_window.reset();
    Shown = false;
    LoadImage = {};
    LoadEmptyShape = {};
    LoadFullShape = {};
}

void Loading_SetUpWindow(bool debugMode) { LoadForm.SetUp(debugMode); }

void Loading_ShowProgress(int percent, const std::string& text)
{
    LoadForm.ShowProgress(percent, text);
    Trace_Write(text);
    platform::Events_Pump();
}
void Loading_CloseWindow() { LoadForm.Close(); }
