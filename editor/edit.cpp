#include "editor/edit.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>

#include "files/filebytes.h"

Edit::Edit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxStyledTextCtrl(parent, id, pos, size, style, wxSTCNameStr)
{
    m_filename = wxEmptyString;
    m_LineNrID = 0;
    m_DividerID = 1;
    m_FoldingID = 2;
    m_language = nullptr;
    m_LineNrMargin = 0;
    m_FoldingMargin = 0;

    ApplyViewFlags();

    StyleSetFont(wxSTC_STYLE_DEFAULT, BaseFont());
    StyleSetForeground(wxSTC_STYLE_DEFAULT, *wxBLACK);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, *wxWHITE);
    StyleSetForeground(wxSTC_STYLE_LINENUMBER, NamedColour(wxT("DARK GREY")));
    StyleSetBackground(wxSTC_STYLE_LINENUMBER, *wxWHITE);
    StyleSetForeground(wxSTC_STYLE_INDENTGUIDE, NamedColour(wxT("DARK GREY")));

    InitializePrefs(wxGetTranslation(wxT("<default>")));

    SetVisiblePolicy(wxSTC_VISIBLE_STRICT | wxSTC_VISIBLE_SLOP, 1);
    SetXCaretPolicy(wxSTC_CARET_EVEN | wxSTC_CARET_STRICT | wxSTC_CARET_SLOP, 1);
    SetYCaretPolicy(wxSTC_CARET_EVEN | wxSTC_CARET_STRICT | wxSTC_CARET_SLOP, 1);

    MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_DOTDOTDOT, NamedColour(wxT("BLACK")), NamedColour(wxT("BLACK")));
    MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_ARROWDOWN, NamedColour(wxT("BLACK")), NamedColour(wxT("BLACK")));
    MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_EMPTY, NamedColour(wxT("BLACK")), NamedColour(wxT("BLACK")));
    MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_DOTDOTDOT, NamedColour(wxT("BLACK")), NamedColour(wxT("WHITE")));
    MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_ARROWDOWN, NamedColour(wxT("BLACK")), NamedColour(wxT("WHITE")));
    MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_EMPTY, NamedColour(wxT("BLACK")), NamedColour(wxT("BLACK")));
    MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_EMPTY, NamedColour(wxT("BLACK")), NamedColour(wxT("BLACK")));

    m_LineNrMargin = TextWidth(wxSTC_STYLE_LINENUMBER, wxT("_999999"));
    m_FoldingMargin = 16;

#ifndef __WXGTK__
    // Tab arrives as the Edit menu's indent command instead.
    CmdKeyClear(wxSTC_KEY_TAB, 0);
#endif
    // GTK refuses Tab as a menu accelerator, so there the editor keeps its own
    // Tab binding, which runs the same command as the menu's indent item.

    SetLayoutCache(wxSTC_CACHE_PAGE);
}

Edit::~Edit() = default;

namespace {

// The bytes of `path` for the editor; a name that names nothing yet is a new,
// empty text. False, with the reason in the toolkit's log, when the file
// cannot be read or is too large for the control.
bool ReadForEditing(const wxString& path, std::string& bytes)
{
    bytes.clear();
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        wxLogSysError(wxT("Cannot open file '%s'"), path);
        return false;
    }
    // Only regular files are read: a folder's or a device's size is not its
    // content's, and a pipe would block.
    if (!S_ISREG(st.st_mode))
        return true;
    // Checked before the read and again after it, as the file may grow.
    if (st.st_size <= INT_MAX && !ReadFileBytes(path, bytes))
        return false;
    if (st.st_size > INT_MAX || bytes.size() > INT_MAX) {
        bytes.clear();
        wxLogError(wxT("File '%s' is too large to edit."), path);
        return false;
    }
    return true;
}

}  // namespace

int LineEndModeOf(const std::string& bytes, int mode)
{
    const size_t end = bytes.find_first_of("\r\n");
    if (end == std::string::npos)
        return mode;
    if (bytes[end] == '\n')
        return wxSTC_EOL_LF;
    return end + 1 < bytes.size() && bytes[end + 1] == '\n' ? wxSTC_EOL_CRLF : wxSTC_EOL_CR;
}

bool Edit::LoadFile(const wxString& filename)
{
    const wxString name = filename.IsEmpty() ? m_filename : filename;
    // A file that cannot be read leaves the text, its name, its modified
    // state and its language as they were.
    std::string bytes;
    if (!ReadForEditing(name, bytes))
        return false;
    m_filename = name;
    // A read-only text would refuse the load and stay on screen under the
    // new file's name, where a later save would write it over that file.
    const bool readOnly = GetReadOnly();
    SetReadOnly(false);
    // Each change event carries its text converted to a string: for a large
    // file that conversion took most of the load, and no one reads it.
    const int mask = GetModEventMask();
    SetModEventMask(0);
    ClearAll();
    SetEOLMode(LineEndModeOf(bytes, GetEOLMode()));
    // The bytes as they are, NULs and bytes that are not UTF-8 included;
    // appending leaves the caret at the start.
    if (!bytes.empty())
        AppendTextRaw(bytes.data(), static_cast<int>(bytes.size()));
    SetModEventMask(mask);
    EmptyUndoBuffer();

    wxFileName fname(m_filename);
    if (!InitializePrefs(DeterminePrefs(fname.GetFullName())))
        SetReadOnly(readOnly);
    return true;
}

