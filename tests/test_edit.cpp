// The editor's own state and its file loading and saving.
#include "tests/support/support.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/testing.h>

#include "editor/edit.h"

namespace {

using EditTest = vt::EditorTest;

}  // namespace

// Compares the global preference flags with a fixed list in the order they are read below; a
// failure names the field by index, counting syntaxEnable as 0 and whiteSpaceEnable as 10.
TEST(CommonPrefs, FixedFlagsInFieldOrder)
{
    const bool expected[] = {true, true, true, false, false, false, false, false, true, false, false};
    const bool actual[] = {g_CommonPrefs.syntaxEnable,      g_CommonPrefs.foldEnable,
                           g_CommonPrefs.indentEnable,      g_CommonPrefs.readOnlyInitial,
                           g_CommonPrefs.overTypeInitial,   g_CommonPrefs.wrapModeInitial,
                           g_CommonPrefs.displayEOLEnable,  g_CommonPrefs.indentGuideEnable,
                           g_CommonPrefs.lineNumberEnable,  g_CommonPrefs.longLineOnEnable,
                           g_CommonPrefs.whiteSpaceEnable};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(actual[i], expected[i]) << "field " << i;
}

TEST_F(EditTest, NewEditorIsEmptyPlainAndEditable)
{
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(edit->GetFilename(), "");
    EXPECT_FALSE(edit->Modified());
    EXPECT_EQ(edit->GetName(), wxSTCNameStr);
    EXPECT_FALSE(edit->GetViewEOL());
    EXPECT_FALSE(edit->GetIndentationGuides());
    EXPECT_EQ(edit->GetEdgeMode(), wxSTC_EDGE_NONE);
    EXPECT_EQ(edit->GetViewWhiteSpace(), wxSTC_WS_INVISIBLE);
    EXPECT_FALSE(edit->GetOvertype());
    EXPECT_FALSE(edit->GetReadOnly());
    EXPECT_EQ(edit->GetWrapMode(), wxSTC_WRAP_NONE);
    EXPECT_EQ(edit->GetLayoutCache(), wxSTC_CACHE_PAGE);
    // "_999999" in the test machine's 10-point DejaVu Sans Mono: seven cells
    // of 8 pixels.
    EXPECT_EQ(edit->GetLineNrMarginWidth(), 7 * 8);
    // This weaker bound still shows whether a margin width was computed at all when the exact
    // pixel check fails on a machine with another font.
    EXPECT_GT(edit->GetLineNrMarginWidth(), 0);
    EXPECT_EQ(edit->GetFoldingMarginWidth(), 16);
    // The line-number width is known, yet margin 0 starts at zero width, so a new editor shows no
    // line numbers.
    EXPECT_EQ(edit->GetMarginWidth(0), 0);
    ASSERT_NE(edit->GetLanguageInfo(), nullptr);
    // No language has been chosen yet, so the editor reports the default entry.
    EXPECT_STREQ(edit->GetLanguageInfo()->name, wxT("<default>"));
}

TEST_F(EditTest, LoadingMissingAndEmptyFiles)
{
    // A missing file: empty and unmodified under its name, so that a save
    // after an edit creates it.
    std::string missing = dir + "/new.ck";
    edit->SetText("old text");
    // Loading a path that does not exist still succeeds: the old text is dropped and undo history
    // cleared, while the name is kept.
    EXPECT_TRUE(edit->LoadFile(wxString(missing)));
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->CanUndo());
    EXPECT_EQ(edit->GetFilename(), wxString(missing));
    edit->AddText("1 => int a;\n");
    EXPECT_TRUE(edit->Modified());
    // SaveFile with no argument writes under the name kept from that load.
    EXPECT_TRUE(edit->SaveFile());
    EXPECT_EQ(vt::ReadFile(missing), "1 => int a;\n");
    EXPECT_FALSE(edit->Modified());

    std::string empty = vt::WriteFile(dir + "/empty.ck", "");
    // This edit marks the buffer modified, so the checks below show that loading an empty file
    // clears the flag.
    edit->AddText("x");
    EXPECT_TRUE(edit->LoadFile(wxString(empty)));
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_FALSE(edit->Modified());
}

TEST_F(EditTest, ReloadWithEmptyNameDropsChanges)
{
    std::string path = vt::WriteFile(dir + "/a.ck", "on disk\n");
    edit->LoadFile(wxString(path));
    edit->AddText("unsaved ");
    EXPECT_TRUE(edit->Modified());
    // An empty name reloads the current file from disk, discarding the unsaved insertion while
    // keeping the name.
    edit->LoadFile(wxString());
    EXPECT_EQ(edit->GetText(), "on disk\n");
    EXPECT_EQ(edit->GetFilename(), wxString(path));
    EXPECT_FALSE(edit->Modified());
}

TEST_F(EditTest, SaveWritesNothingWhenUnmodified)
{
    // No dialog may appear: wxTEST_DIALOG fails on an unexpected one.
    VT_NO_DIALOG(EXPECT_TRUE(edit->SaveFile()));  // no name, not modified

    std::string path = vt::WriteFile(dir + "/keep.ck", "disk\n");
    edit->LoadFile(wxString(path));
    // The file changes on disk behind the editor; since the editor is unmodified, the save below
    // must leave that content untouched.
    vt::WriteFile(path, "changed outside\n");
    VT_NO_DIALOG(EXPECT_TRUE(edit->SaveFile()));
    EXPECT_EQ(vt::ReadFile(path), "changed outside\n");
}

TEST_F(EditTest, LoadWithADialog)
{
    std::string path = vt::WriteFile(dir + "/picked.ck", "picked\n");
    // The first dialog is cancelled, so loading fails and no name is taken; the second returns the
    // path, whose text is then loaded.
    wxTEST_DIALOG(EXPECT_FALSE(edit->LoadFile()),
                  vt::ExpectFile(wxString(), wxID_CANCEL));
    EXPECT_EQ(edit->GetFilename(), "");
    wxTEST_DIALOG(EXPECT_TRUE(edit->LoadFile()),
                  vt::ExpectFile(wxString(path)));
    EXPECT_EQ(edit->GetFilename(), wxString(path));
    EXPECT_EQ(edit->GetText(), "picked\n");
}

TEST_F(EditTest, LoadWhileReadOnlyReplacesTheText)
{
    std::string a = vt::WriteFile(dir + "/a.txt", "text of a\n");
    std::string b = vt::WriteFile(dir + "/b.txt", "text of b\n");
    edit->LoadFile(wxString(a));
    // Read-only is set before b is loaded to show that loading still replaces the text and keeps
    // the flag.
    edit->SetReadOnly(true);
    edit->LoadFile(wxString(b));
    // The text on screen is the one of the file named, so no later save
    // can write a's text into b.
    EXPECT_EQ(edit->GetText(), "text of b\n");
    EXPECT_EQ(edit->GetFilename(), wxString(b));
    EXPECT_TRUE(edit->GetReadOnly());  // no language took over the view
}
