// The settings registry against the real configuration file in the test HOME.
#include "tests/support/support.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "controller/oscwindow.h"
#include "settings/settings.h"

namespace {

// Accessors of the settings the tests register, counting every setter call.
struct Values {
    wxString adress, path, file;
    long port = 0;
    bool flag = false;
    int sets = 0;
};
Values g_v;

wxString GetAdress() { return g_v.adress; }
void SetAdress(wxString v) { g_v.adress = v; g_v.sets++; }
long GetPort() { return g_v.port; }
void SetPort(long v) { g_v.port = v; g_v.sets++; }
wxString GetPath() { return g_v.path; }
void SetPath(wxString v) { g_v.path = v; g_v.sets++; }
wxString GetFile() { return g_v.file; }
void SetFile(wxString v) { g_v.file = v; g_v.sets++; }
bool GetFlag() { return g_v.flag; }
void SetFlag(bool v) { g_v.flag = v; g_v.sets++; }

// Registers the main window's four settings (same keys, kinds and defaults)
// plus a bool, with the test's counting accessors.
void RegisterLikeMainWindow(bool withFlag)
{
    g_v.adress = Settings::string_reg(wxT("/OSCWindow/osc_adress"), wxT("General"), wxT("OSC"),
                                      wxT("network adress"), GetAdress, SetAdress, wxT("127.0.0.1"));
    g_v.port = Settings::long_reg(wxT("/OSCWindow/osc_port"), wxT("General"), wxT("OSC"),
                                  wxT("network port"), GetPort, SetPort, 7000);
    g_v.path = Settings::string_reg(wxT("/OSCWindow/chuck_path"), wxT("General"), wxT("OSC"),
                                    wxT("chuck path"), GetPath, SetPath, wxEmptyString);
    g_v.file = Settings::string_reg(wxT("/OSCWindow/last_chuck_file"), wxT("General"), wxT("OSC"),
                                    wxT("last chuck file"), GetFile, SetFile, wxEmptyString);
    if (withFlag)
        g_v.flag = Settings::bool_reg(wxT("/Test/flag"), wxEmptyString, wxEmptyString, wxT("flag"),
                                      GetFlag, SetFlag, false);
    g_v.sets = 0;
}

// Puts the program's own registry aside so each test starts from none.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Settings::settings;
        Settings::settings = nullptr;
        homeWas = std::getenv("HOME");
        std::remove(vt::UserFile().c_str());
        g_v = Values();
    }
    void TearDown() override
    {
        if (Settings::settings)
            Settings::close();
        Settings::settings = saved;
        setenv("HOME", homeWas.c_str(), 1);
        std::remove(vt::UserFile().c_str());
    }
    Settings* saved = nullptr;
    std::string homeWas;
};

// The lines of the group [OSCWindow] (or any group) in file order.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

// Static initialisation: the toolkit's configuration cannot be opened before
// the application object exists. A copy of this binary constructs one from a
// static constructor, as a registration would, and counts the toolkit's
// complaints.
namespace {
int g_probeAsserts = 0;
void ProbeAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    g_probeAsserts++;
}
struct StaticConfigProbe {
    StaticConfigProbe()
    {
        const char* mode = std::getenv("VARDLE_STATIC_CONFIG_PROBE");
        if (!mode)
            return;
        wxSetAssertHandler(ProbeAssert);
        wxFileConfig* config = new wxFileConfig(wxT("Vardle"), wxT("Mernwick"), wxEmptyString,
                                                wxEmptyString,
                                                wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                                                wxConvUTF8);
        delete config;
        printf("asserts=%d\n", g_probeAsserts);
        fflush(stdout);
        _exit(0);
    }
} g_staticConfigProbe;
}  // namespace

