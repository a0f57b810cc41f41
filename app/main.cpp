/*
 * Defines the program's entry point, with VardleApp as the application object.
 */
#include "app/vardle.h"

wxIMPLEMENT_APP(VardleApp);
