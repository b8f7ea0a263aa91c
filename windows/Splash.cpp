/*
 * Shows a picture, a video, a formatted text or a web page as a splash, inside the game window or
 * in a window of its own, until the form is marked as done. A show function prepares the shared
 * form and fills it, then Form_Show builds the session with its listeners, sound and closing time.
 * From there either a waiting loop or a repeating timer advances and redraws it. Input, events and
 * the closing time end a show by setting the form's done flag, and Session_End then undoes what
 * the session set up. Form_Prepare clears the form, so content must be filled in after it.
 */
#include "windows/Splash.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Numeric.h"
#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/QuitRequest.h"
#include "platform/Web.h"
#include "platform/Window.h"
#include "sound/SoundEngine.h"
#include "windows/MessageBox.h"
#include "windows/ModalWindow.h"

namespace {

// A name of this many bytes is refused already, so the longest accepted one has 126.
constexpr size_t kVideoNameLimit = 127;
// The end of a video is noticed by a watch every 100 ms, so the last picture stays that long.
constexpr int64_t kVideoEndWatchUs = 100000;
constexpr int kSoundTrackSeconds = 600;
constexpr uint32_t kModelessTickMs = 10;
// The decoding done between two turns of the pump while a video catches up.
constexpr int64_t kVideoWorkUs = 20000;

// One showing: its window (none inside the game window), its listeners and timers, the
// video being played and its sound.
struct RSplashSession {
    std::unique_ptr<platform::Window> window;
    bool embedded = false;
    // An embedded show keeps this true; only a window of its own takes it from the settings.
    bool modal = true;
    int inputListener = -1, eventListener = -1, timer = -1;
    int width = 0, height = 0;  // the panel
    // The clock time at which the splash ends, -1 for no limit. The caller's delay and the end of
    // a video both work through it.
    int64_t closeAtUs = -1;
    bool redraw = true;
    std::unique_ptr<platform::Movie> movie;
    RSplashVideo video;
    // The clock time that counts as zero for the video; picture times are compared with what has
    // passed since.
    int64_t startUs = 0;
    int clip = -1, source = -1;
    std::unique_ptr<platform::WebPage> page;
};

// The form stays from one show to the next, while a session exists only as long as its splash.
std::unique_ptr<TSplashForm> g_splashForm;
std::unique_ptr<RSplashSession> g_session;

int64_t Now() { return platform::Clock_Microseconds(); }

void Line(platform::Image& image, int x0, int y0, int x1, int y1, int32_t color)
{
    // Stepping along the longer axis leaves no gaps. A line of no length has 0 steps, so the
    // divisor is held at 1 and one block is drawn.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= steps; ++k) {
        const int x = x0 + (x1 - x0) * k / std::max(1, steps);
        const int y = y0 + (y1 - y0) * k / std::max(1, steps);
        Paint_Fill(image, {x, y, 2, 2}, color);
    }
}

void Sound_Start(RSplashSession& s)
{
    // Every failure in here leaves the video running without sound. A clip that loaded but got no
    // source stays in s.clip, where Sound_Stop finds and frees it.
    if (!s.movie)
        return;
    if (!Sound_Started())
        Sound_Init(1);
    if (!platform::Audio_IsOpen())
        return;
    const std::vector<uint8_t> wave = s.movie->SoundTrack(kSoundTrackSeconds);
    if (wave.empty())
        return;
    s.clip = platform::AudioClip_LoadMemory(wave.data(), wave.size());
    if (s.clip < 0)
        return;
    s.source = platform::AudioSource_Create(false);
    if (s.source >= 0)
        platform::AudioSource_Play(s.source, s.clip, Splash_Loop, true);
}

void Sound_Stop(RSplashSession& s)
{
    // The source is stopped and freed before the clip it plays. With both back at -1, a second
    // call does nothing.
    if (s.source >= 0) {
        platform::AudioSource_Stop(s.source);
        platform::AudioSource_Free(s.source);
    }
    if (s.clip >= 0)
        platform::AudioClip_Free(s.clip);
    s.source = s.clip = -1;
}

bool Video_Fetch(RSplashSession& s) { return Splash_VideoFetch(*s.movie, s.video); }

