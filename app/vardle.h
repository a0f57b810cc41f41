// The application object: start-up and exit.
#pragma once

#include <wx/app.h>

class OSCWindow;

class VardleApp : public wxApp {
public:
    VardleApp() = default;
    ~VardleApp() override = default;

    bool OnInit() override;
    int OnExit() override;

protected:
    // Null until OnInit builds the main window; the default destructor does not delete it.
    OSCWindow* win = nullptr;

private:
    wxDECLARE_CLASS(VardleApp);
    wxDECLARE_EVENT_TABLE();
};
