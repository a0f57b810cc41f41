// "exec chuck": running the interpreter on the file of the file field.
#include "controller/oscwindow.h"

void OSCWindow::OnExecChuck(wxCommandEvent&) {}