void Web_Failed()
{
    (void)Message_Show("Failed to display the webpage", "", "OK", "");
    Splash_Form().done = true;
}

// Timers and the video: true when the picture changed.
void Session_Tick(RSplashSession& s)
{
    const int64_t now = Now();
    // Tested before the page and the video, so a delay cuts either of them short.
    if (s.closeAtUs >= 0 && now >= s.closeAtUs) {
        Splash_Form().done = true;
        return;
    }
    if (s.page) {
        // The page is dropped before the failure is reported, so a further tick could not report
        // it twice.
        if (s.page->Failed()) {
            // The engine could not draw the page after all.
            s.page.reset();
            Web_Failed();
            return;
        }
        s.page->Resize(s.width, s.height);
        if (s.page->TakePicture(Splash_Form().picture)) {
            Splash_Form().hasPicture = true;
            s.redraw = true;
        }
        return;
    }
    if (!s.movie)
        return;
    // With no picture pending the video is over or never began; the closing time was set at that
    // moment and ends the splash.
    if (!s.video.havePending)
        return;
    bool shown = false;
    const bool ended = Splash_VideoCatchUp(*s.movie, s.video, now - s.startUs, kVideoWorkUs, Splash_Form().picture, shown);
    if (shown) {
        Splash_Form().hasPicture = true;
        s.redraw = true;
    }
    if (!ended)
        return;
    // Looping needs both the rewind and a first picture; if either fails, the video ends like one
    // that does not loop. The new start time makes picture times count from zero again, and sound
    // that is still playing is not restarted.
    if (Splash_Loop && s.movie->Rewind() && Video_Fetch(s)) {
        s.startUs = Now();
        if (s.source >= 0 && !platform::AudioSource_IsPlaying(s.source))
            platform::AudioSource_Play(s.source, s.clip, true, true);
    } else {
        s.closeAtUs = Now() + kVideoEndWatchUs;
    }
}

void Session_Draw(RSplashSession& s)
{
    // Cleared before drawing, so a request that comes in while the picture is being shown is kept
    // for the next turn.
    s.redraw = false;
    if (s.embedded) {
        int width = 0, height = 0;
        GR_D3D_Get_Size(width, height);
        s.width = width;
        s.height = height;
        ModalWindow_PresentInGame(Splash_Form().Compose(width, height), width, height);
        return;
    }
    // The size is read anew at each draw and stored, because the place of the close button and the
    // size of a web page follow it.
    int w = s.width, h = s.height;
    s.window->GetSize(w, h);
    s.width = w;
    s.height = h;
    // A window without a surface of its own shows nothing; its keys still work.
    (void)s.window->ShowPicture(Splash_Form().Compose(w, h));
}

void Session_End()
{
    // The waiting loop, the timer and the closing functions can all lead here, so a call without a
    // session does nothing. Moving the session out of g_session first means that a listener called
    // during the teardown finds none and returns.
    if (!g_session)
        return;
    // Listeners and timers go after the pump has finished with them.
    std::unique_ptr<RSplashSession> s = std::move(g_session);
    platform::Input_RemoveListener(s->inputListener);
    platform::Events_RemoveListener(s->eventListener);
    if (s->timer >= 0)
        platform::Timer_Destroy(s->timer);
    Sound_Stop(*s);
    s->page.reset();
    if (s->window)
        s->window->Hide();
    if (s->embedded) {
        Window_SetColor(Splash_SavedColor);
        Splash_Embedded = false;
        // The frame the game was drawing begins again; the room is drawn from the next step.
        GR_D3D_Start_Frame();
    }
    platform::Cursor_SetShape(Window_GetCursor());
}

