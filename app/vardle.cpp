/*
 * Starts the application by opening the settings, registering four image decoders and showing the
 * main window. On exit it closes the settings, then lets the base class finish.
 */
#include "app/vardle.h"

#include <wx/image.h>

#include "controller/oscwindow.h"
#include "settings/settings.h"

wxIMPLEMENT_CLASS(VardleApp, wxApp);

wxBEGIN_EVENT_TABLE(VardleApp, wxApp)
wxEND_EVENT_TABLE()

bool VardleApp::OnInit()
{
    // The command line is not read: wxApp::OnInit would parse it.
    Settings::init(nullptr);
    // The decoders are registered before the window is built, so anything it loads in these
    // formats can be read.
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);

    win = new OSCWindow();
    win->Show(true);
    return true;
}

int VardleApp::OnExit()
{
    Settings::close();
    return wxApp::OnExit();
}
