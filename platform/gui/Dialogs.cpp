// The dialogs and pop-up menus on GTK3, in the desktop toolkit's module.
#include "platform/Dialogs.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdlib>

#include "platform/Clock.h"
#include "platform/SystemFonts.h"
#include "platform/Window.h"
#include "platform/gui/GtkDialog.h"

namespace platform {

// Shows GTK's colour chooser, file choosers and a pop-up menu as blocking calls while the rest of
// the program keeps running. Each of these calls starts the toolkit if needed, builds its widget
// and waits in Gui_RunUntil, which serves GTK's events and the program's own in turn until a
// signal handler sets a `done` flag. The handlers write into a small record on the waiting
// function's stack, whose defaults are the cancelled answer, so a wait cut short by the program's
// end reads as a cancel. A dialog is destroyed after its answer has been read from it.
std::function<bool()>& Gui_OpenHook();

namespace {

// The first Gui_Start leaves Untried for good: a failed start is remembered and not tried again.
enum class EGui { Untried, Started, Unavailable };
EGui g_gui = EGui::Untried;

// Kept by the program, which the tests set it through.
std::function<bool()>& OpenHook() { return Gui_OpenHook(); }

// Serves the toolkit and the rest of the program until `done`, asking `watch` (when set)
// until it has seen what is open.
void Gui_RunUntil(const bool& done, const std::function<bool()>& watch)
{
    // With no watch to ask, the dialog counts as already seen.
    bool watched = !watch;
    // `done` refers to the caller's record and changes inside the event calls below, so it is
    // tested again before the watch and before the sleep.
    while (!done && !App_Ending()) {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        Events_Pump();
        if (!watched && !done)
            watched = watch();
        // An answer returns without this delay; otherwise the 5 ms pause keeps the loop from
        // spinning.
        if (!done)
            Clock_SleepMicroseconds(5000);
    }
}

// The response stays at cancel unless OnResponse runs.
struct RDialogRun {
    bool done = false;
    int response = GTK_RESPONSE_CANCEL;
};

void OnResponse(GtkDialog*, gint response, gpointer data)
{
    auto* run = static_cast<RDialogRun*>(data);
    run->response = response;
    run->done = true;
}

// A dialog closed from its frame or with Escape answers "deleted" and would then be
// destroyed by the toolkit; it is kept, so that its owner reads it and destroys it once.
gboolean KeepOnDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

// Serves the events left by the destruction too, so that the window does not linger until the next
// pump.
void Dialog_Close(GtkWidget* dialog)
{
    gtk_widget_destroy(dialog);
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

// The filter is a list of name and pattern parts split by bars, with semicolons between patterns:
// "Text|*.txt; *.log|All|*.*" gives four parts and so two filters, Text with *.txt and *.log, and
// All with *.
void File_AddFilters(GtkWidget* chooser, const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // Parts are taken in pairs and a last name without patterns is dropped. An empty filter splits
    // into one empty part, so nothing is added.
    for (size_t k = 0; k + 1 < parts.size(); k += 2) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, parts[k].c_str());
        size_t p = 0;
        const std::string& patterns = parts[k + 1];
        while (p <= patterns.size()) {
            const size_t semi = patterns.find(';', p);
            std::string pattern = patterns.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
            while (!pattern.empty() && pattern.front() == ' ')
                pattern.erase(0, 1);
            // GTK matches the whole file name, so *.* would hide names without a dot; it is
            // widened to a plain star.
            if (!pattern.empty())
                gtk_file_filter_add_pattern(f, pattern == "*.*" ? "*" : pattern.c_str());
            if (semi == std::string::npos)
                break;
            p = semi + 1;
        }
        // The chooser takes over the new filter's floating reference, so it is not released here.
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), f);
    }
}

// `chosen` is written only when the result is true; on a cancel the caller's value stays as it
// was.
bool File_Choose(GtkFileChooserAction action, const char* title, const char* accept, const std::string& filter,
                 const std::string& fileName, const std::string& folder, std::string& chosen)
{
    if (!Gui_Start())
        return false;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    File_AddFilters(dialog, filter);
    if (!folder.empty())
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    // A name to save under need not exist yet, so it is put in as text; the other actions select
    // an existing file by its path.
    if (!fileName.empty() && action == GTK_FILE_CHOOSER_ACTION_SAVE)
        gtk_file_chooser_set_current_name(chooser, fileName.c_str());
    else if (!fileName.empty())
        gtk_file_chooser_set_filename(chooser, fileName.c_str());
    bool ok = false;
    if (Dialog_Run(dialog, OpenHook()) == GTK_RESPONSE_ACCEPT) {
        // Null when the choice has no local path, which then counts as cancelled. The string is
        // ours to free.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = name;
            g_free(name);
            ok = true;
        }
    }
    Dialog_Close(dialog);
    return ok;
}

struct RMenuRun {
    bool done = false;
    int chosen = -1;
};

// Reads back the index Menu_Popup stored on the item. Ending the wait is left to OnDeactivate,
// which also covers a menu closed without a choice.
void OnItem(GtkMenuItem* item, gpointer data)
{
    auto* run = static_cast<RMenuRun*>(data);
    run->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "bv-index"));
}

void OnDeactivate(GtkMenuShell*, gpointer data) { static_cast<RMenuRun*>(data)->done = true; }

}  // namespace