// The listeners capture only the window's id and look up g_session at each event, so they hold no
// pointer that could outlive the session. Events of other windows are dropped, except a request to
// quit, which ends the splash wherever it came from.
void Session_Listen(RSplashSession& s, uint32_t id)
{
    s.inputListener = platform::Input_AddListener([id](const platform::InputEvent& event) {
        if (!g_session || event.windowId != id)
            return;
        // Inside the game window the panel lies where the window's scale puts the drawing area.
        const platform::InputEvent e = g_session->embedded ? ModalWindow_InGameEvent(event) : event;
        TSplashForm& form = Splash_Form();
        // A window of its own reacts when the key goes down, an embedded splash when it comes up.
        if (e.kind == platform::InputEvent::KeyDown && !g_session->embedded)
            form.KeyDown(e.key);
        else if (e.kind == platform::InputEvent::KeyUp && g_session->embedded)
            Splash_HandleKey(e.key);
        else if (e.kind == platform::InputEvent::MouseDown) {
            form.MouseDown(e.x, e.y, g_session->width);
            // A click that does not close a page is the page's.
            if (!form.done && g_session->page && e.button == 1)
                g_session->page->Click(e.x, e.y);
        }
        else if (e.kind == platform::InputEvent::MouseWheel && g_session->page)
            g_session->page->Scroll(-e.wheel);
    });
    s.eventListener = platform::Events_AddListener([id](const platform::Event& e) {
        // The system asks the program to end: the splash ends, and the game after it.
        if (g_session && e.kind == platform::Event::Quit) {
            Splash_Form().done = true;
            return;
        }
        if (!g_session || e.windowId != id)
            return;
        // Key 0 makes Splash_HandleKey close an embedded splash whatever the stop key setting
        // says.
        if (e.kind == platform::Event::WindowClose) {
            if (g_session->embedded)
                Splash_HandleKey(0);
            else
                Splash_Form().done = true;
        } else if (e.kind == platform::Event::Exposed || e.kind == platform::Event::Resized) {
            g_session->redraw = true;
        }
    });
}

// Pumps until the splash is over: inside the game window and in a modal window.
void Session_Wait()
{
    // An embedded session has no window of its own, so the game's window is used.
    platform::Window* watchedWindow = g_session->embedded ? Window_GetForm() : g_session->window.get();
    bool watched = false;
    while (g_session && !Splash_Form().done && !platform::App_Ending()) {
        Session_Tick(*g_session);
        if (Splash_Form().done)
            break;
        if (g_session->redraw)
            Session_Draw(*g_session);
        platform::Events_Pump();
        // Tried each turn until it succeeds once, but not while a redraw is still due. Events
        // handled by the pump may have ended the session, so g_session is tested again before the
        // window is touched.
        if (!watched && g_session && !Splash_Form().done && !g_session->redraw)
            watched = ModalWindow_Watch(*watchedWindow);
        platform::Clock_SleepMicroseconds(2000);
    }
    // Reached on every way out of the loop; if the session was already ended during the pump, this
    // does nothing.
    Session_End();
}

// The splash without waiting, served by a timer of the game's pump.
void Session_Serve()
{
    // Returns at once; each tick of the timer then does what one turn of the waiting loop does,
    // without pumping or sleeping.
    g_session->timer = platform::Timer_Create(kModelessTickMs, true, [] {
        if (!g_session)
            return;
        Session_Tick(*g_session);
        // Session_End destroys the session and the timer running this callback, so nothing of
        // either may be used after it.
        if (Splash_Form().done) {
            Session_End();
            return;
        }
        if (g_session->redraw)
            Session_Draw(*g_session);
        (void)ModalWindow_Watch(*g_session->window);
    });
}

void Form_Prepare(TSplashKind kind)
{
    // Ends a splash that runs beside the game before its form is reused. A waiting show is only
    // told to end, through the done flag.
    Splash_Close();
    TSplashForm& form = Splash_Form();
    form.kind = kind;
    form.picture = platform::Image();
    form.hasPicture = false;
    form.view.SetDocument(RRtfDocument());
    // The settings are copied, so changing these values later does not affect the splash being
    // shown. The mask keeps the three colour bytes.
    form.color = Splash_Settings.color & 0xFFFFFF;
    form.scale = Splash_Settings.scale;
    form.closeButton = Splash_Settings.closeButton;
    form.stopKey = Splash_Settings.stopKey;
    form.stopMouse = Splash_Settings.stopMouse;
    // Splash_Close has just set this on an existing form; left true, the new splash would end
    // before its first drawing.
    form.done = false;
}

