// Feeds arbitrary text to the declaration scanner and checks what must hold
// for every text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controller/declarations.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

void scan(const std::wstring& text)
{
    const ControlLayout layout = buildControlLayout(text);
    const size_t n = layout.collected;
    const size_t s = layout.growableColumns;
    check(s * s <= n && (s + 1) * (s + 1) > n);
    check(layout.columns == (s * s < n ? s + 1 : s));
    check(layout.controls.size() <= n);

    size_t lineEnds = 0;
    for (wchar_t c : text)
        lineEnds += (c == L'\n' || c == L'\r');
    check(n <= lineEnds);

    int next[4] = {0, 0, 0, 0};
    for (const ControlDeclaration& c : layout.controls) {
        check(c.kind >= OSCBUTTON && c.kind <= OSCXYPAD);
        check(c.index == next[c.kind]++);
        check(c.name.find_first_of(L"\"\r\n/") == std::wstring::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes as characters, the way 8-bit text reaches the editor.
    scan(std::wstring(data, data + size));
    // The same bytes as whole wide characters, any value included.
    std::wstring wide(size / sizeof(wchar_t), L'\0');
    if (!wide.empty())
        memcpy(&wide[0], data, wide.size() * sizeof(wchar_t));
    scan(wide);
    return 0;
}
