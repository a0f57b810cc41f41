#include "settings/configfile.h"

#include "files/filebytes.h"
#include "files/pathname.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kBom[] = "\xEF\xBB\xBF";
const size_t kBomLen = 3;

bool StartsWithBom(const char* src, size_t srcLen)
{
    if (srcLen == wxNO_LEN)
        return std::strncmp(src, kBom, kBomLen) == 0;
    return srcLen >= kBomLen && std::memcmp(src, kBom, kBomLen) == 0;
}

// The toolkit's Save writes each converted line only up to its first NUL
// byte. This converter therefore gives every line without one: a NUL goes
// out as kEscape kNul, and kEscape itself, which no UTF-8 text holds (only a
// stray byte kept as it was), as kEscape kEscape. Unescape takes both back.
const char kEscape = '\xFF';
const char kNul = '\x01';

class LineConv : public ConfigFileConv {
public:
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src,
                     size_t srcLen = wxNO_LEN) const override
    {
        // Without a length the text ends at its first NUL, which closes it.
        if (srcLen == wxNO_LEN)
            return ConfigFileConv::FromWChar(dst, dstLen, src, srcLen);
        const size_t plainLen = ConfigFileConv::FromWChar(nullptr, 0, src, srcLen);
        if (plainLen == wxCONV_FAILED)
            return wxCONV_FAILED;
        std::string plain(plainLen, '\0');
        ConfigFileConv::FromWChar(&plain[0], plainLen, src, srcLen);
        std::string escaped;
        escaped.reserve(plainLen);
        for (char c : plain) {
            if (c == '\0' || c == kEscape) {
                escaped += kEscape;
                escaped += c == '\0' ? kNul : kEscape;
            } else {
                escaped += c;
            }
        }
        if (dst) {
            if (dstLen < escaped.size())
                return wxCONV_FAILED;
            std::memcpy(dst, escaped.data(), escaped.size());
        }
        return escaped.size();
    }
    wxMBConv* Clone() const override { return new LineConv; }
};

void Unescape(std::string& text, size_t from)
{
    size_t to = from;
    for (size_t i = from; i < text.size(); i++) {
        if (text[i] == kEscape && i + 1 < text.size()) {
            i++;
            text[to++] = text[i] == kNul ? '\0' : text[i];
        } else {
            text[to++] = text[i];
        }
    }
    text.resize(to);
}

// `path` made absolute, with its folder as the system resolves it. False when
// the folder cannot be resolved, and so holds no file: `path` is then only
// put after the working folder when it is relative, for the save to report.
bool SystemName(std::string& path)
{
    const PathSplit split = SplitAtLastSlash(path);
    if (char* real = realpath(split.folder.empty() ? "." : split.folder.c_str(), nullptr)) {
        const std::string resolved(real);
        std::free(real);
        path = (resolved == "/" ? "" : resolved) + "/" + split.name;
        return true;
    }
    if (path[0] != '/') {
        if (char* cwd = getcwd(nullptr, 0)) {
            path = std::string(cwd) + "/" + path;
            std::free(cwd);
        }
    }
    return false;
}

}  // namespace

ConfigFileConv::ConfigFileConv() : wxMBConvUTF8(MAP_INVALID_UTF8_TO_PUA) {}

size_t ConfigFileConv::ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const
{
    if (src && StartsWithBom(src, srcLen)) {
        src += kBomLen;
        if (srcLen != wxNO_LEN)
            srcLen -= kBomLen;
    }
    return wxMBConvUTF8::ToWChar(dst, dstLen, src, srcLen);
}

wxMBConv* ConfigFileConv::Clone() const
{
    return new ConfigFileConv;
}

std::string configFileText(wxFileConfig& config, bool bom)
{
    // Line by line, so the mark goes in front here rather than through the
    // converter.
    wxMemoryOutputStream out;
    config.Save(out, LineConv());
    std::string text = bom ? std::string(kBom, kBomLen) : std::string();
    const size_t size = out.GetSize();
    const size_t at = text.size();
    text.resize(at + size);
    out.CopyTo(&text[at], size);
    Unescape(text, at);
    return text;
}

wxString unexpandedText(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        if (c == wxT('$') || c == wxT('%'))
            out += wxT('\\');
        out += c;
    }
    return out;
}

ConfigFileTarget resolveConfigFile(const wxString& path)
{
    ConfigFileTarget target{path, true, false, false, wxString()};
    std::string p(path.fn_str());
    if (p.empty() || !SystemName(p)) {
        target.file = wxString(p.c_str(), *wxConvFileName);
        return target;
    }
    // A link the walk stops at is named with the reason the save would give.
    wxString refused;
    p = FollowLinks(p, &refused);
    target.file = wxString(p.c_str(), *wxConvFileName);
    if (!refused.empty()) {
        target.usable = false;
        target.why = refused;
        return target;
    }

    struct stat st;
    if (lstat(p.c_str(), &st) != 0)
        return target;  // not there yet: it is created at the first save
    if (!S_ISREG(st.st_mode)) {
        target.usable = false;
        target.why = wxT("not a regular file");
        return target;
    }
    // Opened without blocking and read only for its first bytes: whether it
    // can be read at all, and whether it starts with a byte-order mark.
    const int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        target.usable = false;
        target.why = wxString::FromUTF8(std::strerror(errno));
        return target;
    }
    char head[kBomLen];
    const ssize_t n = read(fd, head, sizeof head);
    if (n < 0) {
        target.usable = false;
        target.why = wxString::FromUTF8(std::strerror(errno));
    } else {
        target.exists = true;
        target.bom = StartsWithBom(head, size_t(n));
    }
    close(fd);
    return target;
}