// Shows the prepared form on its host: the game window, or a window of its own placed by
// the settings; `naturalW` x `naturalH` is the size of the picture or video (0: none).
void Form_Show(int naturalW, int naturalH, int32_t delayMs, std::unique_ptr<platform::Movie> movie,
               const std::string& webAddress = "")
{
    TSplashForm& form = Splash_Form();
    if (!platform::Display_Available()) {
        // Nothing can be shown, so there is nothing to wait for.
        form.done = true;
        return;
    }
    auto s = std::make_unique<RSplashSession>();
    s->movie = std::move(movie);
    s->embedded = Splash_Settings.inGameWindow;
    if (s->embedded) {
        platform::Window* game = Window_GetForm();
        if (!game || !GR_D3D_Device) {
            form.done = true;
            return;
        }
        GR_D3D_Get_Size(s->width, s->height);
        // Must be read before the next line replaces it, as Session_End restores the window's
        // colour from here.
        Splash_SavedColor = Window_GetColor();
        Window_SetColor(form.color);
        Splash_Embedded = true;
        // The session has to be in g_session before listening starts, because the listeners ignore
        // events while it is empty.
        g_session = std::move(s);
        Session_Listen(*g_session, game->Id());
    } else {
        s->window = platform::Window::Create(Splash_Settings.caption, false);
        if (!s->window) {
            form.done = true;
            return;
        }
        platform::Window& window = *s->window;
        window.SetStayOnTop(Splash_Settings.stayOnTop);
        if (Splash_Settings.fullScreen) {
            window.SetBordered(false);
            s->width = platform::Display_GetWidth();
            s->height = platform::Display_GetHeight();
            window.SetBounds(0, 0, s->width, s->height);
        } else {
            window.SetBordered(Splash_Settings.border);
            // The position the window was created at serves for each axis whose setting is
            // negative.
            int x = 0, y = 0;
            window.GetPosition(x, y);
            s->width = std::max(1, Splash_Settings.width);
            s->height = std::max(1, Splash_Settings.height);
            // The window shrinks or grows to the scaled picture: 400 x 200 in a set size of 300 x
            // 300 with scale 0 gives 300 x 150. Text and web pages pass a natural size of 0 and
            // keep the set size.
            if (Splash_Settings.adapt && naturalW > 0 && naturalH > 0) {
                const RFormRect area = Splash_AreaRect(naturalW, naturalH, s->width, s->height, form.scale);
                s->width = std::max(1, area.w);
                s->height = std::max(1, area.h);
            }
            window.SetSize(s->width, s->height);
            window.SetPosition(Splash_Settings.left >= 0 ? Splash_Settings.left : x,
                               Splash_Settings.top >= 0 ? Splash_Settings.top : y);
        }
        s->modal = Splash_Settings.interrupt;
        // Above the game window; while the game waits for it, it keeps the keyboard too.
        window.TieToOwner(s->modal);
        window.Show();
        const uint32_t id = window.Id();
        g_session = std::move(s);
        Session_Listen(*g_session, id);
    }
    platform::Cursor_SetShape(Splash_Settings.cursor ? 0 : -1);
    if (form.kind == TSplashKind::Web) {
        g_session->page = platform::WebPage::Open(webAddress, g_session->width, g_session->height);
        if (!g_session->page) {
            // Ending the session first takes away the listeners and any window of the splash
            // before the message comes up.
            Session_End();
            Web_Failed();
            return;
        }
    }
    // A delay of 0 or less sets no closing time. The cast comes before the product, as 3000000 ms
    // already exceeds 32 bits in microseconds.
    if (delayMs > 0)
        g_session->closeAtUs = Now() + int64_t(delayMs) * 1000;
    if (form.kind == TSplashKind::Video && !g_session->movie) {
        // A file that holds no video that decodes ends as a video does.
        g_session->closeAtUs = Now() + kVideoEndWatchUs;
    } else if (g_session->movie) {
        // The clock starts before the sound is prepared, so the time that takes counts as elapsed
        // and the pictures catch up with it.
        g_session->startUs = Now();
        Sound_Start(*g_session);
        if (!Video_Fetch(*g_session))
            g_session->closeAtUs = Now() + kVideoEndWatchUs;
    }
    // An embedded or modal show returns only when it is over; any other returns while the splash
    // is still up.
    if (g_session->embedded || g_session->modal)
        Session_Wait();
    else
        Session_Serve();
}

