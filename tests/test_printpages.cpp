// Which pages chosen in GTK's print dialog the print command refuses, and
// why, as GTK hands the choice over.
#include <gtest/gtest.h>

#include <vector>

#include "controller/gtkprint.h"

// The cases expect a range to count only when its first index lies in 0 to pages-1: {{4,1}} of 6
// pages starts at index 4 and prints, {{8,2}} starts at 8 and is refused, and {{-1,2}} is refused
// although it ends inside.
TEST(PrintChosenPages, RefusedOnlyWhenNoChosenPageIsInTheText)
{
    // The refusal for six pages, shared by every out-of-text case on a six-page text; the one-page
    // case expects "1 page" in the singular.
    const wxString none6 = wxT("None of the chosen pages is in the text, which has 6 pages.");
    // Expected for the current page and the selection, even when ranges past the end are also
    // given.
    const wxString onlyAll = wxT("Only all pages or chosen ranges of pages can be printed.");
    struct {
        const char* what;
        // With all pages chosen, leftover ranges change nothing; with ranges chosen, an empty list
        // is refused.
        GtkPrintPages which;
        std::vector<GtkPageRange> ranges;  // from 0, the last page included
        int pages;
        // Empty means the choice is accepted.
        wxString refusal;
    } cases[] = {
        {"all", GTK_PRINT_PAGES_ALL, {}, 6, wxT("")},
        {"all, with ranges left from before", GTK_PRINT_PAGES_ALL, {{7, 8}}, 6, wxT("")},
        {"\"3\"", GTK_PRINT_PAGES_RANGES, {{2, 2}}, 6, wxT("")},
        {"\"1\", the first page", GTK_PRINT_PAGES_RANGES, {{0, 0}}, 6, wxT("")},
        {"\"6\", the last page", GTK_PRINT_PAGES_RANGES, {{5, 5}}, 6, wxT("")},
        {"\"2-3,5\"", GTK_PRINT_PAGES_RANGES, {{1, 2}, {4, 4}}, 6, wxT("")},
        {"\"5-9\", reaching past the end", GTK_PRINT_PAGES_RANGES, {{4, 8}}, 6, wxT("")},
        {"\"8-9,2\", one range in the text", GTK_PRINT_PAGES_RANGES, {{7, 8}, {1, 1}}, 6, wxT("")},
        {"\"5-2\", reversed, starting in the text", GTK_PRINT_PAGES_RANGES, {{4, 1}}, 6, wxT("")},
        {"\"7\", one page past the end", GTK_PRINT_PAGES_RANGES, {{6, 6}}, 6, none6},
        {"\"8-9\"", GTK_PRINT_PAGES_RANGES, {{7, 8}}, 6, none6},
        {"\"8-9,12\"", GTK_PRINT_PAGES_RANGES, {{7, 8}, {11, 11}}, 6, none6},
        {"\"9-3\", reversed, starting past the end", GTK_PRINT_PAGES_RANGES, {{8, 2}}, 6, none6},
        {"a range starting before page 1", GTK_PRINT_PAGES_RANGES, {{-1, 2}}, 6, none6},
        {"ranges, but none given", GTK_PRINT_PAGES_RANGES, {}, 6, none6},
        {"\"2\" of one page", GTK_PRINT_PAGES_RANGES, {{1, 1}}, 1,
         wxT("None of the chosen pages is in the text, which has 1 page.")},
        {"the current page", GTK_PRINT_PAGES_CURRENT, {}, 6, onlyAll},
        {"the selection", GTK_PRINT_PAGES_SELECTION, {}, 6, onlyAll},
        {"the current page, with ranges past the end", GTK_PRINT_PAGES_CURRENT, {{7, 8}}, 6, onlyAll},
    };
    // c.what names the failing case in the message.
    for (const auto& c : cases)
        EXPECT_EQ(ChosenPagesRefusal(c.which, c.ranges, c.pages), c.refusal) << c.what;
}
