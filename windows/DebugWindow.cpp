#include "windows/DebugWindow.h"

#include <gtk/gtk.h>

#include <map>
#include <string>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Print.h"
#include "platform/Window.h"

namespace {

// A caption's "&" mnemonic in the toolkit's form.
std::string Mnemonic(const char* caption)
{
    std::string out;
    for (const char* p = caption; *p; ++p) {
        if (*p == '&')
            out += '_';
        else if (*p == '_')
            out += "__";
        else
            out += *p;
    }
    return out;
}

std::string Plain(const char* caption)
{
    std::string out;
    for (const char* p = caption; *p; ++p)
        if (*p != '&')
            out += *p;
    return out;
}

std::function<bool()> g_queryHook;
GtkWidget* g_queryDialog = nullptr;
GtkWidget* g_queryEntry = nullptr;

// The toolkit and the runner's own events both served until `done`.
void Modal_RunUntil(const bool& done)
{
    bool watched = !g_queryHook;
    while (!done && !platform::App_Ending()) {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        platform::Events_Pump();
        if (!watched && !done)
            watched = g_queryHook();
        if (!done)
            platform::Clock_SleepMicroseconds(5000);
    }
}

struct RInfoWindow {
    GtkWidget* window = nullptr;
    GtkTextView* view = nullptr;
};

class TDebugGtkView final : public IDebugView {
public:
    bool Build();
    void Destroy();

    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) override;
    bool OpenDialog(std::string& path) override
    {
        return platform::Dialog_OpenFile(TDebugForm::kFileFilter, "", "", path);
    }
    bool SaveDialog(std::string& path) override;
    void ShowMessage(const std::string& text) override;
    bool Print(const std::string& title, const std::string& text) override
    {
        return platform::Print_TextWithDialog(title, text);
    }
    void ActionsChanged() override;
    void WatchesChanged() override;
    void PanelsChanged() override;
    void InfoChanged(TDebugInfoForm& form) override;
    void MessageAdded(TDebugInfoForm& form, const std::string& line) override;

    GtkWidget* window = nullptr;
    GtkListStore* store = nullptr;
    GtkWidget* grid = nullptr;
    GtkWidget* panels[3] = {};
    std::map<EDebugAction, std::vector<GtkWidget*>> widgets;
    std::map<const TDebugInfoForm*, RInfoWindow> infos;
    int timer = 0;
    int pump = 0;

private:
    RInfoWindow& InfoWindow(TDebugInfoForm& form);
    void SetInfoText(RInfoWindow& w, const std::string& text);
};

TDebugGtkView* g_view = nullptr;

void OnAction(GtkWidget*, gpointer data)
{
    if (DebugForm)
        DebugForm->Execute(EDebugAction(GPOINTER_TO_INT(data)));
}

void OnSelection(GtkTreeSelection* selection, gpointer)
{
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!DebugForm || !gtk_tree_selection_get_selected(selection, &model, &iter))
        return;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    DebugForm->selected = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
}

void OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer)
{
    if (!DebugForm)
        return;
    DebugForm->selected = gtk_tree_path_get_indices(path)[0];
    DebugForm->Execute(EDebugAction::WatchChange);
}

gboolean OnDelete(GtkWidget* widget, GdkEvent*, gpointer)
{
    gtk_widget_hide(widget);
    if (DebugForm)
        DebugForm->FormClose();
    return TRUE;
}

gboolean OnInfoDelete(GtkWidget* widget, GdkEvent*, gpointer data)
{
    gtk_widget_hide(widget);
    static_cast<TDebugInfoForm*>(data)->visible = false;
    return TRUE;
}

void OnInfoSave(GtkWidget*, gpointer data)
{
    if (DebugForm)
        DebugForm->SaveInfo(*static_cast<TDebugInfoForm*>(data));
}

void OnInfoPrint(GtkWidget*, gpointer data)
{
    if (DebugForm)
        DebugForm->PrintInfo(*static_cast<TDebugInfoForm*>(data));
}

GtkWidget* ToolButton(const char* label, const char* icon, const char* hint)
{
    GtkToolItem* item = gtk_tool_button_new(nullptr, label);
    gtk_tool_button_set_icon_name(GTK_TOOL_BUTTON(item), icon);
    gtk_tool_item_set_homogeneous(item, FALSE);
    if (hint && *hint)
        gtk_widget_set_tooltip_text(GTK_WIDGET(item), hint);
    return GTK_WIDGET(item);
}

