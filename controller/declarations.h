// Control declarations in a ChucK text: `// @slider "name"` and its kin.
// Window-free, so that tests, benchmarks and the fuzzer can call it directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum ctrl_type { OSCBUTTON = 0, OSCSLIDER = 1, OSCTOGGLE = 2, OSCXYPAD = 3 };

struct ControlDeclaration {
    ctrl_type kind;
    std::wstring name;
    int index;  // position among the declarations of the same kind, from 0
};

struct ControlLayout {
    std::vector<ControlDeclaration> controls;  // in text order
    size_t collected = 0;         // comment bodies that began with "@", known kind or not
    size_t columns = 0;           // columns of the control grid
    size_t growableColumns = 0;   // columns 0 .. growableColumns - 1 grow
};

// The bodies of the `//` comments that begin with "@", with the "@" and the
// white space around them removed, in text order. One pass over the text.
std::vector<std::wstring> scanDeclarationComments(std::wstring_view text);

// The controls declared in `text` and the shape of their grid.
ControlLayout buildControlLayout(std::wstring_view text);
