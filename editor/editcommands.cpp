// The editor's event table and the commands of the Edit, View and Extra menus.
#include "editor/edit.h"

// Routes the Edit, View and Extra menu commands to the editor's handlers; the highlight range
// covers all 100 ids from ID_HILIGHTFIRST to ID_HILIGHTLAST, and margin clicks and added
// characters are taken from any control id.
wxBEGIN_EVENT_TABLE(Edit, wxStyledTextCtrl)
    EVT_SIZE(Edit::OnSize)
    EVT_MENU(wxID_CLEAR, Edit::OnEditClear)
    EVT_MENU(wxID_CUT, Edit::OnEditCut)
    EVT_MENU(wxID_COPY, Edit::OnEditCopy)
    EVT_MENU(wxID_PASTE, Edit::OnEditPaste)
    EVT_MENU(ID_INDENTINC, Edit::OnEditIndentInc)
    EVT_MENU(ID_INDENTRED, Edit::OnEditIndentRed)
    EVT_MENU(wxID_SELECTALL, Edit::OnEditSelectAll)
    EVT_MENU(ID_SELECTLINE, Edit::OnEditSelectLine)
    EVT_MENU(wxID_REDO, Edit::OnEditRedo)
    EVT_MENU(wxID_UNDO, Edit::OnEditUndo)
    EVT_MENU(wxID_FIND, Edit::OnFind)
    EVT_MENU(ID_FINDNEXT, Edit::OnFindNext)
    EVT_MENU(ID_REPLACE, Edit::OnReplace)
    EVT_MENU(ID_REPLACENEXT, Edit::OnReplaceNext)
    EVT_MENU(ID_BRACEMATCH, Edit::OnBraceMatch)
    EVT_MENU(ID_GOTO, Edit::OnGoto)
    EVT_MENU_RANGE(ID_HILIGHTFIRST, ID_HILIGHTLAST, Edit::OnHilightLang)
    EVT_MENU(ID_DISPLAYEOL, Edit::OnDisplayEOL)
    EVT_MENU(ID_INDENTGUIDE, Edit::OnIndentGuide)
    EVT_MENU(ID_LINENUMBER, Edit::OnLineNumber)
    EVT_MENU(ID_LONGLINEON, Edit::OnLongLineOn)
    EVT_MENU(ID_WHITESPACE, Edit::OnWhiteSpace)
    EVT_MENU(ID_FOLDTOGGLE, Edit::OnFoldToggle)
    EVT_MENU(ID_OVERTYPE, Edit::OnSetOverType)
    EVT_MENU(ID_READONLY, Edit::OnSetReadOnly)
    EVT_MENU(ID_WRAPMODEON, Edit::OnWrapmodeOn)
    EVT_MENU(ID_USECHARSET_ANSI, Edit::OnUseCharset)
    EVT_MENU(ID_USECHARSET_MAC, Edit::OnUseCharset)
    EVT_MENU(ID_CHANGELOWER, Edit::OnChangeCase)
    EVT_MENU(ID_CHANGEUPPER, Edit::OnChangeCase)
    EVT_MENU(ID_CONVERTCR, Edit::OnConvertEOL)
    EVT_MENU(ID_CONVERTCRLF, Edit::OnConvertEOL)
    EVT_MENU(ID_CONVERTLF, Edit::OnConvertEOL)
    EVT_STC_MARGINCLICK(wxID_ANY, Edit::OnMarginClick)
    EVT_STC_CHARADDED(wxID_ANY, Edit::OnCharAdded)
wxEND_EVENT_TABLE()

void Edit::OnSize(wxSizeEvent& event)
{
    // The scroll width is the client width plus each margin that the common preferences enable: on
    // a 600-wide client with a 50-wide line-number margin and the 16-wide folding margin, it
    // becomes 666.
    int x = GetClientSize().x + (g_CommonPrefs.lineNumberEnable ? m_LineNrMargin : 0)
            + (g_CommonPrefs.foldEnable ? m_FoldingMargin : 0);
    // A width of zero or less, as a window not yet laid out may report, is not handed to the
    // control.
    if (x > 0)
        SetScrollWidth(x);
    // Skipping lets the control's own size handling run after this one.
    event.Skip();
}

void Edit::OnEditUndo(wxCommandEvent&)
{
    if (CanUndo())
        Undo();
}

void Edit::OnEditRedo(wxCommandEvent&)
{
    if (CanRedo())
        Redo();
}

void Edit::OnEditCut(wxCommandEvent&)
{
    // Cut changes the text, so it also stops at read-only; copying below needs only a non-empty
    // selection.
    if (GetReadOnly() || GetSelectionEnd() - GetSelectionStart() <= 0)
        return;
    Cut();
}

void Edit::OnEditCopy(wxCommandEvent&)
{
    if (GetSelectionEnd() - GetSelectionStart() <= 0)
        return;
    Copy();
}

void Edit::OnEditPaste(wxCommandEvent&)
{
    if (CanPaste())
        Paste();
}

void Edit::OnEditClear(wxCommandEvent&)
{
    if (GetReadOnly())
        return;
    Clear();
}

void Edit::OnEditIndentInc(wxCommandEvent&)
{
    // Runs the same command as the Tab key, so the menu item and the key indent alike.
    CmdKeyExecute(wxSTC_CMD_TAB);
}

void Edit::OnEditIndentRed(wxCommandEvent&)
{
    CmdKeyExecute(wxSTC_CMD_DELETEBACK);
}

void Edit::OnEditSelectAll(wxCommandEvent&)
{
    SetSelection(0, GetTextLength());
}

