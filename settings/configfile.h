// How the per-user configuration file is found and read: window-free rules
// that the registry applies when it opens its configuration.
#pragma once

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

class wxFileConfig;

// UTF-8 that loses no byte of the file: bytes that are not UTF-8 travel as
// private-use characters and go back out unchanged. A leading byte-order mark,
// which the toolkit's parser would take for part of the first line, is taken
// off every text read.
class ConfigFileConv : public wxMBConvUTF8 {
public:
    ConfigFileConv();

    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src,
                   size_t srcLen = wxNO_LEN) const override;
    wxMBConv* Clone() const override;
};

// The bytes of the per-user file that `config` holds, as the toolkit would
// write them but with every line whole, NUL bytes included, behind a
// byte-order mark when `bom` is set. Afterwards the configuration counts as
// saved, so that it never writes the file itself.
std::string configFileText(wxFileConfig& config, bool bom);

// `text` in the form that the configuration's expansion of environment
// variables, applied when a text is read, turns back into `text`: a
// backslash before every '$' and '%'. Other backslashes stay as they are,
// which the expansion leaves alone.
wxString unexpandedText(const wxString& text);

// Where the configuration named `path` is read and written.
struct ConfigFileTarget {
    wxString file;   // absolute, the end of the chain of symbolic links (or the link it
                     // stops at, see FollowLinks); may not exist yet
    bool usable;     // false: neither read nor written
    bool exists;     // there is a file to read
    bool bom;        // the file starts with a UTF-8 byte-order mark
    wxString why;    // for an unusable file: the reason, for the log
};

// The file that the system opens by the name `path`: a relative name is taken
// from the working folder, the folder is resolved by the system (links and
// `..`), and the file is followed through its symbolic links (a relative link
// from the folder that holds it), so that writing the result keeps the links.
// The toolkit, given the name itself, would read a relative one from the home
// folder and tidy `..` as text. The file is usable when it does not exist yet
// or is a readable regular file.
ConfigFileTarget resolveConfigFile(const wxString& path);
