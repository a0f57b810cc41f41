// The editor's language tables and how a language is chosen and applied.
#include "tests/support/support.h"

#include <wx/colour.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <set>
#include <vector>

#include "controller/oscwindow.h"
#include "editor/edit.h"
#include "editor/prefs.h"

using vt::Pump;

namespace {

// Splits a keyword list on spaces. wxTOKEN_STRTOK drops empty tokens, so doubled, leading or
// trailing spaces never add words, and an empty list gives an empty vector.
std::vector<wxString> Words(const wxChar* list)
{
    std::vector<wxString> words;
    wxStringTokenizer tok(list, wxT(" "), wxTOKEN_STRTOK);
    while (tok.HasMoreTokens())
        words.push_back(tok.GetNextToken());
    return words;
}

// Renders a colour as decimal "r,g,b" with alpha ignored, so an expected colour compares as a
// readable string and shows as one when a check fails.
std::string Rgb(const wxColour& c)
{
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue());
}

}  // namespace

// For each keyword list, checks its word count, its first two and last two words, and that no word
// appears twice.
TEST(LanguageTables, KeywordListsHaveTheirWords)
{
    // A null entry in first or last means that position goes unchecked. A one-word list such as
    // CppWordlist2 has no second word, so first[1] and last[0] are null there.
    struct Case {
        const char* what;
        const wxChar* list;
        size_t count;
        const wxChar* first[2];
        const wxChar* last[2];
    };
    const Case cases[] = {
        {"CppWordlist1", CppWordlist1, 63, {wxT("asm"), wxT("auto")}, {wxT("wchar_t"), wxT("while")}},
        {"CppWordlist2", CppWordlist2, 1, {wxT("file"), nullptr}, {nullptr, wxT("file")}},
        {"CppWordlist3", CppWordlist3, 95, {wxT("a"), wxT("addindex")}, {wxT("{"), wxT("}")}},
        {"ChucKWordlist1", ChucKWordlist1, 49, {wxT("int"), wxT("float")}, {wxT("adc"), wxT("blackhole")}},
        {"ChucKWordlist2", ChucKWordlist2, 69, {wxT("dac"), wxT("adc")}, {wxT("WaveLoop"), wxT("WvOut")}},
        {"ChucKWordlist3", ChucKWordlist3, 4, {wxT("slider"), wxT("xypad")}, {wxT("button"), wxT("toggle")}},
        {"PythonWordlist1", PythonWordlist1, 30, {wxT("and"), wxT("assert")}, {wxT("while"), wxT("yield")}},
        {"PythonWordlist2", PythonWordlist2, 50, {wxT("ACCELERATORS"), wxT("ALT")},
         {wxT("VERSIONINFO"), wxT("VIRTKEY")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.list, nullptr);
        const std::vector<wxString> w = Words(c.list);
        // The count must match before indexing, so w[1] and w[size-2] below stay inside a list of
        // the expected length.
        ASSERT_EQ(w.size(), c.count);
        if (c.first[0]) {
            EXPECT_EQ(w[0], c.first[0]);
        }
        if (c.first[1]) {
            EXPECT_EQ(w[1], c.first[1]);
        }
        // last[0] is null for the one-word list, which keeps w.size() - 2 from wrapping round to a
        // huge index.
        if (c.last[0]) {
            EXPECT_EQ(w[w.size() - 2], c.last[0]);
        }
        EXPECT_EQ(w.back(), c.last[1]);
        // Any repeated word collapses in the set, so the set comes out smaller than count.
        EXPECT_EQ(std::set<wxString>(w.begin(), w.end()).size(), c.count) << "a word repeats";
    }

    // The documentation keywords hold the odd tokens word for word.
    const std::vector<wxString> doc = Words(CppWordlist3);
    // Reaching this point means the count of 95 held, since a failing ASSERT leaves the test, so
    // taking the last ten words is always in range.
    const std::vector<wxString> tail(doc.end() - 10, doc.end());
    const std::vector<wxString> expected = {wxT("weakgroup"), wxT("$"), wxT("@"), wxT("\"\""), wxT("&"),
                                            wxT("<"), wxT(">"), wxT("#"), wxT("{"), wxT("}")};
    EXPECT_EQ(tail, expected);
    // Tokens that mix a letter with a sign also survive whole, rather than being split at the
    // sign.
    EXPECT_NE(std::find(doc.begin(), doc.end(), wxT("f$")), doc.end());
    EXPECT_NE(std::find(doc.begin(), doc.end(), wxT("f[")), doc.end());
}

// The style table has 31 rows. Each row's name and foreground colour name are checked in order,
// and the fields every row shares are checked with them.
TEST(LanguageTables, StyleRows)
{
    ASSERT_EQ(g_StylePrefsSize, 31);
    // Row order matters: a language slot's type number indexes this table. Type 7 is the Comment
    // row and type 1 is Keyword1, for example.
    const wxChar* const rows[31][2] = {
        {wxT("Default"), wxT("BLACK")},           {wxT("Keyword1"), wxT("BLUE")},
        {wxT("Keyword2"), wxT("DARK BLUE")},      {wxT("Keyword3"), wxT("CORNFLOWER BLUE")},
        {wxT("Keyword4"), wxT("RED")},            {wxT("Keyword5"), wxT("DARK GREY")},
        {wxT("Keyword6"), wxT("GREY")},           {wxT("Comment"), wxT("FOREST GREEN")},
        {wxT("Comment (Doc)"), wxT("FOREST GREEN")}, {wxT("Comment line"), wxT("FOREST GREEN")},
        {wxT("Special comment"), wxT("FOREST GREEN")}, {wxT("Character"), wxT("KHAKI")},
        {wxT("Character (EOL)"), wxT("KHAKI")},   {wxT("String"), wxT("BROWN")},
        {wxT("String (EOL)"), wxT("BROWN")},      {wxT("Delimiter"), wxT("ORANGE")},
        {wxT("Punctuation"), wxT("ORANGE")},      {wxT("Operator"), wxT("BLACK")},
        {wxT("Label"), wxT("VIOLET")},            {wxT("Command"), wxT("BLUE")},
        {wxT("Identifier"), wxT("BLACK")},        {wxT("Label"), wxT("VIOLET")},
        {wxT("Number"), wxT("SIENNA")},           {wxT("Parameter"), wxT("VIOLET")},
        {wxT("Regular expression"), wxT("ORCHID")}, {wxT("UUID"), wxT("ORCHID")},
        {wxT("Value"), wxT("ORCHID")},            {wxT("Preprocessor"), wxT("GREY")},
        {wxT("Script"), wxT("DARK GREY")},        {wxT("Error"), wxT("RED")},
        {wxT("Undefined"), wxT("ORANGE")},
    };
    for (int r = 0; r < g_StylePrefsSize; ++r) {
        SCOPED_TRACE(r);
        const StyleInfo& s = g_StylePrefs[r];
        EXPECT_EQ(wxString(s.name), rows[r][0]);
        EXPECT_EQ(wxString(s.foreground), rows[r][1]);
        EXPECT_EQ(wxString(s.background), wxT("WHITE"));
        ASSERT_NE(s.fontname, nullptr);
        EXPECT_EQ(wxString(s.fontname), wxT(""));
        EXPECT_EQ(s.fontsize, 10);
        EXPECT_EQ(s.lettercase, 0);
        // fontstyle is a bit set, with 1 for bold and 2 for italic. Row 1 (Keyword1) expects 1,
        // row 10 (Special comment) expects 2, and rows that are neither expect 0.
        const bool bold = r == 1 || r == 17;
        const bool italic = r == 10 || r == 23 || r == 26;
        EXPECT_EQ(s.fontstyle, (bold ? 1 : 0) | (italic ? 2 : 0));
    }
}

// Four language rows. For each one this checks the name, the file pattern, the lexer, the fold
// flags and, slot by slot, the style type and the keyword list pointer.
TEST(LanguageTables, LanguageRowsAndSlots)
{
    ASSERT_EQ(g_LanguagePrefsSize, 4);
    // C++ slot types, indexed by lexer style number. The slots that carry keyword lists map to
    // keyword rows: slot 5 to 1, slot 16 to 2 and slot 17 to 3.
    const int c[] = {0, 7, 9, 8, 22, 1, 13, 11, 25, 27, 17, 20, 14, 0, 24, 10, 2, 3, 29};
    // Python uses 14 slots. Slot 9, which carries PythonWordlist2, has type 0, the Default row.
    const int py[] = {0, 9, 22, 13, 11, 1, 0, 0, 0, 0, 17, 20, 0, 14};
    const int def[] = {0, 0, 0, 0, 0};
    struct Row {
        const wxChar* name;
        const wxChar* pattern;
        int lexer;
        // Fold flags as stored. The fold properties they become once applied are checked in
        // ApplyingEachLanguage.
        int folds;
        const int* types;
        int used;
        std::vector<std::pair<int, const wxChar*>> words;
    };
    // ChucK shares the C++ types except slot 16, which points at row 4 (Keyword4, RED) instead of
    // Keyword2.
    std::vector<int> chuck(c, c + 19);
    chuck[16] = 4;
    const Row rows[] = {
        {wxT("C++"), wxT("*.c;*.cc;*.cpp;*.cxx;*.cs;*.h;*.hh;*.hpp;*.hxx;*.sma"), wxSTC_LEX_CPP, 0x07, c, 19,
         {{5, CppWordlist1}, {16, CppWordlist2}, {17, CppWordlist3}}},
        {wxT("ChucK"), wxT("*.ck"), wxSTC_LEX_CPP, 0x07, chuck.data(), 19,
         {{5, ChucKWordlist1}, {16, ChucKWordlist2}, {17, ChucKWordlist3}}},
        {wxT("Python"), wxT("*.py;*.pyw"), wxSTC_LEX_PYTHON, 0xC0, py, 14,
         {{5, PythonWordlist1}, {9, PythonWordlist2}}},
        {wxT("<default>"), wxT("*.*"), wxSTC_LEX_PROPERTIES, 0, def, 5, {}},
    };
    for (int r = 0; r < 4; ++r) {
        const LanguageInfo& l = g_LanguagePrefs[r];
        SCOPED_TRACE(wxString(rows[r].name).utf8_str().data());
        EXPECT_EQ(wxString(l.name), rows[r].name);
        EXPECT_EQ(wxString(l.filepattern), rows[r].pattern);
        EXPECT_EQ(l.lexer, rows[r].lexer);
        EXPECT_EQ(l.folds, rows[r].folds);
        // Every slot up to STYLE_TYPES_COUNT is checked. Slots past the row's used count must hold
        // -1.
        for (int s = 0; s < STYLE_TYPES_COUNT; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(l.styles[s].type, s < rows[r].used ? rows[r].types[s] : -1);
            // words stays null unless the row lists a keyword list for slot s, so slots without
            // one must hold a null pointer.
            const wxChar* words = nullptr;
            for (auto& w : rows[r].words)
                if (w.first == s)
                    words = w.second;
            EXPECT_EQ(l.styles[s].words, words);  // the very list, not a copy
        }
    }
    // The default row's name went through the translation lookup, which the
    // editor constructor also uses to apply it.
    EXPECT_EQ(wxString(g_LanguagePrefs[3].name), wxGetTranslation(wxT("<default>")));
}

using LanguageTest = vt::WindowTest;

// The cases set the matching rules. Letter case counts. a.b.ck picks ChucK but song.ck.bak picks
// nothing. A bare ck still picks ChucK. Wildcard names can select the default row. An empty result
// means no row matched.
TEST_F(LanguageTest, DeterminePrefsComparesPatternsExactly)
{
    Edit* edit = win->GetEditor();
    const std::pair<const wxChar*, const wxChar*> cases[] = {
        {wxT("song.ck"), wxT("ChucK")},   {wxT("a.b.ck"), wxT("ChucK")},
        {wxT("SONG.CK"), wxT("")},        {wxT("view.CPP"), wxT("")},
        {wxT("view.cpp"), wxT("C++")},    {wxT("a.cs"), wxT("C++")},
        {wxT("b.sma"), wxT("C++")},       {wxT("c.h"), wxT("C++")},
        {wxT("x.pyw"), wxT("Python")},    {wxT("x.py"), wxT("Python")},
        {wxT("notes.txt"), wxT("")},      {wxT("Makefile"), wxT("")},
        {wxT("ck"), wxT("ChucK")},       {wxT("Makefile.in"), wxT("")},             {wxT(""), wxT("")},
        {wxT("*.*"), wxT("<default>")},   {wxT("*.txt"), wxT("<default>")},
        {wxT("notes.*"), wxT("<default>")}, {wxT("*.ck"), wxT("ChucK")},
        {wxT("song.ck.bak"), wxT("")},
    };
    for (auto& c : cases)
        EXPECT_EQ(edit->DeterminePrefs(c.first), c.second) << "for " << wxString(c.first).utf8_str().data();
}

// Applies each language by name and checks that it sets its own lexer and folding and puts every
// view setting back to a fixed state.
TEST_F(LanguageTest, ApplyingEachLanguage)
{
    Edit* edit = win->GetEditor();
    struct Case {
        const wxChar* name;
        int lexer;
        int foldWidth;
        bool foldSensitive;
        // Each character is the expected value of the property at the same index in props.
        // Python's "10000011" means fold, fold.comment.python and fold.quotes.python are "1" and
        // the rest are "0".
        const char* folds;  // fold, comment, compact, preprocessor, html, html.pre, comment.py, quotes.py
    };
    const Case cases[] = {
        {wxT("Python"), wxSTC_LEX_PYTHON, 16, true, "10000011"},
        {wxT("C++"), wxSTC_LEX_CPP, 16, true, "11110000"},
        {wxT("<default>"), wxSTC_LEX_PROPERTIES, 0, false, "00000000"},
        {wxT("ChucK"), wxSTC_LEX_CPP, 16, true, "11110000"},
    };
    // Must stay in the same order as the characters of the folds strings.
    const wxChar* props[] = {wxT("fold"), wxT("fold.comment"), wxT("fold.compact"), wxT("fold.preprocessor"),
                             wxT("fold.html"), wxT("fold.html.preprocessor"), wxT("fold.comment.python"),
                             wxT("fold.quotes.python")};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_str().data());
        // Start each from a view the user changed, so the reset shows.
        edit->SetMarginWidth(0, 40);
        edit->SetMarginWidth(1, 5);
        edit->SetViewWhiteSpace(wxSTC_WS_VISIBLEALWAYS);
        edit->SetViewEOL(true);
        edit->SetWrapMode(wxSTC_WRAP_WORD);
        edit->SetEdgeMode(wxSTC_EDGE_LINE);
        edit->SetOvertype(true);
        edit->SetIndentationGuides(wxSTC_IV_REAL);
        edit->SetReadOnly(true);

        // InitializePrefs returns true only for a name that is in the table.
        ASSERT_TRUE(edit->InitializePrefs(c.name));
        ASSERT_NE(edit->GetLanguageInfo(), nullptr);
        EXPECT_EQ(wxString(edit->GetLanguageInfo()->name), c.name);
        EXPECT_EQ(edit->GetLexer(), c.lexer);
        // The fold margin is 16 wide and clickable for the three languages that fold, and 0 wide
        // and inert for <default>. Its mask and symbol type are set either way.
        EXPECT_EQ(edit->GetMarginWidth(2), c.foldWidth);
        EXPECT_EQ(edit->GetMarginSensitive(2), c.foldSensitive);
        EXPECT_EQ(edit->GetMarginMask(2), (int)wxSTC_MASK_FOLDERS);
        EXPECT_EQ(edit->GetMarginType(2), wxSTC_MARGIN_SYMBOL);
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(edit->GetProperty(props[p]), wxString(1, (wxChar)c.folds[p])) << props[p];

        // Margin 0 is set to line numbers but at width 0, so the numbers stay hidden until the
        // user turns them on. Margin 1 is closed as well.
        EXPECT_EQ(edit->GetMarginType(0), wxSTC_MARGIN_NUMBER);
        EXPECT_EQ(edit->GetMarginWidth(0), 0);
        EXPECT_EQ(edit->GetMarginWidth(1), 0);
        EXPECT_FALSE(edit->GetMarginSensitive(1));
        EXPECT_EQ(edit->GetTabWidth(), 4);
        EXPECT_FALSE(edit->GetUseTabs());
        EXPECT_TRUE(edit->GetTabIndents());
        EXPECT_TRUE(edit->GetBackSpaceUnIndents());
        EXPECT_EQ(edit->GetIndent(), 4);
        EXPECT_FALSE(edit->GetViewEOL());
        EXPECT_EQ(edit->GetIndentationGuides(), 0);
        // The edge column is set to 80 even though the edge mode is off.
        EXPECT_EQ(edit->GetEdgeColumn(), 80);
        EXPECT_EQ(edit->GetEdgeMode(), wxSTC_EDGE_NONE);
        EXPECT_EQ(edit->GetViewWhiteSpace(), wxSTC_WS_INVISIBLE);
        EXPECT_FALSE(edit->GetOvertype());
        EXPECT_FALSE(edit->GetReadOnly());
        EXPECT_EQ(edit->GetWrapMode(), wxSTC_WRAP_NONE);

        // Every style is 10-point on white; only keyword 1 and operators bold.
        for (int s = 0; s < wxSTC_STYLE_LASTPREDEFINED; ++s) {
            EXPECT_EQ(edit->StyleGetSize(s), 10) << s;
            EXPECT_FALSE(edit->StyleGetUnderline(s)) << s;
            EXPECT_TRUE(edit->StyleGetVisible(s)) << s;
            // Backgrounds are checked only for the language slot range. Higher predefined styles
            // are checked for size, underline and visibility only.
            if (s < STYLE_TYPES_COUNT) {
                EXPECT_EQ(Rgb(edit->StyleGetBackground(s)), "255,255,255") << s;
            }
        }
        // Dark grey 47,47,47 is the colour of the default style after the reset, and the indent
        // guides and line numbers share it.
        EXPECT_EQ(Rgb(edit->StyleGetForeground(wxSTC_STYLE_DEFAULT)), "47,47,47");
        EXPECT_EQ(Rgb(edit->StyleGetForeground(wxSTC_STYLE_INDENTGUIDE)), "47,47,47");
        EXPECT_EQ(Rgb(edit->StyleGetForeground(wxSTC_STYLE_LINENUMBER)), "47,47,47");
        EXPECT_EQ(Rgb(edit->StyleGetBackground(wxSTC_STYLE_LINENUMBER)), "255,255,255");
    }
}

