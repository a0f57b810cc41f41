// The display the tests run on, as the typing tests rely on it.
#include "tests/support/support.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <thread>

#include "controller/oscwindow.h"

using TestDisplay = vt::WindowTest;

// A key that is down while the test process stalls, as a busy machine stops
// it between a press and its release, types one character: the display
// repeats no key by itself.
TEST_F(TestDisplay, AKeyHeldDownTypesOneCharacter)
{
    wxTextCtrl* field = win->GetFileField();
    field->Clear();
    win->Raise();
    field->SetFocus();
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    bool released = false;
    field->Bind(wxEVT_KEY_UP, [&](wxKeyEvent& event) {
        released = true;
        event.Skip();
    });

    wxUIActionSimulator sim;
    sim.KeyDown('7');
    std::this_thread::sleep_for(std::chrono::seconds(2));
    sim.KeyUp('7');
    // Whatever the display typed meanwhile came before the release.
    ASSERT_TRUE(vt::PumpUntil([&] { return released; }));
    EXPECT_EQ(field->GetValue().ToStdString(), "7");
}