bool Edit::LoadFile()
{
    wxString name = m_filename;
    if (name.IsEmpty()) {
        wxFileDialog dlg(this, wxT("Open file"), wxEmptyString, wxEmptyString, wxT("Any file (*)|*"),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
        if (dlg.ShowModal() != wxID_OK)
            return false;
        // The chosen name becomes the editor's only once its file is read.
        name = dlg.GetPath();
    }
    return LoadFile(name);
}

bool Edit::SaveFile()
{
    if (!Modified())
        return true;

    if (!m_filename.IsEmpty())
        return WriteFile(m_filename);
    wxFileDialog dlg(this, wxT("Save file"), wxEmptyString, wxEmptyString, wxT("Any file (*)|*"),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK)
        return false;
    // The text is named only once it is in the file: after a failed write a
    // name would say it had been saved there.
    return SaveFile(dlg.GetPath());
}

bool Edit::SaveFile(const wxString& filename)
{
    // The text now belongs to the file it was written to: a later save must
    // not put the edits meant for it over the earlier file.
    if (!WriteFile(filename))
        return false;
    m_filename = filename;
    return true;
}

bool Edit::WriteFile(const wxString& filename)
{
    // The control's bytes with their real length, a NUL among them; read
    // in place, as a copy of a large text would cost as much as the write.
    const int length = GetLength();
    if (!WriteFileBytes(filename, GetCharacterPointer(), static_cast<size_t>(length)))
        return false;
    SetSavePoint();
    return true;
}

bool Edit::Modified()
{
    // Read-only mode locks editing, not saving: changes made before it
    // still wait to be saved.
    return GetModify();
}

namespace {

// The control's own code of a key that the toolkit names otherwise; other
// codes (letters in upper case, function keys) are the same in both.
int ControlKeyCode(int code)
{
    static const struct {
        int toolkit, control;
    } keys[] = {
        {WXK_DOWN, wxSTC_KEY_DOWN},         {WXK_UP, wxSTC_KEY_UP},
        {WXK_LEFT, wxSTC_KEY_LEFT},         {WXK_RIGHT, wxSTC_KEY_RIGHT},
        {WXK_HOME, wxSTC_KEY_HOME},         {WXK_END, wxSTC_KEY_END},
        {WXK_PAGEUP, wxSTC_KEY_PRIOR},      {WXK_PAGEDOWN, wxSTC_KEY_NEXT},
        {WXK_DELETE, wxSTC_KEY_DELETE},     {WXK_INSERT, wxSTC_KEY_INSERT},
        {WXK_ESCAPE, wxSTC_KEY_ESCAPE},     {WXK_BACK, wxSTC_KEY_BACK},
        {WXK_TAB, wxSTC_KEY_TAB},           {WXK_RETURN, wxSTC_KEY_RETURN},
        {WXK_ADD, wxSTC_KEY_ADD},           {WXK_NUMPAD_ADD, wxSTC_KEY_ADD},
        {WXK_SUBTRACT, wxSTC_KEY_SUBTRACT}, {WXK_NUMPAD_SUBTRACT, wxSTC_KEY_SUBTRACT},
        {WXK_DIVIDE, wxSTC_KEY_DIVIDE},     {WXK_NUMPAD_DIVIDE, wxSTC_KEY_DIVIDE},
        {WXK_WINDOWS_LEFT, wxSTC_KEY_WIN},  {WXK_WINDOWS_RIGHT, wxSTC_KEY_RWIN},
        {WXK_WINDOWS_MENU, wxSTC_KEY_MENU},
    };
    for (const auto& k : keys)
        if (k.toolkit == code)
            return k.control;
    return code;
}

}  // namespace

void Edit::ReleaseMenuKeys(const wxMenu* menu)
{
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            ReleaseMenuKeys(item->GetSubMenu());
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (!accel)
            continue;
        const int flags = accel->GetFlags();
        const int code = accel->GetKeyCode();
        // Left to the control, a key with a character code and neither Ctrl
        // nor Alt (Delete) would be typed into the text as that character;
        // such a key keeps its binding, which for Delete is the same Clear
        // that the Edit menu's Delete runs.
        if (!(flags & (wxACCEL_CTRL | wxACCEL_ALT)) && code < WXK_START)
            continue;
        int modifiers = 0;
        if (flags & wxACCEL_SHIFT)
            modifiers |= wxSTC_KEYMOD_SHIFT;
        if (flags & wxACCEL_CTRL)
            modifiers |= wxSTC_KEYMOD_CTRL;
        if (flags & wxACCEL_ALT)
            modifiers |= wxSTC_KEYMOD_ALT;
        // CmdKeyClear would bind the key to the control's do-nothing command,
        // which still takes it. Command 0 is what the key map reports for a
        // key it does not know, so the key goes on to the menu.
        CmdKeyAssign(ControlKeyCode(code), modifiers, 0);
    }
}

void Edit::ReleaseMenuKeys(const wxMenuBar* bar)
{
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ReleaseMenuKeys(bar->GetMenu(i));
}
