// The settings registry: registration, and loading and saving the values.
#include "settings/settings.h"

#include <wx/docview.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include "files/filebytes.h"
#include "settings/configfile.h"

wxIMPLEMENT_DYNAMIC_CLASS(SettingStorage, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(Settings, wxObject);

// Constant-initialised: registrations may run before this module's own
// dynamic initialisation.
Settings* Settings::settings = nullptr;
wxDocManager* Settings::docManager = nullptr;

SettingStorage::~SettingStorage() = default;

Settings::Settings()
{
    // The configuration is opened by init(), not here: registrations run during
    // static initialisation, and before the application object exists the
    // toolkit cannot yet tell where its configuration files lie (its standard
    // paths assert without an application).
    settings = this;
}

Settings::~Settings()
{
    for (size_t i = 0; i < storageSettings.GetCount(); i++)
        delete storageSettings[i];
    storageSettings.Clear();
}

SettingStorage* Settings::reg(wxString path, wxString page, wxString cat, wxString desc,
                              storage_type type)
{
    SettingStorage* s = new SettingStorage;
    s->type = type;
    s->path = path;
    s->page = page;
    s->category = cat;
    s->description = desc;
    return s;
}

void Settings::checkInit()
{
    if (!settings)
        new Settings;
}

namespace {

void setAccessors(SettingStorage* s, bool_getfunc* gf, bool_setfunc* sf)
{
    s->bgf = gf;
    s->bsf = sf;
}

void setAccessors(SettingStorage* s, long_getfunc* gf, long_setfunc* sf)
{
    s->lgf = gf;
    s->lsf = sf;
}

void setAccessors(SettingStorage* s, string_getfunc* gf, string_setfunc* sf)
{
    s->sgf = gf;
    s->ssf = sf;
}

// What every registration does once `reg` has made the setting.
template <typename Get, typename Set, typename Value>
Value enrol(SettingStorage* s, Get* gf, Set* sf, const Value& std)
{
    setAccessors(s, gf, sf);
    Settings::checkInit();
    Settings::settings->storageSettings.Add(s);
    return std;
}

}  // namespace

bool Settings::bool_reg(wxString path, wxString page, wxString cat, wxString desc,
                        bool_getfunc* gf, bool_setfunc* sf, bool std)
{
    return enrol(reg(path, page, cat, desc, BOOL_STORAGE), gf, sf, std);
}

long Settings::long_reg(wxString path, wxString page, wxString cat, wxString desc,
                        long_getfunc* gf, long_setfunc* sf, long std)
{
    return enrol(reg(path, page, cat, desc, LONG_STORAGE), gf, sf, std);
}

wxString Settings::string_reg(wxString path, wxString page, wxString cat, wxString desc,
                              string_getfunc* gf, string_setfunc* sf, wxString std)
{
    return enrol(reg(path, page, cat, desc, STRING_STORAGE), gf, sf, std);
}

void Settings::init(wxDocManager* manager)
{
    docManager = manager;
    if (!settings)
        return;
    if (!settings->config) {
        // The per-user file is opened by the name the system resolves, where
        // its links lead: the file read is the one that saving writes, and
        // the links stay. One that cannot be read is left out altogether:
        // the defaults would otherwise be written over the user's settings
        // at exit.
        const wxString userFile = wxFileConfig::GetLocalFileName(wxT("Vardle"), wxCONFIG_USE_LOCAL_FILE);
        const ConfigFileTarget target = resolveConfigFile(userFile);
        if (!target.usable)
            wxLogError(wxT("Settings are neither read from nor saved to %s: %s."), target.file,
                       target.why);
        // The global file is read first, so the per-user entries win.
        const bool read = target.usable && target.exists;
        settings->config = new wxFileConfig(wxT("Vardle"), wxT("Mernwick"),
                                            read ? target.file : wxString(), wxEmptyString,
                                            wxCONFIG_USE_GLOBAL_FILE | (read ? wxCONFIG_USE_LOCAL_FILE : 0),
                                            ConfigFileConv());
        if (target.usable) {
            settings->localFile = target.file;
            settings->localBom = target.bom;
        }
    }
    wxFileConfig* config = settings->config;

    for (size_t i = 0; i < settings->storageSettings.GetCount(); i++) {
        SettingStorage* s = settings->storageSettings[i];
        switch (s->type) {
        case BOOL_STORAGE: {
            bool v = false;
            if (config->Read(s->path, &v))
                s->bsf(v);
            break;
        }
        case LONG_STORAGE: {
            long v = 0;
            if (config->Read(s->path, &v))
                s->lsf(v);
            break;
        }
        case STRING_STORAGE: {
            wxString v;
            if (config->Read(s->path, &v))
                s->ssf(v);
            break;
        }
        }
    }

    if (docManager) {
        config->SetPath(wxT("/FileHistory"));
        docManager->FileHistoryLoad(*config);
    }
}

void Settings::save()
{
    if (!settings || !settings->config)
        return;
    wxFileConfig* config = settings->config;

    for (size_t i = 0; i < settings->storageSettings.GetCount(); i++) {
        SettingStorage* s = settings->storageSettings[i];
        switch (s->type) {
        case BOOL_STORAGE:
            config->Write(s->path, s->bgf());
            break;
        case LONG_STORAGE:
            config->Write(s->path, s->lgf());
            break;
        case STRING_STORAGE:
            // Read back as written: a reference to an environment variable
            // that the user typed into the file is expanded, a text of the
            // program's is not.
            config->Write(s->path, unexpandedText(s->sgf()));
            break;
        }
    }

    if (docManager) {
        config->SetPath(wxT("/FileHistory"));
        docManager->FileHistorySave(*config);
    }
    // Written as the toolkit's own flush would write it, but never removed
    // first and never replaced by a file that is not the same file. A file
    // that cannot be written is reported by the toolkit's log; the values
    // stay in memory.
    if (!settings->localFile.empty()) {
        const std::string text = configFileText(*config, settings->localBom);
        (void)WriteFileBytes(settings->localFile, text.data(), text.size());
    }
}

void Settings::close()
{
    if (!settings)
        return;
    save();
    delete settings->config;
    settings->config = nullptr;
    delete settings;
    settings = nullptr;
}
