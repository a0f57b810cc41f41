/*
 * Answers GTK's print and page setup dialogs from a GLib timeout that the constructor adds every
 * 50 ms, which the dialog's own modal loop serves. On each tick, Look searches the toplevels for a
 * visible dialog of the answer's type and hands it to the subclass's Step, until Step returns
 * false. Past the deadline, Look records a failure and cancels any shown dialog. GtkPrintAnswer
 * first writes its choices into the dialog, then presses OK on a later tick, once Shows reads
 * every choice back. GtkPageSetupAnswer sets paper and orientation and presses OK once they read
 * back. RealPrintDialogHook lets just these two dialog kinds run for real.
 */
#include "tests/support/printdialog.h"

#include <wx/printdlg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vt {

// Shows compares the selected printer's name with this by strcmp, so it must match exactly.
const char kFilePrinter[] = "Print to File";

// The deadline starts at construction, not when the dialog appears, so timeoutMs also covers the
// wait for the dialog to show.
GtkDialogAnswer::GtkDialogAnswer(GType type, const char* what, int timeoutMs)
    : m_type(type), m_what(what),
      m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))
{
    // The first tick comes from the loop, once the answer is whole.
    m_source = g_timeout_add(50, &GtkDialogAnswer::Tick, this);
}

GtkDialogAnswer::~GtkDialogAnswer()
{
    // Tick zeroes m_source once the source has removed itself, so only a live source is removed
    // here; removing an id that is already gone makes GLib warn.
    if (m_source)
        g_source_remove(m_source);
}

// Keeps the timeout while Look returns true. On false, returning G_SOURCE_REMOVE destroys the
// source, so its id is cleared for the destructor.
gboolean GtkDialogAnswer::Tick(gpointer self)
{
    auto answer = static_cast<GtkDialogAnswer*>(self);
    if (answer->Look())
        return G_SOURCE_CONTINUE;
    answer->m_source = 0;
    return G_SOURCE_REMOVE;
}

bool GtkDialogAnswer::Look()
{
    GtkDialog* dialog = nullptr;
    // If several visible dialogs of the type are listed, the last one wins. The list does not
    // reference its windows, so only the list itself is freed.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, m_type) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            dialog = GTK_DIALOG(w->data);
    g_list_free(windows);
    // The deadline is checked after the search so the failure can tell a dialog that never showed
    // from one that showed but was never answered. The shown one is cancelled so its modal run
    // returns.
    if (std::chrono::steady_clock::now() > m_deadline) {
        m_failure = dialog ? Unanswered() : m_what + " did not appear";
        if (dialog)
            gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
        return false;
    }
    // No dialog yet: keep polling until it shows or the deadline passes.
    if (!dialog)
        return true;
    m_seen = true;
    return Step(dialog);
}

// Returns false so a Step can return this directly, which ends the ticks once OK is pressed.
bool GtkDialogAnswer::PressOk(GtkDialog* dialog)
{
    m_pressed = true;
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    return false;
}

// The output file goes to GTK as a file URI, which is the form the output-uri setting holds and
// the form Shows compares against.
GtkPrintAnswer::GtkPrintAnswer(const std::string& pdfPath, std::optional<GtkPageOrientation> orientation,
                               const char* paper, int timeoutMs)
    : GtkDialogAnswer(GTK_TYPE_PRINT_UNIX_DIALOG, "the print dialog", timeoutMs),
      m_orientation(orientation), m_paper(paper ? paper : "")
{
    gchar* uri = g_filename_to_uri(pdfPath.c_str(), nullptr, nullptr);
    m_uri = uri;
    g_free(uri);
}

// Turns numbers from 1 into GTK's zero-based ranges, and a lone number becomes a range of one
// page. Tracing "2-3,5": 2 gives start and end 1, "-3" sets end to 2, the comma is skipped, and 5
// gives {4,4}.
void GtkPrintAnswer::ChoosePages(const std::string& pages, int copies, bool reverse)
{
    m_ranges.clear();
    for (const char* p = pages.c_str(); *p;) {
        char* end;
        GtkPageRange range;
        range.start = range.end = int(std::strtol(p, &end, 10)) - 1;
        if (*end == '-')
            range.end = int(std::strtol(end + 1, &end, 10)) - 1;
        m_ranges.push_back(range);
        p = *end == ',' ? end + 1 : end;
    }
    m_copies = copies;
    m_reverse = reverse;
}

std::string GtkPrintAnswer::Unanswered() const
{
    return std::string("the print dialog did not offer \"") + kFilePrinter + "\" with the output file " + m_uri;
}

// Works in two phases. The first tick only writes the choices. Each later tick presses OK if Shows
// finds them all back, and otherwise keeps polling.
bool GtkPrintAnswer::Step(GtkDialog* shown)
{
    GtkPrintUnixDialog* dialog = GTK_PRINT_UNIX_DIALOG(shown);
    if (!m_chosen) {
        Choose(dialog);
        m_chosen = true;
        return true;
    }
    return Shows(dialog) ? PressOk(shown) : true;
}

