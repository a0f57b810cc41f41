// Feeds arbitrary text to the declaration scanner and checks what must hold
// for every text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controller/declarations.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

std::wstring trimmed(const std::wstring& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The scanning rules one character at a time, with none of the scanner's
// shortcuts: what the scanner collects must be exactly this.
std::vector<std::wstring> modelScan(const std::wstring& text)
{
    std::vector<std::wstring> out;
    std::wstring line;
    int slashes = 0, quote = 0;
    bool escape = false;
    auto finish = [&] {
        const std::wstring body = trimmed(line);
        if (!body.empty() && body[0] == L'@')
            out.push_back(trimmed(body.substr(1)));
    };
    for (wchar_t c : text) {
        if (escape) {
            escape = false;
        } else if (c == L'\n' || c == L'\r') {
            if (slashes == 2)
                finish();
            slashes = 0;
            quote = 0;
            line.clear();
        } else if (slashes == 2) {
            if (c == L'/')
                slashes = 3;
            else
                line += c;
        } else if (c == L'"' || c == L'\'') {
            const int kind = c == L'"' ? 2 : 1;
            if (quote == 0)
                quote = kind;
            else if (quote == kind)
                quote = 0;
        } else if (c == L'/') {
            if (quote == 0)
                ++slashes;
        } else if (c == L'\\') {
            escape = true;
        } else {
            slashes = 0;
        }
    }
    if (slashes == 2)
        finish();
    return out;
}

void scan(const std::wstring& text)
{
    check(scanDeclarationComments(text) == modelScan(text));

    const ControlLayout layout = buildControlLayout(text);
    const size_t n = layout.collected;
    const size_t s = layout.growableColumns;
    check(s * s <= n && (s + 1) * (s + 1) > n);
    check(layout.columns == (s * s < n ? s + 1 : s));
    check(layout.controls.size() <= n);

    size_t lineEnds = 0;
    for (wchar_t c : text)
        lineEnds += (c == L'\n' || c == L'\r');
    // Each collected body ends at a line end or at the end of the text.
    check(n <= lineEnds + 1);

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