void Dialog_TieToOwner(GtkWidget* dialog)
{
    // The owner is a window of another toolkit (the game window) or of this one (the
    // debugger's): either way a window of the X server, known by its number.
#ifdef GDK_WINDOWING_X11
    const uint64_t owner = Window_GetOwner();
    GdkDisplay* display = gtk_widget_get_display(dialog);
    // Without an owner, or on a display that is not X11, the dialog stays an ordinary window and
    // is not made modal.
    if (!owner || !GDK_IS_X11_DISPLAY(display))
        return;
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, static_cast<::Window>(owner));
    if (!foreign)
        return;
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Realizing creates the dialog's GDK window, which is null before. The tie is made at that
    // level because the owner is known only by its number, not as a GtkWindow.
    gtk_widget_realize(dialog);
    gdk_window_set_transient_for(gtk_widget_get_window(dialog), foreign);
    g_object_unref(foreign);
#else
    (void)dialog;
#endif
}

int Dialog_Run(GtkWidget* dialog, const std::function<bool()>& watch)
{
    // OnResponse keeps the address of this record, which dies with the call, so the caller should
    // read the dialog and destroy it, not let it be answered again.
    RDialogRun run;
    Dialog_TieToOwner(dialog);
    g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &run);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(KeepOnDelete), nullptr);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    Gui_RunUntil(run.done, watch);
    return run.response;
}

bool Gui_Start()
{
    if (g_gui == EGui::Untried) {
        // The toolkit's text layer holds fontconfig's caches to the end of the process.
        Font_ShareFontconfig();
        const bool display = Display_Available() && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
        // gtk_init_check reports a failure, where gtk_init would end the process.
        g_gui = display && gtk_init_check(nullptr, nullptr) ? EGui::Started : EGui::Unavailable;
    }
    return g_gui == EGui::Started;
}


bool Gui_Started() { return g_gui == EGui::Started; }

void Gui_Pump()
{
    if (g_gui != EGui::Started)
        return;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

// Colours are packed with red in the low byte, then green, then blue: 0x0080FF is red 255, green
// 128, blue 0. Bits above the low 24 are ignored on the way in and zero on the way out.
bool Dialog_ChooseColor(int32_t initial, int32_t& chosen)
{
    if (!Gui_Start())
        return false;
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Color", nullptr);
    GdkRGBA rgba{(initial & 255) / 255.0, ((initial >> 8) & 255) / 255.0, ((initial >> 16) & 255) / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
    bool ok = false;
    if (Dialog_Run(dialog, OpenHook()) == GTK_RESPONSE_OK) {
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
        // Adding a half rounds to the nearest step, so 128 / 255.0 comes back as 128 even if the
        // product falls just short of it.
        auto byte = [](double v) { return int32_t(v * 255 + 0.5) & 255; };
        chosen = byte(rgba.red) | (byte(rgba.green) << 8) | (byte(rgba.blue) << 16);
        ok = true;
    }
    Dialog_Close(dialog);
    return ok;
}

bool Dialog_OpenFile(const std::string& filter, const std::string& fileName, const std::string& folder,
                     std::string& chosen)
{
    return File_Choose(GTK_FILE_CHOOSER_ACTION_OPEN, "Open", "_Open", filter, fileName, folder, chosen);
}

bool Dialog_SaveFile(const std::string& filter, const std::string& fileName, const std::string& folder,
                     std::string& chosen)
{
    return File_Choose(GTK_FILE_CHOOSER_ACTION_SAVE, "Save As", "_Save", filter, fileName, folder, chosen);
}

bool Dialog_ChooseFolder(const std::string& title, const std::string& start, std::string& chosen)
{
    return File_Choose(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title.empty() ? "Select Folder" : title.c_str(),
                       "_Select", "", "", start, chosen);
}

// Gives the position of the chosen entry in `items`, or -1 when nothing was chosen. A "-" entry is
// a separator and still takes up a position: in {"Cut", "-", "Paste"}, Paste is 2.
int Menu_Popup(int x, int y, const std::vector<std::string>& items)
{
    if (items.empty() || !Gui_Start())
        return -1;
    // The menu needs a window to be placed by: a tiny one of our own where the pointer is.
    GtkWidget* anchor = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_default_size(GTK_WINDOW(anchor), 1, 1);
    gtk_window_move(GTK_WINDOW(anchor), x, y);
    gtk_widget_show(anchor);
    GtkWidget* menu = gtk_menu_new();
    RMenuRun run;
    for (size_t k = 0; k < items.size(); ++k) {
        GtkWidget* item = items[k] == "-" ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(items[k].c_str());
        g_object_set_data(G_OBJECT(item), "bv-index", GINT_TO_POINTER(int(k)));
        if (items[k] != "-")
            g_signal_connect(item, "activate", G_CALLBACK(OnItem), &run);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    g_signal_connect(menu, "deactivate", G_CALLBACK(OnDeactivate), &run);
    // Lets the anchor window get on screen before the menu is placed against it.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    gtk_menu_popup_at_widget(GTK_MENU(menu), anchor, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    Gui_RunUntil(run.done, OpenHook());
    // The item's own signal comes after the menu has closed.
    for (int turn = 0; turn < 3; ++turn)
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
    // The menu goes while `run` still exists, since its handlers point there.
    gtk_widget_destroy(menu);
    gtk_widget_destroy(anchor);
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    return run.chosen;
}

}  // namespace platform
