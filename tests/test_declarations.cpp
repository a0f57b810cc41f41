// The declaration scanner and builder, called directly: no window needed.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "controller/declarations.h"

namespace {

// One control that the builder should produce; index counts within its kind, so a button after a
// slider after a button has index 1.
struct Expected {
    ctrl_type kind;
    const wchar_t* name;
    int index;
};

// collected is how many declaration comments the scanner gathered, which may exceed the controls
// built: a row with "@Slider" collects 1 and builds none.
struct Row {
    const wchar_t* text;  // lines end in '\n'; rewritten for other line ends
    std::vector<Expected> controls;
    size_t collected;
};

// Replaces each '\n' with eol, so one row is checked under every line-end convention; "a\nb" with
// "\r\n" gives "a\r\nb".
std::wstring withLineEnds(const std::wstring& text, const std::wstring& eol)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n')
            out += eol;
        else
            out += c;
    }
    return out;
}

std::string narrow(const std::wstring& s)
{
    std::string out;
    for (wchar_t c : s)
        out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    return out;
}

// Expected output of seventeenButtonText: buttons b0 to b16 with indices 0 to 16, enough controls
// to need a fifth column.
std::vector<Expected> seventeenButtons()
{
    static const wchar_t* names[] = {L"b0", L"b1", L"b2", L"b3", L"b4", L"b5",
                                     L"b6", L"b7", L"b8", L"b9", L"b10", L"b11",
                                     L"b12", L"b13", L"b14", L"b15", L"b16"};
    std::vector<Expected> v;
    for (int i = 0; i < 17; ++i)
        v.push_back({OSCBUTTON, names[i], i});
    return v;
}

std::wstring seventeenButtonText()
{
    std::wstring t;
    for (int i = 0; i < 17; ++i)
        t += L"// @button \"b" + std::to_wstring(i) + L"\"\n";
    return t;
}

}  // namespace

