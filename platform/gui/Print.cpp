// Printing on GTK3, cairo and Pango, in the desktop toolkit's module.
#include "platform/Print.h"

#include <cairo-pdf.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SystemFonts.h"
#include "platform/Window.h"

namespace platform {

namespace {

// Breaks plain text into lines, lays them out with Pango and draws them page by page through
// cairo, either into an A4 PDF or through GTK's print dialog. Both ways share Print_Paginate,
// which measures each line and records where pages start, and Print_DrawPage, which draws one page
// from that record. Pagination has to come first, and drawing must use the same width, or the
// recorded heights no longer fit. In the dialog case the two steps run from GTK's signals, with an
// RPrintJob carrying the text and layout between them.
constexpr double kMarginPoints = 200.0 * 72.0 / 600.0;
constexpr double kA4Width = 595.0, kA4Height = 842.0;
constexpr const char* kFace = "Courier New, monospace 10";

// Ends a line at CR, LF or the pair CR LF, which counts once. Blank lines inside the text are
// kept, but a final line end adds none: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Print_Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t k = 0; k < text.size(); ++k) {
        const char ch = text[k];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                ++k;
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The text laid out on pages of the given size: the first line of each page.
struct RPrintLayout {
    std::vector<std::string> lines;
    std::vector<size_t> pageStarts;
    // One height in points for each entry of `lines`, after wrapping.
    std::vector<double> heights;
};

// The caller owns the returned layout and must unref it.
PangoLayout* Print_LineLayout(cairo_t* cr, const std::string& line, double width)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFace);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // Pango measures in units of 1/PANGO_SCALE point here. Words too long for the width are broken
    // between characters.
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Invalid UTF-8 would be refused by the layout; such bytes print as nothing.
    const gchar* end = nullptr;
    std::string valid = line;
    // The line is cut at the first byte that does not validate, so the rest of it is dropped as
    // well. A zero byte also fails the check, so the text set below ends where the checked text
    // does.
    if (!g_utf8_validate(valid.c_str(), gssize(valid.size()), &end))
        valid.resize(size_t(end - valid.c_str()));
    pango_layout_set_text(layout, valid.empty() ? " " : valid.c_str(), -1);
    return layout;
}

RPrintLayout Print_Paginate(cairo_t* cr, const std::string& text, double width, double height)
{
    RPrintLayout out;
    out.lines = Print_Lines(text);
    // The margin works out at 24 points, so an A4 page of 842 leaves 794 for text.
    const double usable = height - 2 * kMarginPoints;
    double y = 0;
    // The first page exists before any line is placed, so an empty text still gives one blank
    // page.
    out.pageStarts.push_back(0);
    for (size_t k = 0; k < out.lines.size(); ++k) {
        PangoLayout* layout = Print_LineLayout(cr, out.lines[k], width - 2 * kMarginPoints);
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        g_object_unref(layout);
        const double lineHeight = double(h) / PANGO_SCALE;
        out.heights.push_back(lineHeight);
        if (y > 0 && y + lineHeight > usable) {
            out.pageStarts.push_back(k);
            y = 0;
        }
        y += lineHeight;
    }
    return out;
}

void Print_DrawPage(cairo_t* cr, const RPrintLayout& layout, size_t page, double width)
{
    const size_t first = layout.pageStarts[page];
    // A page ends where the next one starts, and the last page ends with the text.
    const size_t last = page + 1 < layout.pageStarts.size() ? layout.pageStarts[page + 1] : layout.lines.size();
    double y = kMarginPoints;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t k = first; k < last; ++k) {
        PangoLayout* line = Print_LineLayout(cr, layout.lines[k], width - 2 * kMarginPoints);
        cairo_move_to(cr, kMarginPoints, y);
        pango_cairo_show_layout(cr, line);
        g_object_unref(line);
        y += layout.heights[k];
    }
}

// The text layer's font map loads fontconfig's caches on a thread of its own and may still
// hold them after it is let go, so once it has printed, fontconfig is left to the end of
// the process instead of being freed at exit (which aborts when the caches are held).
// Without the toolkit the font map itself is let go after each print; the toolkit keeps
// it for its widgets to the end.
struct RTextLayerRelease {
    RTextLayerRelease() { Font_ShareFontconfig(); }
    ~RTextLayerRelease()
    {
        if (Gui_Started())
            return;
        pango_cairo_font_map_set_default(nullptr);
    }
    RTextLayerRelease(const RTextLayerRelease&) = delete;
    RTextLayerRelease& operator=(const RTextLayerRelease&) = delete;
};