TEST(SettingsStaticInit, ToolkitCannotOpenConfigBeforeTheAppSoRegistrationsOnlyRecord)
{
    wxArrayString out, err;
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env[wxT("VARDLE_STATIC_CONFIG_PROBE")] = wxT("1");
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    long rc = wxExecute(wxString::FromUTF8(self), out, err, wxEXEC_SYNC | wxEXEC_NOEVENTS, &env);
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(out.IsEmpty());
    int asserts = -1;
    ASSERT_EQ(sscanf(out.Last().utf8_str().data(), "asserts=%d", &asserts), 1);
    EXPECT_GT(asserts, 0) << "the toolkit now opens its configuration during static "
                             "initialisation without complaint";

    // So the program's registry exists from static initialisation on with its
    // four settings in order and their defaults, but no configuration until init.
    ASSERT_NE(Settings::settings, nullptr);
    EXPECT_EQ(Settings::settings->config, nullptr);
    ASSERT_EQ(Settings::settings->storageSettings.GetCount(), 4u);
    const char* keys[] = {"/OSCWindow/osc_adress", "/OSCWindow/osc_port", "/OSCWindow/chuck_path",
                          "/OSCWindow/last_chuck_file"};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Settings::settings->storageSettings[i]->path, keys[i]);
    EXPECT_EQ(OSCWindow::osc_adress, "127.0.0.1");
    EXPECT_EQ(OSCWindow::osc_port, 7000);
    EXPECT_EQ(OSCWindow::chuck_path, "");
    EXPECT_EQ(OSCWindow::last_chuck_file, "");
}

TEST_F(SettingsTest, RegistrationReturnsDefaultAndRecordsEveryField)
{
    EXPECT_EQ(Settings::long_reg(wxT("/G/n"), wxT("P"), wxT("C"), wxT("label"), GetPort, SetPort, 42),
              42);
    EXPECT_EQ(Settings::string_reg(wxT("/G/s"), wxEmptyString, wxEmptyString, wxT("s"), GetPath,
                                   SetPath, wxT("dflt")),
              "dflt");
    EXPECT_TRUE(Settings::bool_reg(wxT("/G/b"), wxT("P"), wxEmptyString, wxT("b"), GetFlag, SetFlag,
                                   true));
    ASSERT_NE(Settings::settings, nullptr);
    ASSERT_EQ(Settings::settings->storageSettings.GetCount(), 3u);
    SettingStorage* n = Settings::settings->storageSettings[0];
    EXPECT_EQ(n->type, LONG_STORAGE);
    EXPECT_EQ(n->path, "/G/n");
    EXPECT_EQ(n->page, "P");
    EXPECT_EQ(n->category, "C");
    EXPECT_EQ(n->description, "label");
    EXPECT_EQ(n->lgf, &GetPort);
    EXPECT_EQ(n->lsf, &SetPort);
    EXPECT_EQ(Settings::settings->storageSettings[1]->type, STRING_STORAGE);
    EXPECT_EQ(Settings::settings->storageSettings[2]->type, BOOL_STORAGE);
    EXPECT_EQ(g_v.sets, 0);

    Settings::close();
    EXPECT_EQ(Settings::settings, nullptr);
}

