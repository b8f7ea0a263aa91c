// The debugger's windows on GTK3, in the desktop toolkit's module.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <map>

#include "platform/DebuggerWindow.h"
#include "platform/Window.h"
#include "platform/gui/GtkDialog.h"

namespace platform {

namespace {

// A caption's "&" mnemonic in the toolkit's form.
std::string Mnemonic(const std::string& caption)
{
    // A literal underscore has to be doubled because GTK reads a single one as the mnemonic mark:
    // "&Step_in" becomes "_Step__in", which shows as "Step_in" with S underlined.
    std::string out;
    for (const char c : caption) {
        if (c == '&')
            out += '_';
        else if (c == '_')
            out += "__";
        else
            out += c;
    }
    return out;
}

// For tool button labels, which are set without mnemonics: "&Run" gives "Run", and underscores
// stay as they are.
std::string Plain(const std::string& caption)
{
    std::string out;
    for (const char c : caption)
        if (c != '&')
            out += c;
    return out;
}

// The widget comes back with no container yet; inserting it into a toolbar hands it over. The
// toolbars here show icons only, so the label matters mainly where GTK lists the button in the
// overflow menu.
GtkWidget* ToolButton(const std::string& label, const std::string& icon, const std::string& hint)
{
    GtkToolItem* item = gtk_tool_button_new(nullptr, label.c_str());
    gtk_tool_button_set_icon_name(GTK_TOOL_BUTTON(item), icon.c_str());
    gtk_tool_item_set_homogeneous(item, FALSE);
    if (!hint.empty())
        gtk_widget_set_tooltip_text(GTK_WIDGET(item), hint.c_str());
    return GTK_WIDGET(item);
}

// Both pointers are null until TextWindow fills them. The view sits inside the window, so
// destroying the window disposes of both.
struct RTextWindow {
    GtkWidget* window = nullptr;
    GtkTextView* view = nullptr;
};

// What a signal of one window reaches: the events and, for a text window, its number.
struct RSignalTarget {
    DebuggerEvents* events = nullptr;
    // A command's id for OnCommand, a text window's number for the OnText handlers, and 0 where
    // the handler does not read it.
    int id = 0;
};

// Serves the menu items' "activate" and the tool buttons' "clicked" alike, since both signals pass
// just the widget and the data.
void OnCommand(GtkWidget*, gpointer data)
{
    auto* target = static_cast<RSignalTarget*>(data);
    target->events->Command(target->id);
}

void OnSelection(GtkTreeSelection* selection, gpointer data)
{
    // "changed" is also emitted when the selection becomes empty, for instance when SetRows
    // removes the selected row; nothing is reported then.
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter))
        return;
    // The list is flat, so the first index of the path is the row number. The index array belongs
    // to the path and must be read before the path is freed.
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    const int row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    static_cast<RSignalTarget*>(data)->events->RowSelected(row);
}

void OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data)
{
    static_cast<RSignalTarget*>(data)->events->RowActivated(gtk_tree_path_get_indices(path)[0]);
}

// Returning TRUE stops GTK's default handling, which would destroy the window. It is only hidden,
// so m_window stays valid and Show can bring it back.
gboolean OnDelete(GtkWidget* widget, GdkEvent*, gpointer data)
{
    gtk_widget_hide(widget);
    static_cast<RSignalTarget*>(data)->events->Closed();
    return TRUE;
}

gboolean OnTextDelete(GtkWidget* widget, GdkEvent*, gpointer data)
{
    // The window is hidden before the event goes out, so a listener that asks TextShown already
    // gets false. The text is kept, and SetText can show the window again.
    gtk_widget_hide(widget);
    auto* target = static_cast<RSignalTarget*>(data);
    target->events->TextClosed(target->id);
    return TRUE;
}

void OnTextSave(GtkWidget*, gpointer data)
{
    auto* target = static_cast<RSignalTarget*>(data);
    target->events->TextSave(target->id);
}

void OnTextPrint(GtkWidget*, gpointer data)
{
    auto* target = static_cast<RSignalTarget*>(data);
    target->events->TextPrint(target->id);
}

// Keeps the main window and the text windows, and passes their signals to the DebuggerEvents given
// at construction. That object is held by reference and has to outlive this one.
class TDebuggerGtk final : public DebuggerWindow {
public:
    TDebuggerGtk(const RDebuggerLayout& layout, DebuggerEvents& events) : m_events(events) { Build(layout); }
    ~TDebuggerGtk() override;

