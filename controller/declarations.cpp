#include "controller/declarations.h"

#include <utility>

namespace {

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

std::wstring_view trimmed(std::wstring_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Hands the captured text over when it is a declaration; `commline` is
// emptied either way.
void finishCapture(std::wstring& commline, std::vector<std::wstring>& comments)
{
    std::wstring_view body = trimmed(commline);
    if (!body.empty() && body.front() == L'@') {
        body = trimmed(body.substr(1));
        const size_t from = static_cast<size_t>(body.data() - commline.data());
        commline.resize(from + body.size());
        commline.erase(0, from);
        comments.push_back(std::move(commline));
    }
    commline.clear();
}

size_t integerSqrt(size_t n)
{
    size_t s = 0;
    // Grows by whole bits first, so this is logarithmic in n.
    for (size_t bit = size_t(1) << (sizeof(size_t) * 4 - 1); bit; bit >>= 1) {
        size_t c = s | bit;
        if (c <= n / c)
            s = c;
    }
    return s;
}

}  // namespace

std::vector<std::wstring> scanDeclarationComments(std::wstring_view text)
{
    std::vector<std::wstring> comments;
    std::wstring commline;
    // Slashes met outside strings since the last reset: 2 while a `//`
    // comment is captured, 3 once the capture has ended. Only "is it 2" is
    // ever asked, so it saturates at 3 and cannot overflow on long texts.
    int commenton = 0;
    // 0 outside, 1 in '...', 2 in "...". ChucK strings do not span lines, so
    // a line end closes any; a quote in a `/* */` comment then hides nothing
    // past its own line.
    int stringon = 0;
    bool escapeon = false;

    const wchar_t* p = text.data();
    const wchar_t* const end = p + text.size();
    while (p < end) {
        if (commenton == 2) {
            // Capturing: everything but a line end or a slash is plain text.
            const wchar_t* run = p;
            while (p < end && *p != L'\n' && *p != L'\r' && *p != L'/')
                ++p;
            commline.append(run, p);
            if (p == end)
                break;
            if (*p == L'/') {
                commenton = 3;
            } else {
                finishCapture(commline, comments);
                commenton = 0;
            }
            ++p;
            continue;
        }

        const wchar_t c = *p++;
        if (escapeon) {
            escapeon = false;
            continue;
        }
        switch (c) {
        case L'\n':
        case L'\r':
            commenton = 0;
            stringon = 0;
            commline.clear();
            break;
        case L'"':
            if (stringon == 0)
                stringon = 2;
            else if (stringon == 2)
                stringon = 0;
            break;
        case L'\'':
            if (stringon == 0)
                stringon = 1;
            else if (stringon == 1)
                stringon = 0;
            break;
        case L'/':
            if (stringon == 0 && commenton < 3)
                ++commenton;
            break;
        case L'\\':
            escapeon = true;
            break;
        default:
            commenton = 0;
            break;
        }
    }
    // The editor's text often has no final line end: its end finishes a
    // capture as one would.
    if (commenton == 2)
        finishCapture(commline, comments);
    return comments;
}

ControlLayout buildControlLayout(std::wstring_view text)
{
    static const struct {
        std::wstring_view word;
        ctrl_type kind;
    } kinds[] = {
        {L"slider", OSCSLIDER},
        {L"xypad", OSCXYPAD},
        {L"button", OSCBUTTON},
        {L"toggle", OSCTOGGLE},
    };

    const std::vector<std::wstring> comments = scanDeclarationComments(text);

    ControlLayout layout;
    layout.collected = comments.size();
    const size_t s = integerSqrt(layout.collected);
    layout.growableColumns = s;
    layout.columns = s * s < layout.collected ? s + 1 : s;

    std::wstring ctrlname;
    int counters[4] = {0, 0, 0, 0};
    for (const std::wstring& line : comments) {
        std::wstring_view l(line);
        for (const auto& k : kinds) {
            if (l.substr(0, k.word.size()) != k.word)
                continue;
            std::wstring_view rest = trimmed(l.substr(k.word.size()));
            if (!rest.empty() && rest.front() == L'"') {
                rest.remove_prefix(1);
                ctrlname.assign(rest.substr(0, rest.find(L'"')));
            }
            layout.controls.push_back({k.kind, ctrlname, counters[k.kind]++});
            break;
        }
    }
    return layout;
}