void Edit::OnEditSelectLine(wxCommandEvent&)
{
    int lineStart = PositionFromLine(GetCurrentLine());
    // Ending at the next line's start puts the current line's end inside the selection.
    int lineEnd = PositionFromLine(GetCurrentLine() + 1);
    SetSelection(lineStart, lineEnd);
}

void Edit::OnFind(wxCommandEvent&) {}
void Edit::OnFindNext(wxCommandEvent&) {}
void Edit::OnReplace(wxCommandEvent&) {}
void Edit::OnReplaceNext(wxCommandEvent&) {}
void Edit::OnGoto(wxCommandEvent&) {}

void Edit::OnBraceMatch(wxCommandEvent&)
{
    // The brace at the caret and its match: with '(' at 10 and ')' at 15, positions 11 to 15 are
    // highlighted and selected.
    int min = GetCurrentPos();
    int max = BraceMatch(min);
    if (max > (min + 1)) {
        BraceHighlight(min + 1, max);
        SetSelection(min + 1, max);
    } else {
        // No match, a match before the caret, or an empty pair such as "()" all mark the caret's
        // brace as unmatched.
        BraceBadLight(min);
    }
}

void Edit::OnDisplayEOL(wxCommandEvent&)
{
    SetViewEOL(!GetViewEOL());
}

void Edit::OnIndentGuide(wxCommandEvent&)
{
    SetIndentationGuides(!GetIndentationGuides());
}

void Edit::OnLineNumber(wxCommandEvent&)
{
    // Width 0 hides the line numbers; showing them restores the width measured for seven digits in
    // the constructor.
    SetMarginWidth(m_LineNrID, GetMarginWidth(m_LineNrID) == 0 ? m_LineNrMargin : 0);
}

void Edit::OnLongLineOn(wxCommandEvent&)
{
    // Any mode other than none, background included, turns the edge off.
    SetEdgeMode(GetEdgeMode() == wxSTC_EDGE_NONE ? wxSTC_EDGE_LINE : wxSTC_EDGE_NONE);
}

void Edit::OnWhiteSpace(wxCommandEvent&)
{
    SetViewWhiteSpace(GetViewWhiteSpace() == wxSTC_WS_INVISIBLE ? wxSTC_WS_VISIBLEALWAYS
                                                                 : wxSTC_WS_INVISIBLE);
}

void Edit::OnFoldToggle(wxCommandEvent&)
{
    // Acts on the fold header that contains the caret's line, not on that line itself.
    ToggleFold(GetFoldParent(GetCurrentLine()));
}

void Edit::OnSetOverType(wxCommandEvent&)
{
    SetOvertype(!GetOvertype());
}

void Edit::OnSetReadOnly(wxCommandEvent&)
{
    SetReadOnly(!GetReadOnly());
}

void Edit::OnWrapmodeOn(wxCommandEvent&)
{
    SetWrapMode(GetWrapMode() == wxSTC_WRAP_NONE ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}

void Edit::OnUseCharset(wxCommandEvent&)
{
    for (int n = 0; n < wxSTC_STYLE_LASTPREDEFINED; ++n)
        StyleSetCharacterSet(n, wxSTC_CHARSET_ANSI);
#if wxUSE_UNICODE
    // The control hands its text over as UTF-8 here: a single-byte code page
    // would let edits split characters, and the text would no longer convert
    // back (a save would write it empty).
    SetCodePage(wxSTC_CP_UTF8);
#else
    SetCodePage(0);
#endif
}

void Edit::OnChangeCase(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_CHANGELOWER:
        CmdKeyExecute(wxSTC_CMD_LOWERCASE);
        break;
    case ID_CHANGEUPPER:
        CmdKeyExecute(wxSTC_CMD_UPPERCASE);
        break;
    }
}

void Edit::OnConvertEOL(wxCommandEvent& event)
{
    // Starts from the current mode, so an id not listed reconverts to the mode already set.
    int eolMode = GetEOLMode();
    switch (event.GetId()) {
    case ID_CONVERTCR:
        eolMode = wxSTC_EOL_CR;
        break;
    case ID_CONVERTCRLF:
        eolMode = wxSTC_EOL_CRLF;
        break;
    case ID_CONVERTLF:
        eolMode = wxSTC_EOL_LF;
        break;
    }
    // The existing line ends are converted and the mode is set, so lines typed afterwards use the
    // same ending.
    ConvertEOLs(eolMode);
    SetEOLMode(eolMode);
}

void Edit::OnMarginClick(wxStyledTextEvent& event)
{
    // Margin 2 is the folding margin set up in the constructor; clicks in the other margins do
    // nothing here.
    if (event.GetMargin() == 2) {
        int lineClick = LineFromPosition(event.GetPosition());
        int levelClick = GetFoldLevel(lineClick);
        // Only a header line opens or closes a fold.
        if ((levelClick & wxSTC_FOLDLEVELHEADERFLAG) > 0)
            ToggleFold(lineClick);
    }
}

void Edit::OnCharAdded(wxStyledTextEvent& event)
{
    char chr = static_cast<char>(event.GetKey());
    int currentLine = GetCurrentLine();
    // Only a new line that has a line above it copies an indentation.
    if (chr == '\n' && currentLine > 0) {
        int lineInd = GetLineIndentation(currentLine - 1);
        // An unindented line above leaves the new line and the caret as they are.
        if (lineInd == 0)
            return;
        SetLineIndentation(currentLine, lineInd);
        // Puts the caret after the copied indentation: four spaces above a new line starting at 40
        // put it at 44.
        GotoPos(PositionFromLine(currentLine) + lineInd);
    }
}