    void Show() override;
    void SetEnabled(int id, bool enabled) override
    {
        // A command's menu items and tool buttons change together. An id without widgets just gets
        // an empty list.
        for (GtkWidget* w : m_widgets[id])
            gtk_widget_set_sensitive(w, enabled);
    }
    void SetRows(const std::vector<std::pair<std::string, std::string>>& rows) override;
    void SetPanel(int index, const std::string& text) override
    {
        if (index >= 0 && index < 3)
            gtk_label_set_text(GTK_LABEL(m_panels[index]), text.c_str());
    }
    void SetText(int text, const std::string& caption, const std::string& whole, bool visible) override;
    void AddLine(int text, const std::string& caption, const std::string& line) override;

    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    void ShowMessage(const std::string& text) override;

    bool Shown() override { return m_window && gtk_widget_get_mapped(m_window); }
    void GetBounds(int& x, int& y, int& width, int& height) override;
    std::string Cell(int row, int column) override;
    // A null parent makes the model count its top-level rows, which in a list store are all the
    // rows.
    int RowCount() override { return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(m_store), nullptr); }
    std::string Panel(int index) override
    {
        return index >= 0 && index < 3 ? gtk_label_get_text(GTK_LABEL(m_panels[index])) : "";
    }
    bool Enabled(int id) override
    {
        // The first widget can speak for the rest because SetEnabled treats them alike. A command
        // with no widget counts as disabled.
        return !m_widgets[id].empty() && gtk_widget_get_sensitive(m_widgets[id].front());
    }
    std::string Text(int text) override;
    bool TextShown(int text) override
    {
        // The count is tested first so that asking about an unknown text does not add an empty
        // entry to m_texts; TextWindow places new windows by the size of that map.
        return m_texts.count(text) && gtk_widget_get_mapped(m_texts[text].window);
    }
    void SetQueryHook(std::function<bool()> hook) override { m_queryHook = std::move(hook); }
    uint64_t SystemHandle() override
    {
#ifdef GDK_WINDOWING_X11
        // The GDK window exists only once the widget is realized. Before that, or on a display
        // other than X11, the handle is 0.
        GdkWindow* window = gtk_widget_get_window(m_window);
        if (window && GDK_IS_X11_WINDOW(window))
            return gdk_x11_window_get_xid(window);
#endif
        return 0;
    }
    bool AnswerQuery(const std::string& text) override
    {
        // The entry is set only while InputQuery is inside Dialog_Run, so an answer has to come
        // from code that runs during that dialog; otherwise the call returns false.
        if (!m_queryEntry)
            return false;
        gtk_entry_set_text(GTK_ENTRY(m_queryEntry), text.c_str());
        gtk_widget_activate(m_queryEntry);  // Enter: the dialog's default button
        return true;
    }

private:
    void Build(const RDebuggerLayout& layout);
    RSignalTarget* Target(int id)
    {
        // GTK keeps the raw address as signal data, so each target has its own allocation: the
        // vector may grow and move its pointers, but the targets stay put. They are kept until
        // this object goes.
        m_targets.push_back(std::make_unique<RSignalTarget>(RSignalTarget{&m_events, id}));
        return m_targets.back().get();
    }
    RTextWindow& TextWindow(int text);
    void SetWholeText(RTextWindow& w, const std::string& text);

    DebuggerEvents& m_events;
    GtkWidget* m_window = nullptr;
    GtkListStore* m_store = nullptr;
    GtkWidget* m_panels[3] = {};
    GtkWidget* m_queryEntry = nullptr;
    // Command id to the widgets that trigger it, from the menus and the toolbar. The pointers are
    // borrowed; the containers in the main window own the widgets.
    std::map<int, std::vector<GtkWidget*>> m_widgets;
    // A map keeps references to its entries valid when others are added, which the reference
    // returned by TextWindow relies on. Entries stay until the destructor, even for hidden
    // windows.
    std::map<int, RTextWindow> m_texts;
    std::vector<std::unique_ptr<RSignalTarget>> m_targets;
    std::function<bool()> m_queryHook;
};