const char* ActionIcon(EDebugAction action)
{
    switch (action) {
    case EDebugAction::Run: return "media-playback-start";
    case EDebugAction::Pause: return "media-playback-pause";
    case EDebugAction::Step: return "media-skip-forward";
    case EDebugAction::Restart: return "view-refresh";
    case EDebugAction::Stop: return "process-stop";
    case EDebugAction::WatchAdd: return "list-add";
    case EDebugAction::WatchChange: return "document-properties";
    case EDebugAction::WatchDelete: return "list-remove";
    case EDebugAction::WatchClear: return "edit-clear";
    default: return "";
    }
}

bool TDebugGtkView::Build()
{
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), TDebugForm::kCaption);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    GdkGeometry geometry{};
    geometry.min_width = 276;
    geometry.min_height = 400;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_default_size(GTK_WINDOW(window), 380, 440);
    gtk_window_move(GTK_WINDOW(window), 10, 10);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), nullptr);

    GtkAccelGroup* accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), accel);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);

    GtkWidget* bar = gtk_menu_bar_new();
    for (const RDebugMenu& m : Debug_Menus()) {
        GtkWidget* top = gtk_menu_item_new_with_mnemonic(Mnemonic(m.caption).c_str());
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(menu), accel);
        for (EDebugAction a : m.items) {
            if (a == EDebugAction::Count) {
                gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
                continue;
            }
            const RDebugActionInfo& info = kDebugActions[size_t(a)];
            GtkWidget* item = gtk_menu_item_new_with_mnemonic(Mnemonic(info.caption).c_str());
            if (*info.hint)
                gtk_widget_set_tooltip_text(item, info.hint);
            if (info.shortcut.key) {
                const int key = info.shortcut.key;
                guint keyval = key == 46 ? GDK_KEY_Delete : key == 115 ? GDK_KEY_F4 : gdk_unicode_to_keyval(guint32(key + 32));
                GdkModifierType mods = GdkModifierType((info.shortcut.control ? GDK_CONTROL_MASK : 0) |
                                                       (info.shortcut.alt ? GDK_MOD1_MASK : 0));
                gtk_widget_add_accelerator(item, "activate", accel, keyval, mods, GTK_ACCEL_VISIBLE);
            }
            g_signal_connect(item, "activate", G_CALLBACK(OnAction), GINT_TO_POINTER(int(a)));
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
            widgets[a].push_back(item);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    }
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);

    GtkWidget* tools = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(tools), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_icon_size(GTK_TOOLBAR(tools), GTK_ICON_SIZE_SMALL_TOOLBAR);
    for (EDebugAction a : Debug_ToolBar()) {
        if (a == EDebugAction::Count) {
            gtk_toolbar_insert(GTK_TOOLBAR(tools), gtk_separator_tool_item_new(), -1);
            continue;
        }
        const RDebugActionInfo& info = kDebugActions[size_t(a)];
        GtkWidget* button = ToolButton(Plain(info.caption).c_str(), ActionIcon(a),
                                       a == EDebugAction::Stop ? kDebugStopButtonHint : info.hint);
        g_signal_connect(button, "clicked", G_CALLBACK(OnAction), GINT_TO_POINTER(int(a)));
        gtk_toolbar_insert(GTK_TOOLBAR(tools), GTK_TOOL_ITEM(button), -1);
        widgets[a].push_back(button);
    }
    gtk_box_pack_start(GTK_BOX(box), tools, FALSE, FALSE, 0);

    store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    grid = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_grid_lines(GTK_TREE_VIEW(grid), GTK_TREE_VIEW_GRID_LINES_BOTH);
    const char* titles[2] = {"Expression", "Value"};
    for (int c = 0; c < 2; ++c) {
        GtkTreeViewColumn* column =
            gtk_tree_view_column_new_with_attributes(titles[c], gtk_cell_renderer_text_new(), "text", c, nullptr);
        gtk_tree_view_column_set_resizable(column, TRUE);
        if (c == 0) {
            gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
            gtk_tree_view_column_set_fixed_width(column, 130);
        } else {
            gtk_tree_view_column_set_expand(column, TRUE);
        }
        gtk_tree_view_append_column(GTK_TREE_VIEW(grid), column);
    }
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(grid)), "changed", G_CALLBACK(OnSelection), nullptr);
    g_signal_connect(grid, "row-activated", G_CALLBACK(OnRowActivated), nullptr);
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scroll), grid);
    gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);

    GtkWidget* status = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    const int widths[3] = {60, 60, 200};
    for (int k = 0; k < 3; ++k) {
        GtkWidget* frame = gtk_frame_new(nullptr);
        panels[k] = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(panels[k]), 0);
        gtk_label_set_ellipsize(GTK_LABEL(panels[k]), PANGO_ELLIPSIZE_END);
        gtk_widget_set_size_request(frame, k < 2 ? widths[k] : 80, -1);
        gtk_container_add(GTK_CONTAINER(frame), panels[k]);
        gtk_box_pack_start(GTK_BOX(status), frame, k == 2, TRUE, 0);
    }
    gtk_box_pack_start(GTK_BOX(box), status, FALSE, FALSE, 0);
    return true;
}

