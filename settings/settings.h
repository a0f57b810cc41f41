// The settings registry: typed settings bound to keys of the file
// configuration, loaded at start-up, saved on OK and at exit, and shown in
// the preferences dialog's property grid.
#pragma once

#include <wx/dynarray.h>
#include <wx/object.h>
#include <wx/string.h>

class wxBitmap;
class wxDocManager;
class wxFileConfig;
class wxPGProperty;
class wxPropertyGridManager;

enum storage_type { BOOL_STORAGE = 0, LONG_STORAGE = 1, STRING_STORAGE = 2 };

typedef bool(bool_getfunc)();
typedef void(bool_setfunc)(bool);
typedef long(long_getfunc)();
typedef void(long_setfunc)(long);
typedef wxString(string_getfunc)();
typedef void(string_setfunc)(wxString);

// One registered setting. The registry reaches the value only through the
// getter and setter; it keeps no copy.
class SettingStorage : public wxObject {
public:
    ~SettingStorage() override;

    // A new grid property showing the current value, named by `path`.
    wxPGProperty* getProperty();
    // Hands the value of this setting's grid property to the setter.
    void storeValue(wxPropertyGridManager* grid);

    storage_type type = STRING_STORAGE;
    wxString path;
    wxString page;
    wxString category;
    wxString description;
    union {
        bool_getfunc* bgf = nullptr;
        long_getfunc* lgf;
        string_getfunc* sgf;
    };
    union {
        bool_setfunc* bsf = nullptr;
        long_setfunc* lsf;
        string_setfunc* ssf;
    };

private:
    wxDECLARE_DYNAMIC_CLASS(SettingStorage);
};

WX_DEFINE_ARRAY_PTR(SettingStorage*, ArrayOfStorageSettings);

class Settings : public wxObject {
public:
    Settings();
    ~Settings() override;

    static bool bool_reg(wxString path, wxString page, wxString cat, wxString desc,
                         bool_getfunc* gf, bool_setfunc* sf, bool std);
    static long long_reg(wxString path, wxString page, wxString cat, wxString desc,
                         long_getfunc* gf, long_setfunc* sf, long std);
    static wxString string_reg(wxString path, wxString page, wxString cat, wxString desc,
                               string_getfunc* gf, string_setfunc* sf, wxString std);

    static void checkInit();
    // Opens the configuration and hands every stored value to its setter.
    static void init(wxDocManager* docManager);
    static void save();
    static void close();

    static void populateProperties(wxPropertyGridManager* grid, wxBitmap** images);
    static void storeProperties(wxPropertyGridManager* grid);

    // Null until the first registration and again after close(); a plain
    // pointer so that registrations from any module's static initialisation
    // find it in a defined state.
    static Settings* settings;
    static wxDocManager* docManager;

    wxFileConfig* config = nullptr;
    ArrayOfStorageSettings storageSettings;

    // The absolute name of the configuration's per-user file, which was read
    // and is written (empty: nowhere), and whether it starts with a
    // byte-order mark.
    wxString localFile;
    bool localBom = false;

protected:
    static SettingStorage* reg(wxString path, wxString page, wxString cat, wxString desc,
                               storage_type type);

private:
    wxDECLARE_DYNAMIC_CLASS(Settings);
};