void TDebuggerGtk::Build(const RDebuggerLayout& layout)
{
    // The pointers refer into layout.commands and are used only during this call. If an id occurs
    // twice, the later command wins.
    std::map<int, const RDebuggerCommand*> commands;
    for (const RDebuggerCommand& c : layout.commands)
        commands[c.id] = &c;

    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), layout.caption.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(m_window), TRUE);
    GdkGeometry geometry{};
    geometry.min_width = 276;
    geometry.min_height = 400;
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_default_size(GTK_WINDOW(m_window), 380, 440);
    gtk_window_move(GTK_WINDOW(m_window), 10, 10);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), Target(0));

    // Accelerators attached to this group work while the main window has the focus, even with the
    // menus closed.
    GtkAccelGroup* accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(m_window), accel);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(m_window), box);

    GtkWidget* bar = gtk_menu_bar_new();
    for (const RDebuggerMenu& m : layout.menus) {
        GtkWidget* top = gtk_menu_item_new_with_mnemonic(Mnemonic(m.caption).c_str());
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(menu), accel);
        for (int id : m.items) {
            // A negative id asks for a separator, and an id without a command gets one too. The
            // check also guarantees that the lookup below finds a real pointer instead of
            // inserting a null one.
            if (id < 0 || !commands.count(id)) {
                gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
                continue;
            }
            const RDebuggerCommand& info = *commands[id];
            GtkWidget* item = gtk_menu_item_new_with_mnemonic(Mnemonic(info.caption).c_str());
            if (!info.hint.empty())
                gtk_widget_set_tooltip_text(item, info.hint.c_str());
            // Key 0 means no shortcut.
            if (info.key) {
                const int key = info.key;
                // 46 and 115 are matched before the shift by 32, which turns a capital letter's
                // code into the lower-case one. So 83 ('S') becomes 115 ('s') and is still the
                // letter, while an incoming 115 is F4.
                guint keyval = key == 46 ? GDK_KEY_Delete : key == 115 ? GDK_KEY_F4 : gdk_unicode_to_keyval(guint32(key + 32));
                GdkModifierType mods =
                    GdkModifierType((info.control ? GDK_CONTROL_MASK : 0) | (info.alt ? GDK_MOD1_MASK : 0));
                // GTK_ACCEL_VISIBLE makes the menu item show its key combination beside the
                // caption.
                gtk_widget_add_accelerator(item, "activate", accel, keyval, mods, GTK_ACCEL_VISIBLE);
            }
            g_signal_connect(item, "activate", G_CALLBACK(OnCommand), Target(id));
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
            // Recorded under the command's id so that SetEnabled reaches this item together with
            // the tool button added further down.
            m_widgets[id].push_back(item);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    }
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);

    GtkWidget* tools = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(tools), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_icon_size(GTK_TOOLBAR(tools), GTK_ICON_SIZE_SMALL_TOOLBAR);
    for (int id : layout.toolBar) {
        // Same rule as in the menus: a negative or unknown id becomes a separator.
        if (id < 0 || !commands.count(id)) {
            gtk_toolbar_insert(GTK_TOOLBAR(tools), gtk_separator_tool_item_new(), -1);
            continue;
        }
        const RDebuggerCommand& info = *commands[id];
        GtkWidget* button = ToolButton(Plain(info.caption), info.icon, info.toolHint);
        g_signal_connect(button, "clicked", G_CALLBACK(OnCommand), Target(id));
        gtk_toolbar_insert(GTK_TOOLBAR(tools), GTK_TOOL_ITEM(button), -1);
        m_widgets[id].push_back(button);
    }
    gtk_box_pack_start(GTK_BOX(box), tools, FALSE, FALSE, 0);

    // Column 0 holds the expression and column 1 the value; SetRows, Cell and the renderers below
    // depend on this order.
    m_store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    GtkWidget* grid = gtk_tree_view_new_with_model(GTK_TREE_MODEL(m_store));
    // The tree view holds its own reference, so the one from creation is dropped. m_store is then
    // borrowed and stays valid as long as the grid in the main window does.
    g_object_unref(m_store);
    gtk_tree_view_set_grid_lines(GTK_TREE_VIEW(grid), GTK_TREE_VIEW_GRID_LINES_BOTH);
    const char* titles[2] = {"Expression", "Value"};
    for (int c = 0; c < 2; ++c) {
        GtkTreeViewColumn* column =
            gtk_tree_view_column_new_with_attributes(titles[c], gtk_cell_renderer_text_new(), "text", c, nullptr);
        gtk_tree_view_column_set_resizable(column, TRUE);
        // The expression column starts at 130 pixels and the value column takes the remaining
        // width; the user can resize both.
        if (c == 0) {
            gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
            gtk_tree_view_column_set_fixed_width(column, 130);
        } else {
            gtk_tree_view_column_set_expand(column, TRUE);
        }
        gtk_tree_view_append_column(GTK_TREE_VIEW(grid), column);
    }
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(grid)), "changed", G_CALLBACK(OnSelection), Target(0));
    g_signal_connect(grid, "row-activated", G_CALLBACK(OnRowActivated), Target(0));
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scroll), grid);
    // The only child of the box packed to expand, so extra window height goes to the grid and not
    // to the bars or the status line.
    gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);

    GtkWidget* status = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    const int widths[3] = {60, 60, 200};
    for (int k = 0; k < 3; ++k) {
        GtkWidget* frame = gtk_frame_new(nullptr);
        m_panels[k] = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(m_panels[k]), 0);
        gtk_label_set_ellipsize(GTK_LABEL(m_panels[k]), PANGO_ELLIPSIZE_END);
        // The first two panels ask for 60 pixels each. The last asks for just 80 but is the one
        // packed to expand, so it gets the spare width; text that does not fit is cut with an
        // ellipsis and does not widen the window.
        gtk_widget_set_size_request(frame, k < 2 ? widths[k] : 80, -1);
        gtk_container_add(GTK_CONTAINER(frame), m_panels[k]);
        gtk_box_pack_start(GTK_BOX(status), frame, k == 2, TRUE, 0);
    }
    gtk_box_pack_start(GTK_BOX(box), status, FALSE, FALSE, 0);
}