// One row per stored text: what the setting holds after init and what the
// next save writes in its place.
TEST_F(SettingsTest, LoadingStoredTextGivesTheSettingItsValue)
{
    setenv("VARDLE_TEST_DIR", "/opt/sound", 1);
    struct Row {
        const char* what;
        const char* line;  // entry written under [OSCWindow] or [Test]; null: absent
        long port;
        bool flag;
        const char* adress;
        int sets;             // setter calls made by init
        const char* written;  // an entry the next save writes
    } rows[] = {
        {"absent key", nullptr, 7000, false, "127.0.0.1", 0, "osc_port=7000"},
        {"port abc", "osc_port=abc", 7000, false, "127.0.0.1", 0, "osc_port=7000"},
        {"port 7001x", "osc_port=7001x", 7000, false, "127.0.0.1", 0, "osc_port=7000"},
        {"port empty", "osc_port=", 7000, false, "127.0.0.1", 0, "osc_port=7000"},
        {"port with blanks", "osc_port=  7001  ", 7001, false, "127.0.0.1", 1, "osc_port=7001"},
        {"port quoted blanks", "osc_port=\" 7001 \"", 7001, false, "127.0.0.1", 1, "osc_port=7001"},
        {"port negative", "osc_port=-5", -5, false, "127.0.0.1", 1, "osc_port=-5"},
        {"bool 2", "flag=2", 7000, true, "127.0.0.1", 1, "flag=1"},
        {"bool 0", "flag=0", 7000, false, "127.0.0.1", 1, "flag=0"},
        {"bool text", "flag=yes please", 7000, false, "127.0.0.1", 0, "flag=0"},
        {"environment reference", "osc_adress=${VARDLE_TEST_DIR}/host", 7000, false,
         "/opt/sound/host", 1, "osc_adress=/opt/sound/host"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string text;
        if (r.line) {
            bool flagLine = std::string(r.line).rfind("flag=", 0) == 0;
            text = std::string(flagLine ? "[Test]\n" : "[OSCWindow]\n") + r.line + "\n";
        }
        vt::WriteFile(vt::UserFile(), text);

        RegisterLikeMainWindow(true);
        Settings::init(nullptr);
        EXPECT_EQ(g_v.port, r.port);
        EXPECT_EQ(g_v.flag, r.flag);
        EXPECT_EQ(g_v.adress, r.adress);
        EXPECT_EQ(g_v.path, "");
        EXPECT_EQ(g_v.sets, r.sets);
        Settings::close();

        std::vector<std::string> lines = Lines(vt::ReadFile(vt::UserFile()));
        EXPECT_NE(std::find(lines.begin(), lines.end(), r.written), lines.end())
            << vt::ReadFile(vt::UserFile());
    }
    unsetenv("VARDLE_TEST_DIR");
}

TEST_F(SettingsTest, FirstRunCallsNoSetterAndCloseWritesEveryKeyInOrder)
{
    ASSERT_FALSE(wxFileExists(wxString::FromUTF8(vt::UserFile())));
    RegisterLikeMainWindow(false);
    Settings::init(nullptr);
    EXPECT_EQ(g_v.sets, 0);
    EXPECT_EQ(g_v.adress, "127.0.0.1");
    EXPECT_EQ(g_v.port, 7000);
    EXPECT_EQ(g_v.path, "");
    EXPECT_EQ(g_v.file, "");
    Settings::close();
    EXPECT_EQ(Settings::settings, nullptr);

    std::vector<std::string> want = {"[OSCWindow]", "osc_adress=127.0.0.1", "osc_port=7000",
                                     "chuck_path=", "last_chuck_file="};
    EXPECT_EQ(Lines(vt::ReadFile(vt::UserFile())), want);
}

TEST_F(SettingsTest, OnlyPortStoredKeepsOtherDefaultsAndSavesAllFour)
{
    vt::WriteFile(vt::UserFile(), "[OSCWindow]\nosc_port=9000\n");
    RegisterLikeMainWindow(false);
    Settings::init(nullptr);
    EXPECT_EQ(g_v.port, 9000);
    EXPECT_EQ(g_v.adress, "127.0.0.1");
    EXPECT_EQ(g_v.sets, 1);
    Settings::close();
    std::string text = vt::ReadFile(vt::UserFile());
    for (const char* e : {"osc_adress=127.0.0.1", "osc_port=9000", "chuck_path=", "last_chuck_file="})
        EXPECT_NE(text.find(e), std::string::npos) << e;
}

TEST_F(SettingsTest, TextsSurviveSaveAndLoadUnchanged)
{
    const char* texts[] = {
        "two words here",
        "key=value=more",
        "# not a comment",
        "; nor this",
        "\"quoted\" and 'single'",
        "back\\slash\\\\double",
        " leading blank",
        "trailing blank ",
        "\ttab first",
        "[not a group]",
        "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac",
        "",
        // Neither expanded nor refused with a warning by the toolkit, which
        // the program would show as a box at every start.
        "riff$HOME.ck",
        "${HOME}/$(unclosed",
        "back\\$HOME and \\\\$HOME",
        "100% %HOME% \\%",
        "ends in \\",
        "$",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        vt::LogCapture log(wxLOG_Warning);
        RegisterLikeMainWindow(false);
        Settings::init(nullptr);
        g_v.file = wxString::FromUTF8(t);
        Settings::close();

        RegisterLikeMainWindow(false);
        Settings::init(nullptr);
        EXPECT_EQ(g_v.file.utf8_string(), t) << vt::ReadFile(vt::UserFile());
        Settings::close();
        EXPECT_EQ(log.text.utf8_string(), "");
    }
}

TEST_F(SettingsTest, SaveWritesEveryTimeAndFlushes)
{
    RegisterLikeMainWindow(true);
    Settings::init(nullptr);
    g_v.port = 1234;
    Settings::save();
    EXPECT_NE(vt::ReadFile(vt::UserFile()).find("osc_port=1234"), std::string::npos);
    // A setting with no page is saved like any other.
    EXPECT_NE(vt::ReadFile(vt::UserFile()).find("[Test]\nflag=0"), std::string::npos);
    g_v.port = 4321;
    Settings::save();
    EXPECT_NE(vt::ReadFile(vt::UserFile()).find("osc_port=4321"), std::string::npos);
}

// A per-user file that cannot be read or written: the values stay in memory
// and closing ends cleanly.
TEST_F(SettingsTest, UnusablePerUserFileKeepsValues)
{
    std::string dir = vt::TempDir();
    std::string plain = vt::WriteFile(dir + "/plain", "x");
    struct Case {
        const char* what;
        std::string home;
    } cases[] = {
        {"HOME under a regular file", plain + "/home"},
        {"per-user file is a folder", dir + "/withfolder"},
    };
    mkdir((dir + "/withfolder").c_str(), 0755);
    mkdir((dir + "/withfolder/.Vardle").c_str(), 0755);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("HOME", c.home.c_str(), 1);
        RegisterLikeMainWindow(false);
        Settings::init(nullptr);
        EXPECT_EQ(g_v.sets, 0);
        g_v.port = 6000;
        Settings::save();
        // The configuration holds what was saved, though no file took it.
        long held = 0;
        EXPECT_TRUE(Settings::settings->config->Read(wxT("/OSCWindow/osc_port"), &held));
        EXPECT_EQ(held, 6000);
        EXPECT_EQ(g_v.adress, "127.0.0.1");
        Settings::close();
        EXPECT_EQ(Settings::settings, nullptr);
    }
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(dir + "/withfolder/.Vardle")));
    wxFileName::Rmdir(wxString::FromUTF8(dir), wxPATH_RMDIR_RECURSIVE);
}

