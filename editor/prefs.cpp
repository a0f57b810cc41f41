#include "editor/prefs.h"

#include <wx/stc/stc.h>

const CommonInfo g_CommonPrefs = {
    true,   // syntaxEnable
    true,   // foldEnable
    true,   // indentEnable
    false,  // readOnlyInitial
    false,  // overTypeInitial
    false,  // wrapModeInitial
    false,  // displayEOLEnable
    false,  // indentGuideEnable
    true,   // lineNumberEnable
    false,  // longLineOnEnable
    false,  // whiteSpaceEnable
};

const StyleInfo g_StylePrefs[] = {
    {wxT("Default"), wxT("BLACK"), wxT("WHITE"), wxT(""), 10, 0, 0},
};
const int g_StylePrefsSize = sizeof(g_StylePrefs) / sizeof(g_StylePrefs[0]);

const LanguageInfo g_LanguagePrefs[] = {
    {wxT("<default>"), wxT("*.*"), wxSTC_LEX_PROPERTIES,
     {{0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr},
      {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
      {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
      {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
      {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
      {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
      {-1, nullptr}, {-1, nullptr}},
     0},
};
const int g_LanguagePrefsSize = sizeof(g_LanguagePrefs) / sizeof(g_LanguagePrefs[0]);