// Each row is checked three times, with '\n', "\r\n" and '\r' line ends, and must give the same
// controls and count each time.
TEST(DeclarationScanner, EdgeCaseTableWithEveryLineEnd)
{
    const std::wstring seventeen = seventeenButtonText();
    // Rows give source text, the controls expected in order, and the expected collected count,
    // including rows with no controls.
    const std::vector<Row> rows = {
        {L"// @slider \"freq\"\n", {{OSCSLIDER, L"freq", 0}}, 1},
        {L"//@slider \"a\"\n", {{OSCSLIDER, L"a", 0}}, 1},
        {L"// @ slider \"a\"\n", {{OSCSLIDER, L"a", 0}}, 1},
        {L"// @slider\"tight\"\n", {{OSCSLIDER, L"tight", 0}}, 1},
        {L"x => y; // @xypad \"pos\"\n", {{OSCXYPAD, L"pos", 0}}, 1},
        {L"1/2 => float f; // @slider \"h\"\n", {{OSCSLIDER, L"h", 0}}, 1},
        {L"// @button \"my button\"\n", {{OSCBUTTON, L"my button", 0}}, 1},
        {L"//@toggle \"on\" rest of line\n", {{OSCTOGGLE, L"on", 0}}, 1},
        {L"// @button \"unclosed\n", {{OSCBUTTON, L"unclosed", 0}}, 1},
        {L"// @button \"\"\n", {{OSCBUTTON, L"", 0}}, 1},
        {L"/// @slider \"a\"\n", {}, 0},
        {L"/* @slider \"a\" */\n", {}, 0},
        {L"// note @slider \"a\"\n", {}, 0},
        {L"// @slider \"a\" // note\n", {}, 0},
        {L"// @slider \"a\" / x // more\n", {{OSCSLIDER, L"a", 0}}, 1},
        {L"\"a//b\" => string s; // @button \"go\"\n", {{OSCBUTTON, L"go", 0}}, 1},
        {L"// @Slider \"a\"\n", {}, 1},
        {L"// @sliders \"q\"\n", {{OSCSLIDER, L"", 0}}, 1},
        {L"// @slider \"x\"\n// @slider a\n", {{OSCSLIDER, L"x", 0}, {OSCSLIDER, L"x", 1}}, 2},
        // The end of the text finishes a capture as a line end does.
        {L"// @slider \"z\"", {{OSCSLIDER, L"z", 0}}, 1},
        {L"// @slider \"a\"\n// @button \"b\"", {{OSCSLIDER, L"a", 0}, {OSCBUTTON, L"b", 0}}, 2},
        {L"// @slider \"a\" /", {}, 0},
        // A quote read outside a capture opens a string only to its line end.
        {L"// @slider \"a/b\"\n// @button \"c\"\n", {{OSCBUTTON, L"c", 0}}, 1},
        {L"/* don't */\n// @slider \"a\"\n", {{OSCSLIDER, L"a", 0}}, 1},
        {L"/* it's a demo */\n// @button \"go\"\n", {{OSCBUTTON, L"go", 0}}, 1},
        {L"// input/output isn't ready\n// @toggle \"t\"\n", {{OSCTOGGLE, L"t", 0}}, 1},
        {L"x = \"a // @slider \"b\"\n// @xypad \"p\"\n", {{OSCXYPAD, L"p", 0}}, 1},
        {L"'it // @slider \"a\"\n// @button \"b\"\n", {{OSCBUTTON, L"b", 0}}, 1},
        {L"// @button \"a\"\n// @slider \"b\"\n// @button \"c\"\n",
         {{OSCBUTTON, L"a", 0}, {OSCSLIDER, L"b", 0}, {OSCBUTTON, L"c", 1}},
         3},
        {seventeen.c_str(), seventeenButtons(), 17},
        // An escaped quote keeps a string closed where it should be.
        {L"\"say \\\"hi\\\"\" => string s;\n// @toggle \"t\"\n", {{OSCTOGGLE, L"t", 0}}, 1},
        // Inside a comment a backslash is plain text.
        {L"// @slider \"a\\\"b\"\n", {{OSCSLIDER, L"a\\", 0}}, 1},
        // Text after the kind word that is no quote keeps the previous name.
        {L"// @xypad \"p\"\n// @button x\n// @toggle\n",
         {{OSCXYPAD, L"p", 0}, {OSCBUTTON, L"p", 0}, {OSCTOGGLE, L"p", 0}},
         3},
        // A line end straight after a backslash is skipped with it.
        {L"x \\\n// @slider \"s\"\n", {{OSCSLIDER, L"s", 0}}, 1},
        {L"", {}, 0},
    };

    // '\r' alone is a line end too, so a row that only works with '\n' fails here.
    for (const wchar_t* eol : {L"\n", L"\r\n", L"\r"}) {
        for (const Row& row : rows) {
            const std::wstring text = withLineEnds(row.text, eol);
            SCOPED_TRACE(narrow(text));
            const ControlLayout layout = buildControlLayout(text);
            EXPECT_EQ(layout.collected, row.collected);
            // Every failing row is reported, not only the first.
            EXPECT_EQ(layout.controls.size(), row.controls.size());
            // Comparing fields would index past the end of the shorter vector, so that row's
            // per-control checks are skipped.
            if (layout.controls.size() != row.controls.size())
                continue;
            for (size_t i = 0; i < row.controls.size(); ++i) {
                EXPECT_EQ(layout.controls[i].kind, row.controls[i].kind) << i;
                EXPECT_EQ(layout.controls[i].name, row.controls[i].name) << i;
                EXPECT_EQ(layout.controls[i].index, row.controls[i].index) << i;
            }
        }
    }
}

