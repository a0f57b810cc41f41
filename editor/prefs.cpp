/*
 * Defines the editor's fixed preference tables: global view and editing flags, keyword lists, a
 * table of named visual styles and a table of languages. Each language row holds a name,
 * ';'-separated file patterns, a lexer, 32 style pairs and fold flags; each pair names a row of
 * the style table by index and may carry a keyword list. Edit::DeterminePrefs matches file names
 * against the patterns, Edit::InitializePrefs applies a row by name, and NamedColour turns the
 * colour names of the style table into colours.
 */
#include "editor/prefs.h"

#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/string.h>
#include <wx/stc/stc.h>

// Read by Edit::InitializePrefs and ApplyViewFlags each time a language is applied. syntaxEnable
// gates the style table, foldEnable the folding margin, and indentEnable an indent of 4.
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

// Keyword lists, matched with case by the lexers.
const wxChar* CppWordlist1 =
    wxT("asm auto bool break case catch char class const const_cast ")
    wxT("continue default delete do double dynamic_cast else enum explicit ")
    wxT("export extern false float for friend goto if inline int long ")
    wxT("mutable namespace new operator private protected public register ")
    wxT("reinterpret_cast return short signed sizeof static static_cast ")
    wxT("struct switch template this throw true try typedef typeid ")
    wxT("typename union unsigned using virtual void volatile wchar_t ")
    wxT("while");
// Second C++ keyword set, given the Keyword2 style.
const wxChar* CppWordlist2 = wxT("file");
// Third C++ set, applied to keywords inside documentation comments through the COMMENTDOCKEYWORD
// style; the last entries are symbols rather than words.
const wxChar* CppWordlist3 =
    wxT("a addindex addtogroup anchor arg attention author b brief bug c ")
    wxT("class code date def defgroup deprecated dontinclude e em endcode ")
    wxT("endhtmlonly endif endlatexonly endlink endverbatim enum example ")
    wxT("exception f$ f[ f] file fn hideinitializer htmlinclude ")
    wxT("htmlonly if image include ingroup internal invariant interface ")
    wxT("latexonly li line link mainpage name namespace nosubgrouping note ")
    wxT("overload p page par param post pre ref relates remarks return ")
    wxT("retval sa section see showinitializer since skip skipline struct ")
    wxT("subsection test throw todo typedef union until var verbatim ")
    wxT("verbinclude version warning weakgroup $ @ \"\" & < > # { }");
// First ChucK set, styled as Keyword1 by the C++ lexer.
const wxChar* ChucKWordlist1 =
    wxT("int float time dur void same if else while until for break continue ")
    wxT("return switch class extends public static pure this super interface ")
    wxT("implements protected private function fun spork const new now true ")
    wxT("false maybe null NULL me pi samp ms second minute hour day week ")
    wxT("dac adc blackhole");
// Second ChucK set, styled as Keyword4; its first three words also appear in the first set.
const wxChar* ChucKWordlist2 =
    wxT("dac adc blackhole gain noise impulse step halfrect fullrect zerox ")
    wxT("delayp sndbuf phasor sinosc pulseosc sqrosc triosc sawosc netout ")
    wxT("netin mix2 pan2 StkInstrument BandedWG BlowBotl BlowHole Bowed ")
    wxT("Brass Clarinet Flute Mandolin ModalBar Moog Saxofony Shakers Sitar ")
    wxT("StifKarp VoicForm FM BeeThree FMVoices HevyMetl PercFlut Rhodey ")
    wxT("TubeBell Wurley Delay DelayA DelayL Echo Envelope ADSR BiQuad ")
    wxT("Filter OnePole TwoPole OneZero TwoZero PoleZero JCRev NRev PRCRev ")
    wxT("Chorus Modulate PitShift SubNoise WvIn WaveLoop WvOut");
// Third ChucK set, in the doc-comment keyword slot as in the C++ row.
const wxChar* ChucKWordlist3 = wxT("slider xypad button toggle");
const wxChar* PythonWordlist1 =
    wxT("and assert break class continue def del elif else except exec ")
    wxT("finally for from global if import in is lambda None not or pass ")
    wxT("print raise return try while yield");
// Passed as keyword set 1 from the DEFNAME entry of the Python row, whose style is Default.
const wxChar* PythonWordlist2 =
    wxT("ACCELERATORS ALT AUTO3STATE AUTOCHECKBOX AUTORADIOBUTTON BEGIN ")
    wxT("BITMAP BLOCK BUTTON CAPTION CHARACTERISTICS CHECKBOX CLASS ")
    wxT("COMBOBOX CONTROL CTEXT CURSOR DEFPUSHBUTTON DIALOG DIALOGEX ")
    wxT("DISCARDABLE EDITTEXT END EXSTYLE FONT GROUPBOX ICON LANGUAGE ")
    wxT("LISTBOX LTEXT MENU MENUEX MENUITEM MESSAGETABLE POPUP PUSHBUTTON ")
    wxT("RADIOBUTTON RCDATA RTEXT SCROLLBAR SEPARATOR SHIFT STATE3 ")
    wxT("STRINGTABLE STYLE TEXTINCLUDE VALUE VERSION VERSIONINFO VIRTKEY");