// A settings file bind-mounted into a read-only HOME, as a container has
// it, is read and written at exit.
TEST(InsideMountNamespace, ABindMountedSettingsFileIsWrittenAtExit)
{
    const char* disk = std::getenv("VARDLE_DISK");
    if (!disk)
        GTEST_SKIP() << "runs only inside MountNamespace.Saves";
    const std::string dir = std::string(disk) + "/settings", home = dir + "/home";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string source = vt::WriteFile(dir + "/vardle.conf", "[OSCWindow]\nosc_port=7001\n[Other]\nkeep=1\n");
    std::string why;
    const std::string file = vt::BindIntoReadOnlyFolder(source, home, ".Vardle", why);
    ASSERT_FALSE(file.empty()) << why;

    Settings* const program = Settings::settings;
    Settings::settings = nullptr;
    const std::string homeWas = std::getenv("HOME");
    setenv("HOME", home.c_str(), 1);
    g_v = Values();
    wxString log;
    {
        vt::LogCapture capture;
        RegisterLikeMainWindow(false);
        Settings::init(nullptr);
        EXPECT_EQ(g_v.port, 7001);
        g_v.port = 7005;
        Settings::close();
        log = capture.text;
    }
    Settings::settings = program;
    setenv("HOME", homeWas.c_str(), 1);

    EXPECT_EQ(log, "");
    const std::string out = vt::ReadFile(source);
    EXPECT_NE(out.find("osc_port=7005\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[Other]\nkeep=1\n"), std::string::npos) << out;
    EXPECT_EQ(umount(file.c_str()), 0);
    EXPECT_EQ(umount(home.c_str()), 0);
    unlink(source.c_str());
    rmdir(home.c_str());
    rmdir(dir.c_str());
}