void TDebugGtkView::Destroy()
{
    platform::Timer_Destroy(timer);
    platform::Timer_Destroy(pump);
    for (auto& [form, w] : infos)
        gtk_widget_destroy(w.window);
    infos.clear();
    if (window)
        gtk_widget_destroy(window);
    window = nullptr;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

struct RQueryRun {
    bool done = false;
    int response = GTK_RESPONSE_CANCEL;
};

void OnQueryResponse(GtkDialog*, gint response, gpointer data)
{
    auto* run = static_cast<RQueryRun*>(data);
    run->response = response;
    run->done = true;
}

// Shows the dialog above the game and serves the loop until it is answered; its answer.
int Dialog_Run(GtkWidget* dialog)
{
    RQueryRun run;
    g_signal_connect(dialog, "response", G_CALLBACK(OnQueryResponse), &run);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show_all(dialog);
    Modal_RunUntil(run.done);
    return run.response;
}

bool TDebugGtkView::InputQuery(const std::string& caption, const std::string& prompt, std::string& text)
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons(caption.c_str(), GTK_WINDOW(window), GTK_DIALOG_MODAL, "_OK",
                                                    GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    GtkWidget* label = gtk_label_new(prompt.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_max_length(GTK_ENTRY(entry), 255);
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_widget_set_size_request(entry, 280, -1);
    gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 4);
    gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 4);
    g_queryDialog = dialog;
    g_queryEntry = entry;
    const bool ok = Dialog_Run(dialog) == GTK_RESPONSE_OK;
    g_queryDialog = g_queryEntry = nullptr;
    if (ok)
        text = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dialog);
    return ok;
}

bool TDebugGtkView::SaveDialog(std::string& path)
{
    // The file chooser asks before it overwrites; a name without an extension gets ".txt".
    if (!platform::Dialog_SaveFile(TDebugForm::kFileFilter, "", "", path))
        return false;
    const size_t slash = path.find_last_of('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        path += ".txt";
    if (!platform::File_Exists(path))
        return true;
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                               GTK_BUTTONS_YES_NO, "%s already exists.\nDo you want to replace it?",
                                               path.c_str());
    const bool replace = Dialog_Run(dialog) == GTK_RESPONSE_YES;
    gtk_widget_destroy(dialog);
    return replace;
}

void TDebugGtkView::ShowMessage(const std::string& text)
{
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    (void)Dialog_Run(dialog);  // there is only the one answer
    gtk_widget_destroy(dialog);
}

void TDebugGtkView::ActionsChanged()
{
    if (!DebugForm)
        return;
    for (auto& [action, list] : widgets)
        for (GtkWidget* w : list)
            gtk_widget_set_sensitive(w, DebugForm->Enabled(action));
}

