// Answering GTK's own print and page setup dialogs, which wxGTK runs in
// place of wx dialogs: the tests print for real, to a file.
#pragma once

#include "tests/support/support.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vt {

// The name of GTK's file printer in the C locale, which the suite runs in.
extern const char kFilePrinter[];

// Answers the shown GTK dialog of one type as a user does, from a GLib
// timeout, which the dialog's own loop serves. Past the deadline it cancels
// the dialog, so no test waits forever.
class GtkDialogAnswer {
public:
    GtkDialogAnswer(const GtkDialogAnswer&) = delete;
    GtkDialogAnswer& operator=(const GtkDialogAnswer&) = delete;

    bool Seen() const { return m_seen; }
    bool Pressed() const { return m_pressed; }
    const std::string& Failure() const { return m_failure; }

protected:
    // `what` names the dialog in a failure.
    GtkDialogAnswer(GType type, const char* what, int timeoutMs);
    virtual ~GtkDialogAnswer();

    // One look at the shown dialog: chooses, or presses OK once the dialog
    // shows the choice. False once it is answered.
    virtual bool Step(GtkDialog* dialog) = 0;
    // What is wrong when the deadline finds the dialog shown.
    virtual std::string Unanswered() const = 0;
    bool PressOk(GtkDialog* dialog);

private:
    static gboolean Tick(gpointer self);
    bool Look();

    GType m_type;
    std::string m_what;
    std::chrono::steady_clock::time_point m_deadline;
    guint m_source = 0;
    bool m_seen = false;
    bool m_pressed = false;
    std::string m_failure;
};

// Answers GTK's print dialog: chooses the file printer, the output file and,
// if given, the orientation and the paper (a GTK paper name), and presses
// Print.
class GtkPrintAnswer : public GtkDialogAnswer {
public:
    GtkPrintAnswer(const std::string& pdfPath, std::optional<GtkPageOrientation> orientation,
                   const char* paper = nullptr, int timeoutMs = 60000);

    // Also chooses these pages ("2-3,5", numbered from 1), copies (collated)
    // and the order.
    void ChoosePages(const std::string& pages, int copies = 1, bool reverse = false);

protected:
    bool Step(GtkDialog* dialog) override;
    std::string Unanswered() const override;

private:
    void Choose(GtkPrintUnixDialog* dialog);
    bool Shows(GtkPrintUnixDialog* dialog) const;

    std::string m_uri;
    std::optional<GtkPageOrientation> m_orientation;
    std::string m_paper;
    std::vector<GtkPageRange> m_ranges;
    int m_copies = 1;
    bool m_reverse = false;
    bool m_chosen = false;
};

// Answers GTK's page setup dialog, which wxGTK runs for its own, with a
// paper (a GTK paper name) and an orientation, and presses OK.
class GtkPageSetupAnswer : public GtkDialogAnswer {
public:
    GtkPageSetupAnswer(const char* paper, GtkPageOrientation orientation);

protected:
    bool Step(GtkDialog* dialog) override;
    std::string Unanswered() const override;

private:
    std::string m_paper;
    GtkPageOrientation m_orientation;
};

// Like wxTEST_DIALOG, except that the toolkit's print and page setup dialogs
// really run, to be answered through GTK. Any other dialog that is not
// expected fails the test and is cancelled rather than shown.
class RealPrintDialogHook : public NoDialogHook {
public:
    using NoDialogHook::NoDialogHook;

protected:
    int Enter(wxDialog* dlg) override;
};

}  // namespace vt