// "DARK BLUE" is not in the colour database; the editor draws it black.
const StyleInfo g_StylePrefs[] = {
    {wxT("Default"), wxT("BLACK"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Keyword1"), wxT("BLUE"), wxT("WHITE"), wxT(""), 10, mySTC_STYLE_BOLD, 0},
    {wxT("Keyword2"), wxT("DARK BLUE"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Keyword3"), wxT("CORNFLOWER BLUE"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Keyword4"), wxT("RED"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Keyword5"), wxT("DARK GREY"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Keyword6"), wxT("GREY"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Comment"), wxT("FOREST GREEN"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Comment (Doc)"), wxT("FOREST GREEN"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Comment line"), wxT("FOREST GREEN"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Special comment"), wxT("FOREST GREEN"), wxT("WHITE"), wxT(""), 10, mySTC_STYLE_ITALIC, 0},
    {wxT("Character"), wxT("KHAKI"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Character (EOL)"), wxT("KHAKI"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("String"), wxT("BROWN"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("String (EOL)"), wxT("BROWN"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Delimiter"), wxT("ORANGE"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Punctuation"), wxT("ORANGE"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Operator"), wxT("BLACK"), wxT("WHITE"), wxT(""), 10, mySTC_STYLE_BOLD, 0},
    {wxT("Label"), wxT("VIOLET"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Command"), wxT("BLUE"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Identifier"), wxT("BLACK"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Label"), wxT("VIOLET"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Number"), wxT("SIENNA"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Parameter"), wxT("VIOLET"), wxT("WHITE"), wxT(""), 10, mySTC_STYLE_ITALIC, 0},
    {wxT("Regular expression"), wxT("ORCHID"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("UUID"), wxT("ORCHID"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Value"), wxT("ORCHID"), wxT("WHITE"), wxT(""), 10, mySTC_STYLE_ITALIC, 0},
    {wxT("Preprocessor"), wxT("GREY"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Script"), wxT("DARK GREY"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Error"), wxT("RED"), wxT("WHITE"), wxT(""), 10, 0, 0},
    {wxT("Undefined"), wxT("ORANGE"), wxT("WHITE"), wxT(""), 10, 0, 0},
};
// Rows are indexed by the type field of the language table, 0 to 30 here. For example, type 1 is
// Keyword1, blue and bold, and type 22 is Number. Every type other than -1 must stay below this
// count, since InitializePrefs indexes with it directly, and removing or reordering rows changes
// the look of every language.
const int g_StylePrefsSize = sizeof(g_StylePrefs) / sizeof(g_StylePrefs[0]);

namespace {

// The default language's name is translated once, while statics are set up,
// and kept here so the table's pointer outlives any locale or catalogue.
const wxString s_defaultLanguageName = wxGetTranslation(wxT("<default>"));

}  // namespace

// A pair with type -1 and no words, which InitializePrefs skips, leaving that style number as
// StyleClearAll and the base-font loop left it.
#define NO_STYLE {-1, nullptr}
// Four at once, for padding rows out to the same 32 entries.
#define NO_STYLES4 NO_STYLE, NO_STYLE, NO_STYLE, NO_STYLE

// Rows are searched in order, so in DeterminePrefs the first row whose pattern matches wins. The
// n-th pair of a row styles the lexer's style n, which is why the trailing comments list the
// lexer's style constants in order, and NO_STYLE padding fills the rest. For example, the C++ WORD
// pair {1, CppWordlist1} colours keywords blue and bold and sends the list as keyword set 0. The
// default row's name points into s_defaultLanguageName, defined earlier in this file and so
// initialised before this table.
const LanguageInfo g_LanguagePrefs[] = {
    // C++
    {wxT("C++"), wxT("*.c;*.cc;*.cpp;*.cxx;*.cs;*.h;*.hh;*.hpp;*.hxx;*.sma"), wxSTC_LEX_CPP,
     {{0, nullptr},              // wxSTC_C_DEFAULT
      {7, nullptr},              // wxSTC_C_COMMENT
      {9, nullptr},              // wxSTC_C_COMMENTLINE
      {8, nullptr},              // wxSTC_C_COMMENTDOC
      {22, nullptr},             // wxSTC_C_NUMBER
      {1, CppWordlist1},         // wxSTC_C_WORD
      {13, nullptr},             // wxSTC_C_STRING
      {11, nullptr},             // wxSTC_C_CHARACTER
      {25, nullptr},             // wxSTC_C_UUID
      {27, nullptr},             // wxSTC_C_PREPROCESSOR
      {17, nullptr},             // wxSTC_C_OPERATOR
      {20, nullptr},             // wxSTC_C_IDENTIFIER
      {14, nullptr},             // wxSTC_C_STRINGEOL
      {0, nullptr},              // wxSTC_C_VERBATIM
      {24, nullptr},             // wxSTC_C_REGEX
      {10, nullptr},             // wxSTC_C_COMMENTLINEDOC
      {2, CppWordlist2},         // wxSTC_C_WORD2
      {3, CppWordlist3},         // wxSTC_C_COMMENTDOCKEYWORD
      {29, nullptr},             // wxSTC_C_COMMENTDOCKEYWORDERROR
      NO_STYLE, NO_STYLES4, NO_STYLES4, NO_STYLES4},
     mySTC_FOLD_COMMENT | mySTC_FOLD_COMPACT | mySTC_FOLD_PREPROC},
    // ChucK, coloured by the C++ lexer
    {wxT("ChucK"), wxT("*.ck"), wxSTC_LEX_CPP,
     {{0, nullptr},              // wxSTC_C_DEFAULT
      {7, nullptr},              // wxSTC_C_COMMENT
      {9, nullptr},              // wxSTC_C_COMMENTLINE
      {8, nullptr},              // wxSTC_C_COMMENTDOC
      {22, nullptr},             // wxSTC_C_NUMBER
      {1, ChucKWordlist1},       // wxSTC_C_WORD
      {13, nullptr},             // wxSTC_C_STRING
      {11, nullptr},             // wxSTC_C_CHARACTER
      {25, nullptr},             // wxSTC_C_UUID
      {27, nullptr},             // wxSTC_C_PREPROCESSOR
      {17, nullptr},             // wxSTC_C_OPERATOR
      {20, nullptr},             // wxSTC_C_IDENTIFIER
      {14, nullptr},             // wxSTC_C_STRINGEOL
      {0, nullptr},              // wxSTC_C_VERBATIM
      {24, nullptr},             // wxSTC_C_REGEX
      {10, nullptr},             // wxSTC_C_COMMENTLINEDOC
      {4, ChucKWordlist2},       // wxSTC_C_WORD2
      {3, ChucKWordlist3},       // wxSTC_C_COMMENTDOCKEYWORD
      {29, nullptr},             // wxSTC_C_COMMENTDOCKEYWORDERROR
      NO_STYLE, NO_STYLES4, NO_STYLES4, NO_STYLES4},
     mySTC_FOLD_COMMENT | mySTC_FOLD_COMPACT | mySTC_FOLD_PREPROC},
    // Python
    {wxT("Python"), wxT("*.py;*.pyw"), wxSTC_LEX_PYTHON,
     {{0, nullptr},              // wxSTC_P_DEFAULT
      {9, nullptr},              // wxSTC_P_COMMENTLINE
      {22, nullptr},             // wxSTC_P_NUMBER
      {13, nullptr},             // wxSTC_P_STRING
      {11, nullptr},             // wxSTC_P_CHARACTER
      {1, PythonWordlist1},      // wxSTC_P_WORD
      {0, nullptr},              // wxSTC_P_TRIPLE
      {0, nullptr},              // wxSTC_P_TRIPLEDOUBLE
      {0, nullptr},              // wxSTC_P_CLASSNAME
      {0, PythonWordlist2},      // wxSTC_P_DEFNAME
      {17, nullptr},             // wxSTC_P_OPERATOR
      {20, nullptr},             // wxSTC_P_IDENTIFIER
      {0, nullptr},              // wxSTC_P_COMMENTBLOCK
      {14, nullptr},             // wxSTC_P_STRINGEOL
      NO_STYLES4, NO_STYLES4, NO_STYLES4, NO_STYLES4, NO_STYLE, NO_STYLE},
     mySTC_FOLD_COMMENTPY | mySTC_FOLD_QUOTESPY},
    // the default language: plain properties text, no folding
    {s_defaultLanguageName.wx_str(), wxT("*.*"), wxSTC_LEX_PROPERTIES,
     {{0, nullptr},              // wxSTC_PROPS_DEFAULT
      {0, nullptr},              // wxSTC_PROPS_COMMENT
      {0, nullptr},              // wxSTC_PROPS_SECTION
      {0, nullptr},              // wxSTC_PROPS_ASSIGNMENT
      {0, nullptr},              // wxSTC_PROPS_DEFVAL
      NO_STYLE, NO_STYLE, NO_STYLE,
      NO_STYLES4, NO_STYLES4, NO_STYLES4, NO_STYLES4, NO_STYLES4, NO_STYLES4},
     0},
};
// Counted by sizeof, so a new row is picked up by the lookups and by OnHilightLang's range check
// without further change.
const int g_LanguagePrefsSize = sizeof(g_LanguagePrefs) / sizeof(g_LanguagePrefs[0]);

#undef NO_STYLES4
#undef NO_STYLE

// Looks a colour up by name in the toolkit's colour database; a name it does not know gives black
// rather than an invalid colour, so the style setters receive a usable colour.
wxColour NamedColour(const wxString& name)
{
    const wxColour colour = wxTheColourDatabase->Find(name);
    return colour.IsOk() ? colour : *wxBLACK;
}
