// Routing of the Edit, View and Extra commands to the text they act on,
// only while the edit tab is in view: an Edit item chosen in the menu to
// the file field when it has the focus, else to the editor; a key only to
// the editor with the focus. With the workarounds that keep GTK's
// check-item ticks true to what was done.
#include "controller/oscwindow.h"

#include <wx/menu.h>

#include "editor/edit.h"

bool OSCWindow::EditorShown() const
{
    return m_edit && notebook->GetCurrentPage() == m_edit->GetParent();
}

namespace {

// The Edit menu's commands, which act on the text being edited.
bool isTextCommand(int id)
{
    switch (id) {
    case wxID_UNDO: case wxID_REDO: case wxID_CUT: case wxID_COPY: case wxID_PASTE:
    case wxID_CLEAR: case wxID_SELECTALL: case ID_BRACEMATCH: case ID_INDENTINC:
    case ID_INDENTRED: case ID_SELECTLINE:
        return true;
    default:
        return false;
    }
}

// Whether the file field does `id` now: it has no braces, indentation or
// lines of its own. Paste does not ask the clipboard, which would run the
// event loop inside a focus change.
bool fieldCan(const wxTextEntry* field, int id)
{
    long from = 0, to = 0;
    field->GetSelection(&from, &to);
    switch (id) {
    case wxID_UNDO: return field->CanUndo();
    case wxID_REDO: return field->CanRedo();
    case wxID_CUT: return field->CanCut();
    case wxID_COPY: return field->CanCopy();
    case wxID_PASTE: return field->IsEditable();
    case wxID_CLEAR: return field->IsEditable() && (from < to || from < field->GetLastPosition());
    case wxID_SELECTALL: return true;
    default: return false;
    }
}

// The command as the field's own keys do it: Delete takes the selection,
// or else the character after the insertion point.
void fieldDo(wxTextEntry* field, int id)
{
    if (!fieldCan(field, id))
        return;
    long from = 0, to = 0;
    field->GetSelection(&from, &to);
    switch (id) {
    case wxID_UNDO: field->Undo(); break;
    case wxID_REDO: field->Redo(); break;
    case wxID_CUT: field->Cut(); break;
    case wxID_COPY: field->Copy(); break;
    case wxID_PASTE: field->Paste(); break;
    case wxID_CLEAR: field->Remove(from, from < to ? to : from + 1); break;
    case wxID_SELECTALL: field->SelectAll(); break;
    }
}

// The check item that carries `id` in `bar`, or null where there is none.
wxMenuItem* checkItem(const wxMenuBar* bar, int id)
{
    wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
    return item && item->IsCheckable() ? item : nullptr;
}

}  // namespace

void OSCWindow::OnEdit(wxCommandEvent& event)
{
    // A menu's accelerator fires wherever the focus is: an editor command
    // from a key acts only where the editor has the focus. One chosen from
    // the menu acts on the text being edited, the file field's or that of
    // the editor in view.
    if (!keyAwayFromEditor) {
        if (FindFocus() == chuckFileName && isTextCommand(event.GetId())) {
            fieldDo(chuckFileName, event.GetId());
            return;
        }
        if (EditorShown()) {
            static_cast<wxEvtHandler*>(m_edit)->ProcessEvent(event);
            return;
        }
    }
    // GTK ticks a check item on its accelerator before the command comes,
    // even while the item is disabled: a dropped command keeps its tick.
    wxMenuItem* item = checkItem(GetMenuBar(), event.GetId());
    if (item && item->IsChecked() == event.IsChecked())
        item->Check(!event.IsChecked());
}

void OSCWindow::OnUpdateEdit(wxUpdateUIEvent& event)
{
    const bool shown = EditorShown();
    if (shown && FindFocus() == chuckFileName && isTextCommand(event.GetId()))
        event.Enable(fieldCan(chuckFileName, event.GetId()));
    else
        event.Enable(shown);
    // GTK ticks a disabled check item on its accelerator and sends nothing:
    // the tick goes back to the one that the toolkit last set.
    wxMenuItem* item = shown ? nullptr : checkItem(GetMenuBar(), event.GetId());
    if (item) {
        const bool tick = item->wxMenuItemBase::IsChecked();
        if (item->IsChecked() != tick) {
            item->Check(!tick);
            item->Check(tick);
        }
    }
}

void OSCWindow::OnUpdateClose(wxUpdateUIEvent& event)
{
    // Close empties the editor, which only the edit tab shows.
    event.Enable(EditorShown());
}

void OSCWindow::OnPageChanged(wxBookCtrlEvent& event)
{
    // GTK updates a menu only when it opens, and a disabled item's
    // accelerator stays off until then: the items follow the tab at once.
    if (m_edit)
        DoMenuUpdates();
    event.Skip();
}

void OSCWindow::OnChildFocus(wxChildFocusEvent& event)
{
    // The Edit items follow the text that has the focus, and so do their keys.
    if (m_edit)
        DoMenuUpdates();
    event.Skip();
}

void OSCWindow::OnCharHook(wxKeyEvent& event)
{
    // The focused window sees the key first; a menu accelerator that it
    // leaves unused fires within the same key press, before this is reset.
    if (FindFocus() != m_edit && !keyAwayFromEditor) {
        keyAwayFromEditor = true;
        CallAfter([this] { keyAwayFromEditor = false; });
    }
    event.Skip();
}