bool File_Read(const std::string& fileName, std::string& data)
{
    return platform::File_ReadText(fileName, data);
}

}  // namespace

bool Splash_VideoFetch(platform::Movie& movie, RSplashVideo& video)
{
    // havePending keeps the result, so later calls know whether a picture is left without asking
    // the movie again.
    video.havePending = movie.Advance(video.pendingUs, video.pendingEndUs);
    return video.havePending;
}

// Moves the video on to the elapsed time and returns true only when the pictures have run out.
// With pictures due at 0, 40 and 80 ms, each ending as the next begins, and 90 ms elapsed, the
// first two are only decoded, the third is taken, and the one after it stays pending.
bool Splash_VideoCatchUp(platform::Movie& movie, RSplashVideo& video, int64_t elapsedUs, int64_t workUs,
                         platform::Image& picture, bool& shown)
{
    shown = false;
    const int64_t stopUs = Now() + workUs;
    while (video.havePending && elapsedUs >= video.pendingUs) {
        // A picture whose showing has already ended is never seen: only decoded, as the
        // pictures after it may be drawn over it.
        if (elapsedUs < video.pendingEndUs && movie.TakePicture(picture))
            shown = true;
        if (!Splash_VideoFetch(movie, video))
            return true;
        // Bounds the work of one call so that events get their turn. The next picture is already
        // pending, so the following call goes on from there; at least one due picture is handled
        // per call.
        if (platform::Quit_Requested() || Now() >= stopUs)
            break;
    }
    return false;
}

// A scale above 0 is used as it is, and the result may then be larger than the panel, with a
// negative x or y. Otherwise the largest scale that fits both sides is taken: 640 x 480 in 800 x
// 800 gives 1.25, so 800 x 600 at 0, 100.
RFormRect Splash_AreaRect(int w, int h, int panelWidth, int panelHeight, double scale)
{
    if (w <= 0 || h <= 0)
        return {0, 0, 0, 0};
    const double s = scale > 0 ? scale : std::min(double(panelWidth) / w, double(panelHeight) / h);
    const int dw = Real_RoundToInt32(w * s), dh = Real_RoundToInt32(h * s);
    return {(panelWidth - dw) / 2, (panelHeight - dh) / 2, dw, dh};
}

platform::Image TSplashForm::Compose(int width, int height)
{
    platform::Image image = Paint_NewImage(std::max(1, width), std::max(1, height), color);
    switch (kind) {
    case TSplashKind::Image:
    case TSplashKind::Video:
        if (hasPicture) {
            const RFormRect area = Splash_AreaRect(picture.width, picture.height, width, height, scale);
            // A picture already of the right size is copied without going through the stretching.
            if (area.w == picture.width && area.h == picture.height)
                Paint_Draw(image, area.x, area.y, picture);
            else
                Paint_Stretch(image, area, picture);
        }
        break;
    case TSplashKind::Text: view.Draw(image, {0, 0, width, height}, 0, kTextBackground); break;
    case TSplashKind::Web:
        // The page fills the panel; a picture of another size is one taken before a resize.
        if (hasPicture) {
            if (picture.width == width && picture.height == height)
                Paint_Draw(image, 0, 0, picture);
            else
                Paint_Stretch(image, {0, 0, width, height}, picture);
        }
        break;
    default: break;
    }
    // Drawn last, so that it lies over the content. Its place depends on the width, so MouseDown
    // must be given the same width to find it.
    if (closeButton) {
        const RFormRect b = CloseButtonRect(width);
        Paint_Fill(image, b, 0xC0C0C0);
        Paint_Fill(image, {b.x, b.y + b.h - 1, b.w, 1}, 0x404040);
        Paint_Fill(image, {b.x + b.w - 1, b.y, 1, b.h}, 0x404040);
        Line(image, b.x + 6, b.y + 6, b.x + b.w - 8, b.y + b.h - 8, 0);
        Line(image, b.x + b.w - 8, b.y + 6, b.x + 6, b.y + b.h - 8, 0);
    }
    return image;
}