TDebuggerGtk::~TDebuggerGtk()
{
    // The text windows are top-level windows of their own, not children of the main one, so they
    // have to be destroyed separately.
    for (auto& [id, w] : m_texts)
        gtk_widget_destroy(w.window);
    m_texts.clear();
    if (m_window)
        gtk_widget_destroy(m_window);
    // Lets GTK finish the work still queued, so that the windows are gone from the screen on
    // return. The members, including the signal targets, still exist while this body runs.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

void TDebuggerGtk::Show()
{
    // Build leaves the widgets unshown, so the whole tree is shown here. Position and size go back
    // to their starting values on every call, whatever the user had changed.
    gtk_widget_show_all(m_window);
    gtk_window_move(GTK_WINDOW(m_window), 10, 10);
    gtk_window_resize(GTK_WINDOW(m_window), 380, 440);
}

void TDebuggerGtk::SetRows(const std::vector<std::pair<std::string, std::string>>& rows)
{
    GtkTreeModel* model = GTK_TREE_MODEL(m_store);
    const int count = int(rows.size());
    // First the number of rows is matched, then the contents. With 5 rows stored and 3 given, rows
    // 4 and 3 are removed from the end, so rows 0 to 2 keep their places and a selection among
    // them survives.
    while (gtk_tree_model_iter_n_children(model, nullptr) > count) {
        GtkTreeIter iter;
        gtk_tree_model_iter_nth_child(model, &iter, nullptr, gtk_tree_model_iter_n_children(model, nullptr) - 1);
        gtk_list_store_remove(m_store, &iter);
    }
    // Appended rows hold null in both cells until the loop below fills them, hence its null
    // checks.
    while (gtk_tree_model_iter_n_children(model, nullptr) < count) {
        GtkTreeIter iter;
        gtk_list_store_append(m_store, &iter);
    }
    GtkTreeIter iter;
    bool more = gtk_tree_model_get_iter_first(model, &iter);
    // The store now has exactly as many rows as the vector, so the index stays in range; with no
    // rows the loop is not entered.
    for (size_t row = 0; more; ++row, more = gtk_tree_model_iter_next(model, &iter)) {
        const std::string& expression = rows[row].first;
        const std::string& value = rows[row].second;
        gchar* oldExpression = nullptr;
        gchar* oldValue = nullptr;
        // The strings returned are copies that must be freed; the -1 ends the list of column and
        // pointer pairs.
        gtk_tree_model_get(model, &iter, 0, &oldExpression, 1, &oldValue, -1);
        // Unchanged rows are left alone, so that the selection stays where it was.
        if (!oldExpression || expression != oldExpression || !oldValue || value != oldValue)
            gtk_list_store_set(m_store, &iter, 0, expression.c_str(), 1, value.c_str(), -1);
        g_free(oldExpression);
        g_free(oldValue);
    }
}

RTextWindow& TDebuggerGtk::TextWindow(int text)
{
    // Creates an empty entry on first use; a null window then means that the widgets still have to
    // be built.
    RTextWindow& w = m_texts[text];
    if (w.window)
        return w;
    w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_keep_above(GTK_WINDOW(w.window), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(w.window), 360, 420);
    // Beside the debugger, each new one a little further down.
    const int placed = int(m_texts.size()) - 1;
    // The new entry is already in the map, hence the minus one above. The first window goes to
    // (300, 10), the second to (324, 34), and the eleventh starts again at (300, 10).
    gtk_window_move(GTK_WINDOW(w.window), 300 + 24 * (placed % 10), 10 + 24 * (placed % 10));
    g_signal_connect(w.window, "delete-event", G_CALLBACK(OnTextDelete), Target(text));
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(w.window), box);
    GtkWidget* tools = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(tools), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_icon_size(GTK_TOOLBAR(tools), GTK_ICON_SIZE_SMALL_TOOLBAR);
    GtkWidget* save = ToolButton("Save", "document-save", "Save the information");
    GtkWidget* print = ToolButton("Print", "document-print", "Print the information");
    g_signal_connect(save, "clicked", G_CALLBACK(OnTextSave), Target(text));
    g_signal_connect(print, "clicked", G_CALLBACK(OnTextPrint), Target(text));
    gtk_toolbar_insert(GTK_TOOLBAR(tools), GTK_TOOL_ITEM(save), -1);
    gtk_toolbar_insert(GTK_TOOLBAR(tools), GTK_TOOL_ITEM(print), -1);
    gtk_box_pack_start(GTK_BOX(box), tools, FALSE, FALSE, 0);
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    // The vertical scroll bar is permanent, so the text width does not jump when the lines outgrow
    // the window.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
    w.view = GTK_TEXT_VIEW(gtk_text_view_new());
    gtk_text_view_set_editable(w.view, FALSE);
    gtk_text_view_set_monospace(w.view, TRUE);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "textview { font-family: \"Courier New\", monospace; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(w.view)), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context keeps its own reference to the provider.
    g_object_unref(css);
    gtk_container_add(GTK_CONTAINER(scroll), GTK_WIDGET(w.view));
    gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);
    // Only the contents are shown, not the window. SetText decides whether it appears, and a
    // window first made by AddLine stays hidden until then.
    gtk_widget_show_all(box);
    return w;
}