void TDebugGtkView::WatchesChanged()
{
    if (!DebugForm)
        return;
    GtkTreeModel* model = GTK_TREE_MODEL(store);
    const int rows = DebugForm->WatchCount() + 1;
    while (gtk_tree_model_iter_n_children(model, nullptr) > rows) {
        GtkTreeIter iter;
        gtk_tree_model_iter_nth_child(model, &iter, nullptr, gtk_tree_model_iter_n_children(model, nullptr) - 1);
        gtk_list_store_remove(store, &iter);
    }
    while (gtk_tree_model_iter_n_children(model, nullptr) < rows) {
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
    }
    GtkTreeIter iter;
    bool more = gtk_tree_model_get_iter_first(model, &iter);
    for (int row = 0; more; ++row, more = gtk_tree_model_iter_next(model, &iter)) {
        const bool watch = row < DebugForm->WatchCount();
        const std::string expression = watch ? DebugForm->Watch(row).expression : "";
        const std::string value = watch ? DebugForm->Watch(row).value : "";
        gchar* oldExpression = nullptr;
        gchar* oldValue = nullptr;
        gtk_tree_model_get(model, &iter, 0, &oldExpression, 1, &oldValue, -1);
        if (!oldExpression || expression != oldExpression || !oldValue || value != oldValue)
            gtk_list_store_set(store, &iter, 0, expression.c_str(), 1, value.c_str(), -1);
        g_free(oldExpression);
        g_free(oldValue);
    }
}

void TDebugGtkView::PanelsChanged()
{
    if (!DebugForm)
        return;
    for (int k = 0; k < 3; ++k)
        gtk_label_set_text(GTK_LABEL(panels[k]), DebugForm->panels[size_t(k)].c_str());
}

RInfoWindow& TDebugGtkView::InfoWindow(TDebugInfoForm& form)
{
    RInfoWindow& w = infos[&form];
    if (w.window)
        return w;
    w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_keep_above(GTK_WINDOW(w.window), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(w.window), 360, 420);
    // Beside the debugger, each new one a little further down.
    const int placed = int(infos.size()) - 1;
    gtk_window_move(GTK_WINDOW(w.window), 300 + 24 * (placed % 10), 10 + 24 * (placed % 10));
    g_signal_connect(w.window, "delete-event", G_CALLBACK(OnInfoDelete), &form);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(w.window), box);
    GtkWidget* tools = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(tools), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_icon_size(GTK_TOOLBAR(tools), GTK_ICON_SIZE_SMALL_TOOLBAR);
    GtkWidget* save = ToolButton("Save", "document-save", "Save the information");
    GtkWidget* print = ToolButton("Print", "document-print", "Print the information");
    g_signal_connect(save, "clicked", G_CALLBACK(OnInfoSave), &form);
    g_signal_connect(print, "clicked", G_CALLBACK(OnInfoPrint), &form);
    gtk_toolbar_insert(GTK_TOOLBAR(tools), GTK_TOOL_ITEM(save), -1);
    gtk_toolbar_insert(GTK_TOOLBAR(tools), GTK_TOOL_ITEM(print), -1);
    gtk_box_pack_start(GTK_BOX(box), tools, FALSE, FALSE, 0);
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
    w.view = GTK_TEXT_VIEW(gtk_text_view_new());
    gtk_text_view_set_editable(w.view, FALSE);
    gtk_text_view_set_monospace(w.view, TRUE);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "textview { font-family: \"Courier New\", monospace; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(w.view)), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    gtk_container_add(GTK_CONTAINER(scroll), GTK_WIDGET(w.view));
    gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    return w;
}

// The new text in place of the old, the view kept where it was.
void TDebugGtkView::SetInfoText(RInfoWindow& w, const std::string& text)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(w.view);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* old = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    const bool same = old && text == old;
    g_free(old);
    if (same)
        return;
    GtkAdjustment* adjust = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(w.view));
    const double at = gtk_adjustment_get_value(adjust);
    gtk_text_buffer_set_text(buffer, text.c_str(), -1);
    gtk_adjustment_set_value(adjust, at);
}

void TDebugGtkView::InfoChanged(TDebugInfoForm& form)
{
    RInfoWindow& w = InfoWindow(form);
    gtk_window_set_title(GTK_WINDOW(w.window), form.caption.c_str());
    SetInfoText(w, form.text);
    if (form.visible && !gtk_widget_get_visible(w.window))
        gtk_widget_show(w.window);
    else if (!form.visible && gtk_widget_get_visible(w.window))
        gtk_widget_hide(w.window);
}

