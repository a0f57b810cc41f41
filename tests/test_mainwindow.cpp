// The main window as the user meets it: frame, menus, status line, edit tab.
#include "tests/support.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "controller/oscwindow.h"
#include "editor/edit.h"

using vt::Pump;

namespace {

// Records the command events that reach the frame before its own table.
class CommandSpy : public wxEvtHandler {
public:
    std::vector<std::pair<wxEventType, int>> seen;
    bool TryBefore(wxEvent& event) override
    {
        if (event.IsCommandEvent())
            seen.emplace_back(event.GetEventType(), event.GetId());
        return false;
    }
};

}  // namespace

using MainWindowTest = vt::WindowTest;

TEST_F(MainWindowTest, ExecButtonClickAndEnterReachTheFrame)
{
    CommandSpy spy;
    win->PushEventHandler(&spy);

    wxButton* button = wxDynamicCast(win->FindWindow(ID_EXECCHUCK), wxButton);
    ASSERT_NE(button, nullptr);
    wxUIActionSimulator sim;
    sim.MouseMove(vt::ScreenCentre(button));
    Pump(50);
    sim.MouseClick();
    EXPECT_TRUE(vt::PumpUntil([&] {
        for (auto& s : spy.seen)
            if (s.first == wxEVT_COMMAND_BUTTON_CLICKED && s.second == ID_EXECCHUCK)
                return true;
        return false;
    }));

    win->GetFileField()->SetFocus();
    Pump(50);
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(vt::PumpUntil([&] {
        for (auto& s : spy.seen)
            if (s.first == wxEVT_COMMAND_TEXT_ENTER && s.second == ID_CHUCKFILENAME)
                return true;
        return false;
    }));
    win->PopEventHandler();
}