// The new text in place of the old, the view kept where it was.
void TDebuggerGtk::SetWholeText(RTextWindow& w, const std::string& text)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(w.view);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* old = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    // For an unchanged text the buffer is left alone, which keeps the caret and any selection that
    // replacing the text would lose.
    const bool same = old && text == old;
    g_free(old);
    if (same)
        return;
    GtkAdjustment* adjust = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(w.view));
    const double at = gtk_adjustment_get_value(adjust);
    gtk_text_buffer_set_text(buffer, text.c_str(), -1);
    // The adjustment limits the value to its range, so a shorter text cannot leave the view
    // scrolled past the end.
    gtk_adjustment_set_value(adjust, at);
}

void TDebuggerGtk::SetText(int text, const std::string& caption, const std::string& whole, bool visible)
{
    RTextWindow& w = TextWindow(text);
    gtk_window_set_title(GTK_WINDOW(w.window), caption.c_str());
    // The text is put in before the window is shown, and a hidden window is kept up to date as
    // well.
    SetWholeText(w, whole);
    if (visible && !gtk_widget_get_visible(w.window))
        gtk_widget_show(w.window);
    else if (!visible && gtk_widget_get_visible(w.window))
        gtk_widget_hide(w.window);
}

void TDebuggerGtk::AddLine(int text, const std::string& caption, const std::string& line)
{
    RTextWindow& w = TextWindow(text);
    gtk_window_set_title(GTK_WINDOW(w.window), caption.c_str());
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(w.view);
    GtkTextIter end, caret;
    gtk_text_buffer_get_end_iter(buffer, &end);
    // Caret and end are compared before the insertion, because changing the buffer invalidates the
    // caret iterator.
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    // The view follows new lines unless the player is looking back in the window.
    const bool follow = !gtk_window_is_active(GTK_WINDOW(w.window)) && gtk_text_iter_equal(&caret, &end);
    // The line end becomes part of the buffer, so Text returns it too, and a later SetText finds
    // the text unchanged only if its lines also end in "\r\n".
    gtk_text_buffer_insert(buffer, &end, (line + "\r\n").c_str(), -1);
    if (follow) {
        // Moving the caret to the new end keeps the follow test true for the next line.
        gtk_text_buffer_get_end_iter(buffer, &end);
        gtk_text_buffer_place_cursor(buffer, &end);
        gtk_text_view_scroll_mark_onscreen(w.view, gtk_text_buffer_get_insert(buffer));
    }
}

