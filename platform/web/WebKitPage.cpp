// Pages on WebKitGTK. Each page lives in an offscreen window of the desktop toolkit; the
// engine draws it into snapshots, which become the pictures the program shows. One web
// context serves the run: ephemeral (nothing of a page is kept on disk) with the web
// processes in the engine's sandbox. Like the toolkit it is never torn down. This is the
// web module, loaded on the first page; it reaches the program's toolkit pump and clock
// through the calls it is given.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstring>

#include "platform/web/WebModule.h"

namespace platform {

namespace {

RWebHost g_host{};

void Gui_Pump() { g_host.guiPump(); }
int64_t Clock_Microseconds() { return g_host.microseconds(); }

// A page that changes is drawn again this often.
constexpr int64_t kRefreshUs = 250000;
constexpr int kPixelsPerNotch = 100;

WebKitWebContext* g_context = nullptr;

WebKitWebContext* Context()
{
    if (!g_context) {
        g_context = webkit_web_context_new_ephemeral();
        webkit_web_context_set_sandbox_enabled(g_context, TRUE);
        webkit_web_context_set_cache_model(g_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    }
    return g_context;
}

// What the engine's callbacks write; they may come after the page has gone, so each holds
// its own reference.
struct RPageState {
    bool alive = true;
    bool loaded = false;
    bool failed = false;
    bool pending = false;  // a snapshot is on its way
    bool fresh = false;    // `picture` is newer than the last one taken
    Image picture;
};
using RStateRef = std::shared_ptr<RPageState>;

gpointer State_Hold(const RStateRef& state) { return new RStateRef(state); }
RStateRef State_Take(gpointer data)
{
    auto* held = static_cast<RStateRef*>(data);
    RStateRef state = *held;
    delete held;
    return state;
}
void State_Release(gpointer data, GClosure*) { delete static_cast<RStateRef*>(data); }

bool Surface_ToImage(cairo_surface_t* surface, Image& out)
{
    int w = 0, h = 0;
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(surface);
        h = cairo_image_surface_get_height(surface);
    }
    if (w <= 0 || h <= 0)
        return false;
    // Drawn onto a surface of our own, so that any format the engine gives reads the same.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    const bool ok = cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        const unsigned char* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        out.width = w;
        out.height = h;
        out.hasAlpha = false;
        out.bgra.resize(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y) {
            // Native-endian ARGB is b, g, r, a in memory on this machine; over white, every
            // pixel is opaque.
            std::memcpy(&out.bgra[size_t(y) * size_t(w) * 4], data + size_t(y) * size_t(stride), size_t(w) * 4);
            for (int x = 0; x < w; ++x)
                out.bgra[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
        }
    }
    cairo_surface_destroy(target);
    return ok;
}

void OnSnapshot(GObject* source, GAsyncResult* result, gpointer data)
{
    const RStateRef state = State_Take(data);
    state->pending = false;
    GError* error = nullptr;
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!surface) {
        g_clear_error(&error);
        return;
    }
    if (state->alive && Surface_ToImage(surface, state->picture))
        state->fresh = true;
    cairo_surface_destroy(surface);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    // A page that fails to load finishes too, showing the engine's error page.
    if (event == WEBKIT_LOAD_FINISHED)
        (*static_cast<RStateRef*>(data))->loaded = true;
}

void OnProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    (*static_cast<RStateRef*>(data))->failed = true;
}

class WebKitPage final : public WebPage {
public:
    WebKitPage(const std::string& address, int width, int height)
        : m_state(std::make_shared<RPageState>()), m_cancel(g_cancellable_new())
    {
        m_window = gtk_offscreen_window_new();
        m_view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(Context()));
        g_signal_connect_data(m_view, "load-changed", G_CALLBACK(OnLoadChanged), State_Hold(m_state), State_Release,
                              GConnectFlags(0));
        g_signal_connect_data(m_view, "web-process-terminated", G_CALLBACK(OnProcessEnded), State_Hold(m_state),
                              State_Release, GConnectFlags(0));
        gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
        Resize(width, height);
        gtk_widget_show_all(m_window);
        webkit_web_view_load_uri(m_view, address.empty() ? "about:blank" : address.c_str());
    }

    ~WebKitPage() override
    {
        m_state->alive = false;
        g_cancellable_cancel(m_cancel);
        webkit_web_view_stop_loading(m_view);
        gtk_widget_destroy(m_window);
        g_object_unref(m_cancel);
        Gui_Pump();
    }

    void Resize(int width, int height) override
    {
        width = std::max(1, width);
        height = std::max(1, height);
        if (width == m_width && height == m_height)
            return;
        m_width = width;
        m_height = height;
        gtk_widget_set_size_request(GTK_WIDGET(m_view), width, height);
        gtk_window_resize(GTK_WINDOW(m_window), width, height);
        m_lastUs = -kRefreshUs;
    }

    bool TakePicture(Image& out) override
    {
        Gui_Pump();
        const int64_t now = Clock_Microseconds();
        if (m_state->loaded && !m_state->pending && now - m_lastUs >= kRefreshUs) {
            m_state->pending = true;
            m_lastUs = now;
            webkit_web_view_get_snapshot(m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, m_cancel,
                                         OnSnapshot, State_Hold(m_state));
        }
        if (!m_state->fresh)
            return false;
        m_state->fresh = false;
        std::swap(out, m_state->picture);
        return true;
    }

    bool Loaded() const override { return m_state->loaded; }
    bool Failed() const override { return m_state->failed; }

    void Scroll(int notches) override
    {
        const std::string code = "window.scrollBy(0, " + std::to_string(notches * kPixelsPerNotch) + ");";
        webkit_web_view_evaluate_javascript(m_view, code.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_lastUs = -kRefreshUs;
    }

    void Click(int x, int y) override
    {
        const std::string at = std::to_string(x) + ", " + std::to_string(y);
        const std::string code = "(function(){var e = document.elementFromPoint(" + at +
                                 "); if (e) e.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true,"
                                 " view: window, clientX: " + std::to_string(x) + ", clientY: " + std::to_string(y) +
                                 "}));})();";
        webkit_web_view_evaluate_javascript(m_view, code.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_lastUs = -kRefreshUs;
    }

private:
    RStateRef m_state;
    GCancellable* m_cancel;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    int m_width = 0, m_height = 0;
    int64_t m_lastUs = 0;
};

WebPage* Page_Open(const RWebHost& host, const std::string& address, int width, int height)
{
    g_host = host;
    return new WebKitPage(address, width, height);
}

const RWebCalls kCalls = {Page_Open};

}  // namespace

}  // namespace platform

BV_MODULE_ENTRY const void* bv_module_web(int version)
{
    return version == platform::kModuleVersion ? &platform::kCalls : nullptr;
}