// A row's keyword lists reach the lexer as sets in slot order. For C++, slot 5 becomes set 0 (int
// is WORD), slot 16 becomes set 1 (file is WORD2) and slot 17 becomes the doc keyword set (param).
TEST_F(LanguageTest, KeywordSetsFollowSlotOrder)
{
    Edit* edit = win->GetEditor();
    struct Case {
        const wxChar* language;
        const wxChar* text;
        std::vector<std::pair<const wxChar*, int>> expect;  // word, style
    };
    const Case cases[] = {
        {wxT("C++"), wxT("int file;\n/** @param x */\n"),
         {{wxT("int"), wxSTC_C_WORD}, {wxT("file"), wxSTC_C_WORD2}, {wxT("param"), wxSTC_C_COMMENTDOCKEYWORD}}},
        {wxT("ChucK"), wxT("now => dac; SinOsc s; sinosc t;\n/** @slider x */\n"),
         {{wxT("now"), wxSTC_C_WORD},
          {wxT("dac"), wxSTC_C_WORD},
          {wxT("SinOsc"), wxSTC_C_IDENTIFIER},
          {wxT("sinosc"), wxSTC_C_WORD2},
          {wxT("slider"), wxSTC_C_COMMENTDOCKEYWORD}}},
        {wxT("Python"), wxT("def f(): return None\nx = DIALOG\n"),
         {{wxT("def"), wxSTC_P_WORD},
          {wxT("return"), wxSTC_P_WORD},
          {wxT("None"), wxSTC_P_WORD},
          // This lexer reads set 1 too, as a style the row leaves unset.
          {wxT("DIALOG"), wxSTC_P_WORD2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.language).utf8_str().data());
        ASSERT_TRUE(edit->InitializePrefs(c.language));
        edit->SetText(c.text);
        // Styles the whole text at once so that GetStyleAt reads lexer output, not styles that
        // have not yet been computed.
        edit->Colourise(0, -1);
        const wxString text = c.text;
        for (auto& e : c.expect) {
            // Find is case-sensitive and returns the first occurrence. In the ChucK text it lands
            // on lower-case sinosc, not on SinOsc.
            const int pos = text.Find(e.first);
            ASSERT_NE(pos, wxNOT_FOUND);
            EXPECT_EQ(edit->GetStyleAt(pos), e.second) << wxString(e.first).utf8_str().data();
        }
    }
    // The editor now holds Python. wxSTC_P_WORD2 lies past the row's 14 used slots, so it keeps
    // the reset grey.
    EXPECT_EQ(Rgb(edit->StyleGetForeground(wxSTC_P_WORD2)), "47,47,47");
    edit->ClearAll();
}

// A name not in the table makes InitializePrefs return false. The language, lexer, margins and
// folding stay as they were, and only the styles are reset.
TEST_F(LanguageTest, UnknownNameResetsOnlyTheStyles)
{
    Edit* edit = win->GetEditor();
    ASSERT_TRUE(edit->InitializePrefs(wxT("ChucK")));
    // A hand-set width here shows whether the failed apply touches the margins.
    edit->SetMarginWidth(0, 33);
    // Each name differs from a real one only by letter case, emptiness or a trailing space, so
    // names must match exactly.
    for (const wxChar* name : {wxT("c++"), wxT(""), wxT("chuck"), wxT("C++ ")}) {
        SCOPED_TRACE(wxString(name).utf8_str().data());
        EXPECT_FALSE(edit->InitializePrefs(name));
        EXPECT_EQ(wxString(edit->GetLanguageInfo()->name), wxT("ChucK"));
        EXPECT_EQ(edit->GetLexer(), wxSTC_LEX_CPP);
        EXPECT_EQ(edit->GetMarginWidth(0), 33);
        EXPECT_EQ(edit->GetMarginWidth(2), 16);
        EXPECT_EQ(edit->GetProperty(wxT("fold")), wxT("1"));
        // The keyword style lost its colour and weight with the reset.
        EXPECT_EQ(Rgb(edit->StyleGetForeground(wxSTC_C_WORD)), "47,47,47");
        EXPECT_FALSE(edit->StyleGetBold(wxSTC_C_WORD));
    }
}

// Menu id ID_HILIGHTFIRST + n applies row n of the language table: +1 is ChucK, +2 is Python and
// +0 is C++.
TEST_F(LanguageTest, MenuCommandsApplyRowsByNumber)
{
    Edit* edit = win->GetEditor();
    ASSERT_EQ(wxString(edit->GetLanguageInfo()->name), wxT("<default>"));
    vt::SendMenu(win, ID_HILIGHTFIRST + 1);
    EXPECT_EQ(wxString(edit->GetLanguageInfo()->name), wxT("ChucK"));
    EXPECT_EQ(edit->GetLexer(), wxSTC_LEX_CPP);
    vt::SendMenu(win, ID_HILIGHTFIRST + 2);
    EXPECT_EQ(wxString(edit->GetLanguageInfo()->name), wxT("Python"));

    // Identifiers past the table's rows name no language and change nothing.
    for (int id : {ID_HILIGHTFIRST + 4, ID_HILIGHTFIRST + 50, (int)ID_HILIGHTLAST}) {
        vt::SendMenu(win, id);
        EXPECT_EQ(wxString(edit->GetLanguageInfo()->name), wxT("Python")) << id;
        EXPECT_EQ(Rgb(edit->StyleGetForeground(wxSTC_P_WORD)), "0,0,255") << id;
    }
    vt::SendMenu(win, ID_HILIGHTFIRST);
    EXPECT_EQ(wxString(edit->GetLanguageInfo()->name), wxT("C++"));
}

TEST_F(LanguageTest, NewEditorHasTheDefaultLanguage)
{
    Edit* edit = win->GetEditor();
    ASSERT_NE(edit->GetLanguageInfo(), nullptr);
    // The editor points at row 3 itself, not at a copy of it.
    EXPECT_EQ(edit->GetLanguageInfo(), &g_LanguagePrefs[3]);
    EXPECT_EQ(edit->GetLexer(), wxSTC_LEX_PROPERTIES);
    EXPECT_EQ(edit->GetMarginWidth(0), 0);
    EXPECT_EQ(edit->GetMarginWidth(2), 0);
    EXPECT_FALSE(edit->GetMarginSensitive(2));
    EXPECT_EQ(edit->GetProperty(wxT("fold")), wxT("0"));
    // <default> has five slots, all of type 0, the Default row (BLACK on WHITE), so styles 0 to 4
    // read black on white.
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(Rgb(edit->StyleGetForeground(s)), "0,0,0") << s;
        EXPECT_EQ(Rgb(edit->StyleGetBackground(s)), "255,255,255") << s;
        EXPECT_FALSE(edit->StyleGetBold(s)) << s;
    }
}