bool TDebuggerGtk::InputQuery(const std::string& caption, const std::string& prompt, std::string& text)
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons(caption.c_str(), GTK_WINDOW(m_window), GTK_DIALOG_MODAL, "_OK",
                                                    GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    // Together with the entry's activates-default setting, this makes Enter answer OK; AnswerQuery
    // uses the same path.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    GtkWidget* label = gtk_label_new(prompt.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    GtkWidget* entry = gtk_entry_new();
    // Counted in characters; a longer starting text is cut to fit.
    gtk_entry_set_max_length(GTK_ENTRY(entry), 255);
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_widget_set_size_request(entry, 280, -1);
    gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 4);
    gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 4);
    m_queryEntry = entry;
    const bool ok = Dialog_Run(dialog, m_queryHook) == GTK_RESPONSE_OK;
    // Cleared before the dialog is destroyed, so AnswerQuery cannot reach a dead widget.
    m_queryEntry = nullptr;
    // The returned string belongs to the entry and must be copied before the dialog goes. On any
    // other response the caller's text is left as it was.
    if (ok)
        text = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dialog);
    return ok;
}

bool TDebuggerGtk::AskYesNo(const std::string& question)
{
    // The question is passed through "%s" so that a percent sign in it is shown as it is and not
    // read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(m_window), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                               GTK_BUTTONS_YES_NO, "%s", question.c_str());
    // Any response other than Yes counts as no, including closing the dialog.
    const bool yes = Dialog_Run(dialog, m_queryHook) == GTK_RESPONSE_YES;
    gtk_widget_destroy(dialog);
    return yes;
}

void TDebuggerGtk::ShowMessage(const std::string& text)
{
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(m_window), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    (void)Dialog_Run(dialog, m_queryHook);  // there is only the one answer
    gtk_widget_destroy(dialog);
}

void TDebuggerGtk::GetBounds(int& x, int& y, int& width, int& height)
{
    // All four stay 0 while the window has not been realized. Otherwise x and y are relative to
    // the root window, not to a parent.
    x = y = width = height = 0;
    GdkWindow* gdk = m_window ? gtk_widget_get_window(m_window) : nullptr;
    if (!gdk)
        return;
    gdk_window_get_origin(gdk, &x, &y);
    width = gdk_window_get_width(gdk);
    height = gdk_window_get_height(gdk);
}

std::string TDebuggerGtk::Cell(int row, int column)
{
    GtkTreeIter iter;
    // A row past the end gives an empty string. The column is not checked and must be 0 or 1.
    if (!gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(m_store), &iter, nullptr, row))
        return "";
    gchar* text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(m_store), &iter, column, &text, -1);
    // A cell that was never filled is null in the store and comes back as empty text.
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

std::string TDebuggerGtk::Text(int text)
{
    // Returns early so that reading an unknown text neither creates a window nor adds an entry
    // without a view.
    if (!m_texts.count(text))
        return "";
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(m_texts[text].view);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* all = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string out = all ? all : "";
    g_free(all);
    return out;
}

}  // namespace

DebuggerWindow* Debugger_Create(const RDebuggerLayout& layout, DebuggerEvents& events)
{
    // The caller owns the returned object. GTK must already be initialised, since the constructor
    // builds the widgets; the window appears only with Show. The layout is read only during
    // construction.
    return new TDebuggerGtk(layout, events);
}

}  // namespace platform
