// Choosing a language from a file name and applying it to the editor.
#include "editor/edit.h"

#include <wx/gdicmn.h>

// Every style's font is built here, in the modern (fixed-pitch) family with normal weight and
// slant; bold, italic and underline are set per style afterwards.
wxFont Edit::BaseFont(int size, const wxString& face)
{
    return wxFont(size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face,
                  wxFONTENCODING_DEFAULT);
}

// Applies the global view preferences. It is called at the end of InitializePrefs, so choosing a
// language again also resets read-only, overtype and wrap to their initial values.
void Edit::ApplyViewFlags()
{
    SetViewEOL(g_CommonPrefs.displayEOLEnable);
    SetIndentationGuides(g_CommonPrefs.indentGuideEnable);
    SetEdgeMode(g_CommonPrefs.longLineOnEnable ? wxSTC_EDGE_LINE : wxSTC_EDGE_NONE);
    SetViewWhiteSpace(g_CommonPrefs.whiteSpaceEnable ? wxSTC_WS_VISIBLEALWAYS : wxSTC_WS_INVISIBLE);
    SetOvertype(g_CommonPrefs.overTypeInitial);
    SetReadOnly(g_CommonPrefs.readOnlyInitial);
    SetWrapMode(g_CommonPrefs.wrapModeInitial ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}

// Returns the name of the first language row whose ';'-separated patterns match `filename`, or
// wxEmptyString when none does.
wxString Edit::DeterminePrefs(const wxString& filename)
{
    for (int languageNr = 0; languageNr < g_LanguagePrefsSize; ++languageNr) {
        const LanguageInfo& curInfo = g_LanguagePrefs[languageNr];
        wxString filepattern = curInfo.filepattern ? curInfo.filepattern : wxT("");
        while (!filepattern.empty()) {
            wxString cur = filepattern.BeforeFirst(';');
            // A pattern matches the whole name, the name's stem followed by ".*", or "*." followed
            // by the text after the last dot. For example, "main.cpp" yields "*.cpp", which is
            // found in the C++ row. A name without a dot yields "*." followed by the whole name.
            if (cur == filename || cur == (filename.BeforeLast('.') + wxT(".*"))
                || cur == (wxT("*.") + filename.AfterLast('.'))) {
                return curInfo.name;
            }
            // AfterFirst gives an empty string once no ';' remains, which ends the loop after the
            // last pattern.
            filepattern = filepattern.AfterFirst(';');
        }
    }
    return wxEmptyString;
}

// Looks the row up by exact name and applies its lexer, margins, styles, keywords and folding.
// Returns false when no row has that name; the styles have already been cleared by then, and the
// lexer and m_language stay as they were.
bool Edit::InitializePrefs(const wxString& name)
{
    StyleClearAll();

    const LanguageInfo* curInfo = nullptr;
    for (int languageNr = 0; languageNr < g_LanguagePrefsSize; ++languageNr) {
        if (name == g_LanguagePrefs[languageNr].name) {
            curInfo = &g_LanguagePrefs[languageNr];
            break;
        }
    }
    if (!curInfo)
        return false;

    SetLexer(curInfo->lexer);
    m_language = curInfo;

    SetMarginType(m_LineNrID, wxSTC_MARGIN_NUMBER);
    StyleSetForeground(wxSTC_STYLE_LINENUMBER, NamedColour(wxT("DARK GREY")));
    StyleSetBackground(wxSTC_STYLE_LINENUMBER, *wxWHITE);
    SetMarginWidth(m_LineNrID, 0);

    // Styles below wxSTC_STYLE_LASTPREDEFINED get the base font first, so styles the row leaves
    // unset still use it.
    for (int n = 0; n < wxSTC_STYLE_LASTPREDEFINED; ++n)
        StyleSetFont(n, BaseFont());

    StyleSetForeground(wxSTC_STYLE_DEFAULT, NamedColour(wxT("DARK GREY")));
    StyleSetForeground(wxSTC_STYLE_INDENTGUIDE, NamedColour(wxT("DARK GREY")));

    if (g_CommonPrefs.syntaxEnable) {
        // Keyword sets are numbered in the order in which styles with a word list appear. In the
        // C++ row, the WORD, WORD2 and doc-keyword styles get sets 0, 1 and 2.
        int keywordnr = 0;
        for (int n = 0; n < STYLE_TYPES_COUNT; ++n) {
            // Style n must be the lexer's own style number, so rows list their pairs in that
            // order; a type of -1 keeps the style as it was cleared and given the base font above.
            if (curInfo->styles[n].type == -1)
                continue;
            const StyleInfo& curType = g_StylePrefs[curInfo->styles[n].type];
            StyleSetFont(n, BaseFont(curType.fontsize, curType.fontname ? curType.fontname : wxT("")));
            if (curType.foreground)
                StyleSetForeground(n, NamedColour(curType.foreground));
            if (curType.background)
                StyleSetBackground(n, NamedColour(curType.background));
            StyleSetBold(n, (curType.fontstyle & mySTC_STYLE_BOLD) > 0);
            StyleSetItalic(n, (curType.fontstyle & mySTC_STYLE_ITALIC) > 0);
            StyleSetUnderline(n, (curType.fontstyle & mySTC_STYLE_UNDERL) > 0);
            StyleSetVisible(n, (curType.fontstyle & mySTC_STYLE_HIDDEN) == 0);
            StyleSetCase(n, curType.lettercase);
            const wxChar* pwords = curInfo->styles[n].words;
            if (pwords) {
                SetKeyWords(keywordnr, pwords);
                keywordnr += 1;
            }
        }
    }

    SetMarginType(m_DividerID, wxSTC_MARGIN_SYMBOL);
    SetMarginWidth(m_DividerID, 0);
    SetMarginSensitive(m_DividerID, false);

    SetMarginType(m_FoldingID, wxSTC_MARGIN_SYMBOL);
    SetMarginMask(m_FoldingID, wxSTC_MASK_FOLDERS);
    SetMarginWidth(m_FoldingID, 0);
    SetMarginSensitive(m_FoldingID, false);
    // With folding disabled, the folding margin stays hidden and insensitive and no fold
    // properties are set. A row with folds 0, such as the default language, hides the margin and
    // sets fold to 0.
    if (g_CommonPrefs.foldEnable) {
        const int folds = curInfo->folds;
        SetMarginWidth(m_FoldingID, folds != 0 ? m_FoldingMargin : 0);
        SetMarginSensitive(m_FoldingID, folds != 0);
        SetProperty(wxT("fold"), folds != 0 ? wxT("1") : wxT("0"));
        SetProperty(wxT("fold.comment"), (folds & mySTC_FOLD_COMMENT) > 0 ? wxT("1") : wxT("0"));
        SetProperty(wxT("fold.compact"), (folds & mySTC_FOLD_COMPACT) > 0 ? wxT("1") : wxT("0"));
        SetProperty(wxT("fold.preprocessor"), (folds & mySTC_FOLD_PREPROC) > 0 ? wxT("1") : wxT("0"));
        SetProperty(wxT("fold.html"), (folds & mySTC_FOLD_HTML) > 0 ? wxT("1") : wxT("0"));
        SetProperty(wxT("fold.html.preprocessor"), (folds & mySTC_FOLD_HTMLPREP) > 0 ? wxT("1") : wxT("0"));
        SetProperty(wxT("fold.comment.python"), (folds & mySTC_FOLD_COMMENTPY) > 0 ? wxT("1") : wxT("0"));
        SetProperty(wxT("fold.quotes.python"), (folds & mySTC_FOLD_QUOTESPY) > 0 ? wxT("1") : wxT("0"));
    }
    SetFoldFlags(wxSTC_FOLDFLAG_LINEBEFORE_CONTRACTED | wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);

    SetTabWidth(4);
    SetUseTabs(false);
    SetTabIndents(true);
    SetBackSpaceUnIndents(true);
    SetIndent(g_CommonPrefs.indentEnable ? 4 : 0);

    SetEdgeColumn(80);
    ApplyViewFlags();

    return true;
}

void Edit::OnHilightLang(wxCommandEvent& event)
{
    // For example, the command ID_HILIGHTFIRST + 2 applies the third row, Python.
    const int n = event.GetId() - ID_HILIGHTFIRST;
    // Identifiers past the table's rows name no language and do nothing.
    if (n >= 0 && n < g_LanguagePrefsSize)
        InitializePrefs(g_LanguagePrefs[n].name);
}