TEST_F(SettingsTest, WithoutRegistryEveryCallDoesNothing)
{
    Settings::init(nullptr);
    Settings::save();
    Settings::close();
    EXPECT_EQ(Settings::settings, nullptr);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(vt::UserFile())));
}

// Bytes that are not UTF-8, and NUL bytes, anywhere in the file, neither hide
// its values nor are lost when the file is written again.
TEST_F(SettingsTest, StrayBytesAreReadAndKept)
{
    using namespace std::string_literals;
    struct Row {
        const char* what;
        std::string text;
        const char* adress;                    // what the setting holds after init
        std::vector<std::string> keptAtExit;   // still in the file after close
    } rows[] = {
        {"Latin-1 byte in a comment",
         "# caf\xe9 settings\n[OSCWindow]\nosc_adress=10.0.0.5\nosc_port=7001\n[Other]\nkeep=1\n",
         "10.0.0.5", {"# caf\xe9 settings\n", "[Other]\nkeep=1\n"}},
        {"Latin-1 byte in another group's value",
         "[Other]\nname=caf\xe9\n[OSCWindow]\nosc_adress=10.0.0.5\nosc_port=7001\n",
         "10.0.0.5", {"[Other]\nname=caf\xe9\n"}},
        {"Latin-1 byte in one of our values",
         "[OSCWindow]\nosc_adress=10.0.0.5\nosc_port=7001\nlast_chuck_file=/music/caf\xe9.ck\n"
         "[Other]\nkeep=1\n",
         "10.0.0.5", {"last_chuck_file=/music/caf\xe9.ck\n", "[Other]\nkeep=1\n"}},
        {"UTF-8 byte-order mark",
         "\xef\xbb\xbf[OSCWindow]\nosc_adress=10.0.0.5\nosc_port=7001\n[Other]\nkeep=1\n",
         "10.0.0.5", {"\xef\xbb\xbf[OSCWindow]\n", "[Other]\nkeep=1\n"}},
        {"valid UTF-8",
         "# gr\xc3\xbc\xc3\x9f\n[OSCWindow]\nosc_adress=h\xc3\xb6st\nosc_port=7001\n[Other]\nk=\xe2\x82\xac\n",
         "h\xc3\xb6st", {"# gr\xc3\xbc\xc3\x9f\n", "[Other]\nk=\xe2\x82\xac\n"}},
        {"NUL bytes in a comment and in another group's value",
         "# a\0b\n[Other]\nnote=a\0\xff" "b\0\nnext=1\n[OSCWindow]\nosc_adress=10.0.0.5\nosc_port=7001\n"s,
         "10.0.0.5", {"# a\0b\n[Other]\nnote=a\0\xff" "b\0\nnext=1\n[OSCWindow]\n"s}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        vt::WriteFile(vt::UserFile(), r.text);
        vt::LogCapture log;
        RegisterLikeMainWindow(false);
        Settings::init(nullptr);
        EXPECT_EQ(g_v.adress.utf8_string(), r.adress);
        EXPECT_EQ(g_v.port, 7001);
        // A changed value makes the toolkit write the file anew.
        g_v.port = 7005;
        Settings::close();
        EXPECT_EQ(log.count, 0) << log.last;

        const std::string out = vt::ReadFile(vt::UserFile());
        EXPECT_NE(out.find("osc_port=7005\n"), std::string::npos) << out;
        for (const std::string& kept : r.keptAtExit)
            EXPECT_NE(out.find(kept), std::string::npos) << kept << " in\n" << out;
        EXPECT_EQ(out.find("[OSCWindow]"), out.rfind("[OSCWindow]")) << out;
    }
}

namespace {

// Every file and link under `root`: a file's content, or what a link says.
std::map<std::string, std::string> Tree(const std::string& root)
{
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.is_symlink())
            tree[e.path()] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            tree[e.path()] = vt::ReadFile(e.path());
    }
    return tree;
}

}  // namespace