// get_settings hands back a new settings object, hence the unref after set_settings.
// get_page_setup returns the dialog's own setup, so it is copied before it is changed.
void GtkPrintAnswer::Choose(GtkPrintUnixDialog* dialog)
{
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
    gtk_print_settings_set_printer(settings, kFilePrinter);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, m_uri.c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    if (!m_ranges.empty()) {
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(settings, m_ranges.data(), int(m_ranges.size()));
    }
    gtk_print_settings_set_n_copies(settings, m_copies);
    // Collation matters only with more than one copy, and Shows checks it only then.
    if (m_copies > 1)
        gtk_print_settings_set_collate(settings, TRUE);
    gtk_print_settings_set_reverse(settings, m_reverse);
    gtk_print_unix_dialog_set_settings(dialog, settings);
    g_object_unref(settings);
    GtkPageSetup* setup = gtk_page_setup_copy(gtk_print_unix_dialog_get_page_setup(dialog));
    if (m_orientation)
        gtk_page_setup_set_orientation(setup, *m_orientation);
    if (!m_paper.empty()) {
        GtkPaperSize* paper = gtk_paper_size_new(m_paper.c_str());
        gtk_page_setup_set_paper_size(setup, paper);
        gtk_paper_size_free(paper);
    }
    gtk_print_unix_dialog_set_page_setup(dialog, setup);
    g_object_unref(setup);
}

bool GtkPrintAnswer::Shows(GtkPrintUnixDialog* dialog) const
{
    // Printers arrive one by one; the file printer's options with it.
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    // The file printer's settings may not be in place until that printer is the selected one, so
    // nothing else is checked before then.
    if (!printer || std::strcmp(gtk_printer_get_name(printer), kFilePrinter) != 0)
        return false;
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
    const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    // Each choice must read back as it was set. Collate is checked only for several copies, and
    // ranges, orientation and paper only when they were given.
    bool ready = uri && m_uri == uri && gtk_print_settings_get_n_copies(settings) == m_copies
                 && (m_copies == 1 || gtk_print_settings_get_collate(settings))
                 && bool(gtk_print_settings_get_reverse(settings)) == m_reverse;
    if (!m_ranges.empty()) {
        int n = 0;
        // The returned array is newly allocated and freed below. The count comparison comes first,
        // so std::equal reads no more entries than GTK returned.
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &n);
        ready = ready && gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_RANGES
                && n == int(m_ranges.size())
                && std::equal(m_ranges.begin(), m_ranges.end(), ranges, [](GtkPageRange a, GtkPageRange b) {
                       return a.start == b.start && a.end == b.end;
                   });
        g_free(ranges);
    }
    g_object_unref(settings);
    // Unlike the settings, this setup is not unreffed: it stays the dialog's.
    GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(dialog);
    if (m_orientation)
        ready = ready && gtk_page_setup_get_orientation(setup) == *m_orientation;
    if (!m_paper.empty())
        ready = ready && m_paper == gtk_paper_size_get_name(gtk_page_setup_get_paper_size(setup));
    return ready;
}

// The page setup dialog always gets a 60-second deadline.
GtkPageSetupAnswer::GtkPageSetupAnswer(const char* paper, GtkPageOrientation orientation)
    : GtkDialogAnswer(GTK_TYPE_PAGE_SETUP_UNIX_DIALOG, "the page setup dialog", 60000),
      m_paper(paper), m_orientation(orientation)
{
}

std::string GtkPageSetupAnswer::Unanswered() const
{
    return "the page setup dialog did not take the paper " + m_paper;
}

bool GtkPageSetupAnswer::Step(GtkDialog* shown)
{
    GtkPageSetupUnixDialog* dialog = GTK_PAGE_SETUP_UNIX_DIALOG(shown);
    // The page setup the dialog shows; it stays the dialog's.
    GtkPageSetup* current = gtk_page_setup_unix_dialog_get_page_setup(dialog);
    // OK is pressed only once the dialog shows both the paper name and the orientation. Otherwise
    // a changed copy is set and the check repeats on the next tick.
    if (m_paper == gtk_paper_size_get_name(gtk_page_setup_get_paper_size(current))
        && gtk_page_setup_get_orientation(current) == m_orientation)
        return PressOk(shown);
    GtkPageSetup* setup = gtk_page_setup_copy(current);
    GtkPaperSize* paper = gtk_paper_size_new(m_paper.c_str());
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup, m_orientation);
    gtk_page_setup_unix_dialog_set_page_setup(dialog, setup);
    g_object_unref(setup);
    return true;
}

// Returning wxID_NONE lets the dialog run normally instead of being answered. Either wx base class
// is matched, so GTK's dialog comes up behind both. Any other dialog goes to NoDialogHook, which
// fails the test and answers Cancel.
int RealPrintDialogHook::Enter(wxDialog* dlg)
{
    if (dynamic_cast<wxPrintDialogBase*>(dlg) || dynamic_cast<wxPageSetupDialogBase*>(dlg))
        return wxID_NONE;
    return NoDialogHook::Enter(dlg);
}

}  // namespace vt
