// Fixed language, style and keyword tables of the editor, and its common flags.
#pragma once

#include <wx/colour.h>
#include <wx/defs.h>
#include <wx/string.h>

// The colour database's value for a name. Building a wxColour from the name
// would ask GTK first, which knows other values (and "DARK BLUE"); a name the
// database lacks draws black rather than handing the editor an invalid colour.
wxColour NamedColour(const wxString& name);

struct CommonInfo {
    bool syntaxEnable;
    bool foldEnable;
    bool indentEnable;
    bool readOnlyInitial;
    bool overTypeInitial;
    bool wrapModeInitial;
    bool displayEOLEnable;
    bool indentGuideEnable;
    bool lineNumberEnable;
    bool longLineOnEnable;
    bool whiteSpaceEnable;
};
extern const CommonInfo g_CommonPrefs;

// fontstyle bits
enum {
    mySTC_STYLE_BOLD = 1,
    mySTC_STYLE_ITALIC = 2,
    mySTC_STYLE_UNDERL = 4,
    mySTC_STYLE_HIDDEN = 8
};

struct StyleInfo {
    const wxChar* name;
    const wxChar* foreground;
    const wxChar* background;
    const wxChar* fontname;
    int fontsize;
    int fontstyle;
    int lettercase;
};

enum { STYLE_TYPES_COUNT = 32 };

struct LanguageInfo {
    const wxChar* name;
    const wxChar* filepattern;
    int lexer;
    struct {
        int type;
        const wxChar* words;
    } styles[STYLE_TYPES_COUNT];
    int folds;
};

// fold property bits of LanguageInfo::folds
enum {
    mySTC_FOLD_COMMENT = 0x01,
    mySTC_FOLD_COMPACT = 0x02,
    mySTC_FOLD_PREPROC = 0x04,
    mySTC_FOLD_HTML = 0x10,
    mySTC_FOLD_HTMLPREP = 0x20,
    mySTC_FOLD_COMMENTPY = 0x40,
    mySTC_FOLD_QUOTESPY = 0x80
};

extern const LanguageInfo g_LanguagePrefs[];
extern const int g_LanguagePrefsSize;

extern const StyleInfo g_StylePrefs[];
extern const int g_StylePrefsSize;

extern const wxChar* CppWordlist1;
extern const wxChar* CppWordlist2;
extern const wxChar* CppWordlist3;
extern const wxChar* ChucKWordlist1;
extern const wxChar* ChucKWordlist2;
extern const wxChar* ChucKWordlist3;
extern const wxChar* PythonWordlist1;
extern const wxChar* PythonWordlist2;