// The file read is the one the system opens by the per-user name, and it is
// the one written, whatever HOME says. One kept behind a symbolic link, as
// dotfile managers keep it, stays a link and its target is written.
TEST_F(SettingsTest, TheFileTheSystemOpensIsReadAndWrittenAndLinksStay)
{
    const std::string dir = vt::TempDir();
    const std::string home = dir + "/home";
    struct Row {
        const char* what;
        std::string home;     // what HOME says, from `dir`; empty: `home`
        std::string link;     // what the per-user name says as a link; empty: no link
        std::string target;   // the file the system opens by that name
        bool exists;          // the target exists before the run
        bool written;         // the target is written at close
        const char* why = "not a regular file";  // what the log says when it is not
    } rows[] = {
        {"link to a file", "", dir + "/real.conf", dir + "/real.conf", true, true},
        {"relative link", "", "dots/vardle.conf", home + "/dots/vardle.conf", true, true},
        {"dangling link", "", dir + "/new.conf", dir + "/new.conf", false, true},
        {"link to a folder", "", dir + "/folder", dir + "/folder", true, false},
        {"link to a device", "", "/dev/null", "/dev/null", true, false},
        // `dlink/..` is where the system goes up from: elsewhere, not HOME.
        {"link with .. after a linked folder", "", "dlink/../conf/vardle",
         home + "/elsewhere/conf/vardle", true, true},
        // Not read again from the home folder.
        {"relative HOME", "rel/h", "", dir + "/rel/h/.Vardle", true, true},
        // `D/link/..` is D/real, not D.
        {"HOME with .. after a linked folder", dir + "/D/link/../home", "", dir + "/D/real/home/.Vardle",
         true, true},
        // The name and chain/1 to chain/40: one link more than the system follows.
        {"a chain of 41 links", "", "chain/1", home + "/chain/40", false, false,
         "it is link 41 in a row, and the system follows 40 at most"},
    };
    for (const char* made : {"/folder", "/home", "/home/dots", "/home/elsewhere", "/home/elsewhere/sub",
                             "/home/elsewhere/conf", "/home/conf", "/rel", "/rel/h", "/D", "/D/real",
                             "/D/real/sub", "/D/real/home", "/D/home", "/home/chain"})
        ASSERT_EQ(mkdir((dir + made).c_str(), 0755), 0) << made;
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(symlink(i < 40 ? std::to_string(i + 1).c_str() : "../new.conf",
                          (home + "/chain/" + std::to_string(i)).c_str()),
                  0);
    ASSERT_EQ(symlink("elsewhere/sub", (home + "/dlink").c_str()), 0);
    ASSERT_EQ(symlink("real/sub", (dir + "/D/link").c_str()), 0);
    // What the toolkit would read when it tidied `..` as text.
    vt::WriteFile(home + "/conf/vardle", "[OSCWindow]\nosc_port=7999\n");
    vt::WriteFile(dir + "/D/home/.Vardle", "[OSCWindow]\nosc_port=7999\n");
    char* cwd = getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string rowHome = r.home.empty() ? home : r.home;
        const std::string name = rowHome + "/.Vardle";
        setenv("HOME", rowHome.c_str(), 1);
        std::remove(name.c_str());
        if (r.exists && r.written)
            vt::WriteFile(r.target, "[OSCWindow]\nosc_port=7001\n[Other]\nkeep=1\n");
        if (!r.link.empty()) {
            ASSERT_EQ(symlink(r.link.c_str(), name.c_str()), 0);
        }
        std::map<std::string, std::string> want = Tree(dir);

        vt::LogCapture log;
        RegisterLikeMainWindow(false);
        Settings::init(nullptr);
        EXPECT_EQ(g_v.port, r.exists && r.written ? 7001 : 7000);
        g_v.port = 7005;
        Settings::close();

        if (r.written) {
            EXPECT_EQ(log.count, 0) << log.last;
            const std::string out = vt::ReadFile(r.target);
            EXPECT_NE(out.find("osc_port=7005\n"), std::string::npos) << out;
            if (r.exists) {
                EXPECT_NE(out.find("[Other]\nkeep=1\n"), std::string::npos) << out;
            }
            want[r.target] = out;
        } else {
            // Said once, and nothing is put in the link's place or inside it.
            EXPECT_EQ(log.count, 1);
            EXPECT_TRUE(log.last.Contains(wxString::FromUTF8(r.target))) << log.last;
            EXPECT_TRUE(log.last.Contains(r.why)) << log.last;
        }
        // The link says what it said, and no other file was written.
        EXPECT_EQ(Tree(dir), want);
    }
    EXPECT_EQ(chdir(cwd), 0);
    std::free(cwd);
    wxFileName::Rmdir(wxString::FromUTF8(dir), wxPATH_RMDIR_RECURSIVE);
}