void TSplashForm::KeyDown(int32_t vk)
{
    if (vk == platform::kVkEscape && stopKey)
        done = true;
}

void TSplashForm::MouseDown(int x, int y, int width)
{
    // With stopMouse a click anywhere closes the splash, otherwise only one on a visible close
    // button.
    if ((closeButton && CloseButtonRect(width).Contains(x, y)) || stopMouse)
        done = true;
}

TSplashForm& Splash_Form()
{
    // Made on first use. A reference to the form holds until Splash_ResetAll drops it.
    if (!g_splashForm)
        g_splashForm = std::make_unique<TSplashForm>();
    return *g_splashForm;
}

bool Splash_ShowVideo(const std::string& fileName, bool loop)
{
    // Checked before Form_Prepare, so a refused name leaves a splash that is already showing
    // untouched.
    if (fileName.size() >= kVideoNameLimit || !platform::File_Exists(fileName))
        return false;
    Form_Prepare(TSplashKind::Video);
    Splash_Loop = loop;
    std::unique_ptr<platform::Movie> movie;
    if (platform::Display_Available())
        movie = platform::Movie::OpenFile(fileName);
    // The size is read before the call below, since its arguments may be evaluated in any order
    // and one of them moves the movie away. A file that does not open as a video gives 0 x 0, and
    // the function still returns true.
    const int w = movie ? movie->Width() : 0, h = movie ? movie->Height() : 0;
    Form_Show(w, h, 0, std::move(movie));
    return true;
}

bool Splash_ShowImage(const std::string& fileName, int32_t delayMs)
{
    if (!platform::File_Exists(fileName))
        return false;
    Form_Prepare(TSplashKind::Image);
    TSplashForm& form = Splash_Form();
    platform::Image picture;
    // A file that exists but does not load is found out only after Form_Prepare, so an earlier
    // splash beside the game has ended by then.
    if (!platform::Image_LoadFile(fileName, picture))
        return false;
    form.picture = std::move(picture);
    form.hasPicture = true;
    Form_Show(form.picture.width, form.picture.height, delayMs, nullptr);
    return true;
}

bool Splash_ShowText(const std::string& fileName, int32_t delayMs)
{
    std::string data;
    // The file is read before Form_Prepare, so an unreadable one leaves the current splash alone.
    if (!platform::File_Exists(fileName) || !File_Read(fileName, data))
        return false;
    Form_Prepare(TSplashKind::Text);
    Splash_Form().view.SetDocument(Rtf_Read(data));
    Form_Show(0, 0, delayMs, nullptr);
    return true;
}

bool Splash_ShowWeb(const std::string& address, int32_t delayMs)
{
    Form_Prepare(TSplashKind::Web);
    // A missing web engine is reported to the user by message and not by the return value, which
    // is true either way.
    if (!platform::Web_Available())
        Web_Failed();
    else
        Form_Show(0, 0, delayMs, nullptr, platform::Web_AddressFor(address));
    return true;
}

bool Splash_IsEmbeddedShown() { return Splash_Embedded; }

void Splash_HandleKey(int32_t key)
{
    if (!Splash_Embedded)
        return;
    // Key 0 closes without conditions, Escape only when the stop key is enabled.
    if (key == 0 || (key == platform::kVkEscape && Splash_Form().stopKey))
        Splash_Form().done = true;
}

void Splash_Close()
{
    // The pointer is tested directly, as Splash_Form() would create a form just to close it.
    if (g_splashForm)
        g_splashForm->done = true;
    // A waiting show ends its own session when its loop sees the form done.
    if (g_session && !g_session->embedded && !g_session->modal)
        Session_End();
}

bool Splash_IsWindowShown() { return g_session && !g_session->embedded && !g_session->modal; }

void Splash_ResetAll()
{
    Splash_Close();
    // Splash_Close leaves an embedded or modal session to its loop. This ends that one too, before
    // the form goes, and the loop then stops because g_session is empty.
    Session_End();
    g_splashForm.reset();
    g_splash = RSplashState();
}