TEST(DeclarationScanner, CollectedBodiesAreTrimmed)
{
    // Spaces, tab and form feed before and after '@' and the vertical tab at the end are dropped;
    // "// x" has no '@', so it is not collected.
    const auto bodies = scanDeclarationComments(L"//  \t@ \f slider \"a\" \v\n// x\n");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], L"slider \"a\"");
}

// The table matches columns as the rounded-up square root of n and growable columns as the
// rounded-down root: 10 gives 4 and 3, 17 gives 5 and 4.
TEST(DeclarationScanner, GridShapeFollowsTheSquareRoot)
{
    struct {
        size_t n, columns, growable;
    } shapes[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 2, 1},  {4, 2, 2},    {5, 3, 2},
                  {9, 3, 3}, {10, 4, 3}, {15, 4, 3}, {16, 4, 4}, {17, 5, 4}, {10000, 100, 100}};
    for (const auto& s : shapes) {
        std::wstring text;
        // "@nothing" is collected but names no kind, so the shape follows the collected count
        // while no control is built.
        for (size_t i = 0; i < s.n; ++i)
            text += L"// @nothing\n";
        const ControlLayout layout = buildControlLayout(text);
        EXPECT_EQ(layout.collected, s.n);
        EXPECT_EQ(layout.columns, s.columns) << s.n;
        EXPECT_EQ(layout.growableColumns, s.growable) << s.n;
        EXPECT_TRUE(layout.controls.empty());
    }
}

// Any text is read to its end without a crash, and in time proportional to
// its length: a quadratic step would take minutes on these sizes.
TEST(DeclarationScanner, HostileTextsAreScannedInLinearTime)
{
    // Ten mebi wide characters per case, large enough that a quadratic scan would far exceed the
    // time limit.
    const size_t big = 10 * 1024 * 1024;
    // A fixed seed makes the random texts the same on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::wstring binary(big, L'\0');
    for (auto& c : binary)
        c = static_cast<wchar_t>(rng() % 0x110000);
    std::wstring bytes(big, L'\0');
    for (auto& c : bytes)
        c = static_cast<wchar_t>(rng() % 256);
    std::wstring decls;
    for (int i = 0; i < 10000; ++i)
        decls += L"// @toggle \"t" + std::to_wstring(i) + L"\"\n";
    // A single declaration whose name is ten mebi characters long, to check that capturing a name
    // is linear in its length.
    std::wstring longComment = L"// @slider \"" + std::wstring(big, L'x') + L"\"\n";

    struct {
        const char* what;
        std::wstring text;
    } cases[] = {
        {"random code points", binary},
        {"random bytes with NULs", bytes},
        {"all NUL", std::wstring(big, L'\0')},
        {"all slashes", std::wstring(big, L'/')},
        {"all backslashes", std::wstring(big, L'\\')},
        {"unbalanced quotes", std::wstring(big, L'"')},
        {"unbalanced apostrophes", L"'" + std::wstring(big, L'\n')},
        {"line ends only", std::wstring(big, L'\r')},
        {"one huge comment", longComment},
        {"10000 declarations", decls},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const ControlLayout layout = buildControlLayout(c.text);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A loose bound that still fails a quadratic scan on texts of this size.
        EXPECT_LT(secs, 20.0);
        // Whatever the text, the builder never makes more controls than it collected.
        EXPECT_LE(layout.controls.size(), layout.collected);
    }

    // Ten thousand toggles give indices up to 9999 in order, and 100 columns as the square root of
    // 10000.
    const ControlLayout many = buildControlLayout(decls);
    ASSERT_EQ(many.controls.size(), 10000u);
    EXPECT_EQ(many.controls[9999].index, 9999);
    EXPECT_EQ(many.controls[9999].name, L"t9999");
    EXPECT_EQ(many.columns, 100u);

    // The captured name keeps every character of the long comment, with nothing cut off.
    const ControlLayout huge = buildControlLayout(longComment);
    ASSERT_EQ(huge.controls.size(), 1u);
    EXPECT_EQ(huge.controls[0].name.size(), big);
}