// A settings file the user may not write, or may not read, is neither
// replaced nor changed, and the log says why.
TEST_F(SettingsTest, FileTheUserMayNotWriteIsKept)
{
    // As root the save runs as another user; otherwise as the running one.
    const bool root = geteuid() == 0;
    const vt::User user = root ? vt::User {1001, 1001, {}} : vt::User {geteuid(), getegid(), {}};
    const std::string text = "[OSCWindow]\nosc_port=7001\n[Other]\nkeep=1\n";
    struct Row {
        const char* what;
        uid_t owner;
        mode_t mode;
        long read;  // the port the program starts with
    } rows[] = {
        {"the user's own read-only file", user.uid, 0444, 7001},
        {"root's file in the user's HOME", 0, 0644, 7001},
        // Its defaults would otherwise be written over it at exit.
        {"the user's own write-only file", user.uid, 0200, 7000},
    };
    std::string skipped;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.owner != user.uid && !root) {
            skipped += std::string(skipped.empty() ? "" : "; ") + r.what;
            continue;
        }
        const std::string home = vt::SharedDir();
        ASSERT_EQ(chown(home.c_str(), user.uid, user.gid), 0);
        const std::string file = vt::WriteFile(home + "/.Vardle", text);
        ASSERT_EQ(chown(file.c_str(), r.owner, r.owner == user.uid ? user.gid : 0), 0);
        ASSERT_EQ(chmod(file.c_str(), r.mode), 0);

        std::string log;
        long port = 0;
        EXPECT_TRUE(vt::RunAs(user, [&] {
            setenv("HOME", home.c_str(), 1);
            RegisterLikeMainWindow(false);
            Settings::init(nullptr);
            port = g_v.port;
            g_v.port = 7005;
            Settings::save();
            // Not written, but still held for the next save.
            long held = 0;
            const bool kept = Settings::settings->config->Read(wxT("/OSCWindow/osc_port"), &held);
            Settings::close();
            return kept && held == 7005 && port == r.read;
        }, &log)) << log;
        EXPECT_EQ(vt::ReadFile(file), text);
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, r.owner);
        EXPECT_EQ(st.st_mode & 07777, r.mode);
        EXPECT_NE(log.find(file), std::string::npos) << log;
        EXPECT_NE(log.find("Permission denied"), std::string::npos) << log;
        wxArrayString left;
        EXPECT_EQ(wxDir::GetAllFiles(wxString::FromUTF8(home), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);
        wxFileName::Rmdir(wxString::FromUTF8(home), wxPATH_RMDIR_RECURSIVE);
    }
    if (!skipped.empty())
        GTEST_SKIP() << "without root, skipped the row of another user's file: " << skipped;
}