// Loading a file picks the language from its name, and the highlighting that follows is checked
// through colour, weight, folding and an unknown-name reload.
TEST_F(LanguageTest, HighlightingAfterLoad)
{
    Edit* edit = win->GetEditor();
    const std::string dir = vt::TempDir();
    const std::string song = vt::WriteFile(dir + "/song.ck",
                                           "// @slider \"freq\"\n"
                                           "SinOsc s => dac;\n"
                                           "sinosc t => adc => blackhole;\n"
                                           "fun void f() {\n"
                                           "  1::second => now;\n"
                                           "}\n");
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(song)));
    edit->Colourise(0, -1);
    const wxString text = edit->GetText();
    // Returns the style at the first occurrence of word at or after from.
    auto styleOf = [&](const wxString& word, int from = 0) {
        const int pos = text.find(word, from);
        EXPECT_NE(pos, wxNOT_FOUND) << word.utf8_str().data();
        return edit->GetStyleAt(pos);
    };
    struct Look {
        const wxChar* word;
        const char* rgb;
        bool bold;
    };
    // Blue and bold is the Keyword1 row used by set 0. Red is the Keyword4 row that ChucK puts on
    // slot 16. 35,142,35 is FOREST GREEN for comments. Black is the Identifier row.
    const Look looks[] = {
        {wxT("slider"), "35,142,35", false},  // the declaration stays comment
        {wxT("freq"), "35,142,35", false},
        {wxT("SinOsc"), "0,0,0", false},      // case matters: an identifier
        {wxT("sinosc"), "255,0,0", false},    // set 1
        {wxT("dac"), "0,0,255", true},        // in both sets: set 0 wins
        {wxT("adc"), "0,0,255", true},
        {wxT("blackhole"), "0,0,255", true},
        {wxT("now"), "0,0,255", true},
    };
    for (const Look& l : looks) {
        const int style = styleOf(l.word);
        EXPECT_EQ(Rgb(edit->StyleGetForeground(style)), l.rgb) << wxString(l.word).utf8_str().data();
        EXPECT_EQ(edit->StyleGetBold(style), l.bold) << wxString(l.word).utf8_str().data();
    }
    EXPECT_EQ(styleOf(wxT("slider")), wxSTC_C_COMMENTLINE);
    EXPECT_EQ(styleOf(wxT("sinosc")), wxSTC_C_WORD2);
    EXPECT_EQ(edit->GetMarginWidth(2), 16);
    EXPECT_TRUE(edit->GetMarginSensitive(2));
    const int header = edit->GetFoldLevel(3);
    EXPECT_TRUE(header & wxSTC_FOLDLEVELHEADERFLAG);

    // A C++ file: the secondary keyword names a colour the database lacks.
    const std::string view = vt::WriteFile(dir + "/view.cpp", "int file = 0;\n");
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(view)));
    edit->Colourise(0, -1);
    // Position 4 is where file begins in "int file = 0;".
    EXPECT_EQ(edit->GetStyleAt(4), wxSTC_C_WORD2);
    EXPECT_EQ(Rgb(edit->StyleGetForeground(wxSTC_C_WORD2)), "0,0,0");
    EXPECT_FALSE(edit->StyleGetBold(wxSTC_C_WORD2));

    // An unknown name after song.ck: plain dark grey, but ChucK's lexer,
    // keywords and folding stay.
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(song)));
    // The same bytes under a name that no row matches.
    const std::string notes = vt::WriteFile(dir + "/notes.txt", vt::ReadFile(song));
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(notes)));
    edit->Colourise(0, -1);
    // Same text as song.ck, so positions found earlier still apply.
    EXPECT_EQ(edit->GetText(), text);
    EXPECT_EQ(wxString(edit->GetLanguageInfo()->name), wxT("ChucK"));
    EXPECT_EQ(edit->GetLexer(), wxSTC_LEX_CPP);
    EXPECT_EQ(edit->GetStyleAt(text.find(wxT("sinosc"))), wxSTC_C_WORD2);
    EXPECT_EQ(edit->GetMarginWidth(2), 16);
    EXPECT_EQ(edit->GetProperty(wxT("fold")), wxT("1"));
    EXPECT_EQ(edit->GetFoldLevel(3), header);
    // Every position, whatever its style, must be plain grey on white. ASSERT stops at the first
    // position that fails.
    for (int pos = 0; pos < edit->GetLength(); ++pos) {
        const int style = edit->GetStyleAt(pos);
        ASSERT_EQ(Rgb(edit->StyleGetForeground(style)), "47,47,47") << pos;
        ASSERT_EQ(Rgb(edit->StyleGetBackground(style)), "255,255,255") << pos;
        ASSERT_FALSE(edit->StyleGetBold(style)) << pos;
        ASSERT_FALSE(edit->StyleGetItalic(style)) << pos;
    }
}