// Lives on the stack of Print_TextWithDialog and is reached by the signal handlers through their
// data pointer.
struct RPrintJob {
    std::string text;
    RPrintLayout layout;
    bool done = false;
    bool ok = false;
};

void OnBeginPrint(GtkPrintOperation* op, GtkPrintContext* context, gpointer data)
{
    auto* job = static_cast<RPrintJob*>(data);
    // The paper size is known only now, after the dialog, so the pages are worked out here; GTK
    // needs their number before it asks for any page.
    job->layout = Print_Paginate(gtk_print_context_get_cairo_context(context), job->text,
                                 gtk_print_context_get_width(context), gtk_print_context_get_height(context));
    gtk_print_operation_set_n_pages(op, int(job->layout.pageStarts.size()));
}

void OnDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data)
{
    auto* job = static_cast<RPrintJob*>(data);
    if (page >= 0 && size_t(page) < job->layout.pageStarts.size())
        Print_DrawPage(gtk_print_context_get_cairo_context(context), job->layout, size_t(page),
                       gtk_print_context_get_width(context));
}

void OnDone(GtkPrintOperation*, GtkPrintOperationResult result, gpointer data)
{
    auto* job = static_cast<RPrintJob*>(data);
    job->ok = result == GTK_PRINT_OPERATION_RESULT_APPLY;
    job->done = true;
}

}  // namespace

bool Print_TextToPdf(const std::string& title, const std::string& text, const std::string& path)
{
    // Declared first so that it is destroyed last, on the early return too, when the cairo objects
    // are already gone.
    RTextLayerRelease release;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kA4Width, kA4Height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_t* cr = cairo_create(surface);
    const RPrintLayout layout = Print_Paginate(cr, text, kA4Width, kA4Height);
    for (size_t page = 0; page < layout.pageStarts.size(); ++page) {
        Print_DrawPage(cr, layout, page, kA4Width);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so a write error may show only in the status read
    // after it.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

int Print_PdfPageCount(const std::string& text)
{
    RTextLayerRelease release;
    // The output is thrown away, but the surface has the same kind and size as in Print_TextToPdf,
    // so the count matches the pages written there.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr, kA4Width, kA4Height);
    cairo_t* cr = cairo_create(surface);
    const int pages = int(Print_Paginate(cr, text, kA4Width, kA4Height).pageStarts.size());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pages;
}

bool Print_TextWithDialog(const std::string& title, const std::string& text)
{
    if (!Gui_Start())
        return false;
    RPrintJob job;
    job.text = text;
    GtkPrintOperation* op = gtk_print_operation_new();
    gtk_print_operation_set_job_name(op, title.c_str());
    // The context then covers the whole sheet, so our own margins are not added to the printer's.
    // The unit set next has to be points, as the margins are.
    gtk_print_operation_set_use_full_page(op, TRUE);
    gtk_print_operation_set_unit(op, GTK_UNIT_POINTS);
    gtk_print_operation_set_allow_async(op, TRUE);
    g_signal_connect(op, "begin-print", G_CALLBACK(OnBeginPrint), &job);
    g_signal_connect(op, "draw-page", G_CALLBACK(OnDrawPage), &job);
    g_signal_connect(op, "done", G_CALLBACK(OnDone), &job);
    const GtkPrintOperationResult result =
        gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, nullptr);
    // An asynchronous run returns at once and OnDone brings the result later; otherwise the result
    // is already final. If the program ends first, `ok` stays false.
    if (result == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) {
        // The rest of the program goes on while the dialog and the job run.
        while (!job.done && !App_Ending()) {
            while (gtk_events_pending())
                gtk_main_iteration_do(FALSE);
            Events_Pump();
            Clock_SleepMicroseconds(5000);
        }
    } else {
        job.ok = result == GTK_PRINT_OPERATION_RESULT_APPLY;
    }
    g_object_unref(op);
    return job.ok;
}

}  // namespace platform