void TDebugGtkView::MessageAdded(TDebugInfoForm& form, const std::string& line)
{
    RInfoWindow& w = InfoWindow(form);
    gtk_window_set_title(GTK_WINDOW(w.window), form.caption.c_str());
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(w.view);
    GtkTextIter end, caret;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    // The view follows new lines unless the player is looking back in the window.
    const bool follow = !gtk_window_is_active(GTK_WINDOW(w.window)) && gtk_text_iter_equal(&caret, &end);
    gtk_text_buffer_insert(buffer, &end, (line + "\r\n").c_str(), -1);
    if (follow) {
        gtk_text_buffer_get_end_iter(buffer, &end);
        gtk_text_buffer_place_cursor(buffer, &end);
        gtk_text_view_scroll_mark_onscreen(w.view, gtk_text_buffer_get_insert(buffer));
    }
}

}  // namespace

bool DebugWindow_Open()
{
    DebugWindow_Close();
    if (!platform::Gui_Start())
        return false;
    g_view = new TDebugGtkView;
    g_view->Build();
    TDebugForm& form = Debug_Create(g_view);
    g_view->ActionsChanged();
    g_view->WatchesChanged();
    form.Update();
    gtk_widget_show_all(g_view->window);
    gtk_window_move(GTK_WINDOW(g_view->window), 10, 10);
    gtk_window_resize(GTK_WINDOW(g_view->window), 380, 440);
    // The buttons and the mouse panel follow the game every 50 ms; the toolkit is served
    // also while the game is paused and the runner only waits for events.
    g_view->timer = platform::Timer_Create(50, true, [] {
        if (DebugForm)
            DebugForm->Timer();
    });
    g_view->pump = platform::Timer_Create(10, true, [] { platform::Gui_Pump(); });
    platform::Gui_Pump();
    return true;
}

void DebugWindow_Close()
{
    if (!g_view)
        return;
    Debug_Destroy();
    g_view->Destroy();
    delete g_view;
    g_view = nullptr;
}

bool DebugWindow_Shown() { return g_view && g_view->window && gtk_widget_get_mapped(g_view->window); }

void DebugWindow_GetBounds(int& x, int& y, int& width, int& height)
{
    x = y = width = height = 0;
    if (!g_view || !g_view->window)
        return;
    GdkWindow* gdk = gtk_widget_get_window(g_view->window);
    if (!gdk)
        return;
    gdk_window_get_origin(gdk, &x, &y);
    width = gdk_window_get_width(gdk);
    height = gdk_window_get_height(gdk);
}

std::string DebugWindow_Cell(int row, int column)
{
    if (!g_view)
        return "";
    GtkTreeIter iter;
    if (!gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(g_view->store), &iter, nullptr, row))
        return "";
    gchar* text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(g_view->store), &iter, column, &text, -1);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

int DebugWindow_RowCount()
{
    return g_view ? gtk_tree_model_iter_n_children(GTK_TREE_MODEL(g_view->store), nullptr) : 0;
}

std::string DebugWindow_Panel(int index)
{
    return g_view && index >= 0 && index < 3 ? gtk_label_get_text(GTK_LABEL(g_view->panels[index])) : "";
}

bool DebugWindow_ActionSensitive(EDebugAction action)
{
    if (!g_view || g_view->widgets[action].empty())
        return false;
    return gtk_widget_get_sensitive(g_view->widgets[action].front());
}

std::string DebugWindow_InfoText(const TDebugInfoForm& form)
{
    if (!g_view || !g_view->infos.count(&form))
        return "";
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(g_view->infos[&form].view);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

bool DebugWindow_InfoShown(const TDebugInfoForm& form)
{
    return g_view && g_view->infos.count(&form) && gtk_widget_get_mapped(g_view->infos[&form].window);
}

void DebugWindow_SetQueryHook(std::function<bool()> hook) { g_queryHook = std::move(hook); }

bool DebugWindow_AnswerQuery(const std::string& text)
{
    if (!g_queryDialog)
        return false;
    gtk_entry_set_text(GTK_ENTRY(g_queryEntry), text.c_str());
    gtk_widget_activate(g_queryEntry);  // Enter: the dialog's default button
    return true;
}