// A load that picks a language resets the view settings the user switched. A load that picks none
// leaves them as they are.
TEST_F(LanguageTest, LoadPutsTheViewBack)
{
    Edit* edit = win->GetEditor();
    const std::string dir = vt::TempDir();
    const std::string song = vt::WriteFile(dir + "/song.ck", "1::second => now;\n");
    const std::string notes = vt::WriteFile(dir + "/notes.txt", "plain\n");

    // Each id is sent once, which flips its setting away from the state the last apply left.
    const int toggles[] = {ID_LINENUMBER, ID_WHITESPACE, ID_DISPLAYEOL, ID_INDENTGUIDE,
                           ID_LONGLINEON, ID_OVERTYPE, ID_WRAPMODEON};
    auto switchAll = [&] {
        for (int id : toggles)
            vt::SendMenu(win, id);
    };
    switchAll();
    ASSERT_GT(edit->GetMarginWidth(0), 0);
    ASSERT_EQ(edit->GetViewWhiteSpace(), wxSTC_WS_VISIBLEALWAYS);

    // A name of no language keeps what the user switched.
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(notes)));
    EXPECT_GT(edit->GetMarginWidth(0), 0);
    EXPECT_EQ(edit->GetViewWhiteSpace(), wxSTC_WS_VISIBLEALWAYS);

    // song.ck applies ChucK, which puts each switched setting back.
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(song)));
    EXPECT_EQ(edit->GetMarginWidth(0), 0);
    EXPECT_EQ(edit->GetViewWhiteSpace(), wxSTC_WS_INVISIBLE);
    EXPECT_FALSE(edit->GetViewEOL());
    EXPECT_EQ(edit->GetIndentationGuides(), 0);
    EXPECT_EQ(edit->GetEdgeMode(), wxSTC_EDGE_NONE);
    EXPECT_FALSE(edit->GetOvertype());
    EXPECT_EQ(edit->GetWrapMode(), wxSTC_WRAP_NONE);

    // Read-only is put back too, so a load never leaves the text locked.
    vt::SendMenu(win, ID_READONLY);
    ASSERT_TRUE(edit->GetReadOnly());
    // The load applies ChucK again, which clears read-only along with the rest of the view.
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(song)));
    EXPECT_FALSE(edit->GetReadOnly());
}
