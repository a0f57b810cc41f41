#include "settings/settings.h"

#include <wx/bitmap.h>
#include <wx/docview.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>

#include <map>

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

bool Settings::bool_reg(wxString path, wxString page, wxString cat, wxString desc,
                        bool_getfunc* gf, bool_setfunc* sf, bool std)
{
    SettingStorage* s = reg(path, page, cat, desc, BOOL_STORAGE);
    s->bgf = gf;
    s->bsf = sf;
    checkInit();
    settings->storageSettings.Add(s);
    return std;
}

long Settings::long_reg(wxString path, wxString page, wxString cat, wxString desc,
                        long_getfunc* gf, long_setfunc* sf, long std)
{
    SettingStorage* s = reg(path, page, cat, desc, LONG_STORAGE);
    s->lgf = gf;
    s->lsf = sf;
    checkInit();
    settings->storageSettings.Add(s);
    return std;
}

wxString Settings::string_reg(wxString path, wxString page, wxString cat, wxString desc,
                              string_getfunc* gf, string_setfunc* sf, wxString std)
{
    SettingStorage* s = reg(path, page, cat, desc, STRING_STORAGE);
    s->sgf = gf;
    s->ssf = sf;
    checkInit();
    settings->storageSettings.Add(s);
    return std;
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

namespace {

// The integer row drops a number too large for it without a word and keeps
// the value it had. Such a text, like any other the row cannot read, becomes
// no value at all, which the row refuses: the grid then shows its own
// message for it.
class LongProperty : public wxIntProperty {
public:
    using wxIntProperty::wxIntProperty;
    bool StringToValue(wxVariant& variant, const wxString& text, int argFlags) const override
    {
        if (wxIntProperty::StringToValue(variant, text, argFlags))
            return true;
        long value;
        if (text.ToLong(&value))
            return false;  // the number the row holds already
        variant.MakeNull();
        return true;
    }
    bool ValidateValue(wxVariant& value, wxPGValidationInfo& info) const override
    {
        return !value.IsNull() && wxIntProperty::ValidateValue(value, info);
    }
};

}  // namespace

wxPGProperty* SettingStorage::getProperty()
{
    switch (type) {
    case BOOL_STORAGE:
        return new wxBoolProperty(description, path, bgf());
    case LONG_STORAGE:
        return new LongProperty(description, path, lgf());
    case STRING_STORAGE:
        return new wxStringProperty(description, path, sgf());
    }
    return new wxStringProperty(wxT("ERROR"), path, wxT("ERROR"));
}

void SettingStorage::storeValue(wxPropertyGridManager* grid)
{
    wxPGProperty* prop = grid->GetPropertyByName(path);
    // Without its row the grid would report false, 0 or an empty text, which
    // is no value the user chose.
    if (!prop)
        return;
    switch (type) {
    case BOOL_STORAGE:
        bsf(grid->GetPropertyValueAsBool(prop));
        break;
    case LONG_STORAGE: {
        // Past the range of an int the row holds its number as a long long.
        const wxVariant value = prop->GetValue();
        if (value.GetType() == wxPG_VARIANT_TYPE_LONGLONG)
            lsf(static_cast<long>(value.GetLongLong().GetValue()));
        else
            lsf(value.GetLong());
        break;
    }
    case STRING_STORAGE:
        ssf(grid->GetPropertyValueAsString(prop));
        break;
    }
}

void Settings::populateProperties(wxPropertyGridManager* grid, wxBitmap** images)
{
    if (!settings || !settings->config || settings->storageSettings.IsEmpty())
        return;

    // The category that rows without one of their own join, per page: the
    // last one appended or found there.
    std::map<wxPropertyGridPage*, wxPGProperty*> current;
    int imageIndex = 0;

    for (size_t i = 0; i < settings->storageSettings.GetCount(); i++) {
        SettingStorage* s = settings->storageSettings[i];
        if (s->page.IsEmpty())
            continue;

        wxPropertyGridPage* page;
        int index = grid->GetPageByName(s->page);
        if (index == -1) {
            if (s->page == wxT("General"))
                imageIndex = -1;
            else if (s->page == wxT("Audio/MIDI"))
                imageIndex = 1;
            else if (s->page == wxT("QZ"))
                imageIndex = 2;
            // any other name keeps the image of the page inserted before it
            wxBitmap image = imageIndex == -1 ? wxNullBitmap : *images[imageIndex];
            page = grid->InsertPage(-1, s->page, image);
            if (!s->category.IsEmpty())
                current[page] = page->Append(new wxPropertyCategory(s->category, s->category));
        } else {
            page = grid->GetPage(index);
            if (!s->category.IsEmpty()) {
                // Looked up on this page only: a category belongs to its page.
                wxPGProperty* cat = page->GetPropertyByName(s->category);
                if (cat && cat->IsCategory())
                    current[page] = cat;
                else
                    current[page] = page->Append(new wxPropertyCategory(s->category, s->category));
            }
        }

        wxPGProperty* prop = s->getProperty();
        auto it = current.find(page);
        if (it != current.end())
            page->AppendIn(it->second, prop);
        else
            page->Append(prop);
    }
}

void Settings::storeProperties(wxPropertyGridManager* grid)
{
    if (settings && settings->config) {
        for (size_t i = 0; i < settings->storageSettings.GetCount(); i++) {
            SettingStorage* s = settings->storageSettings[i];
            if (!s->page.IsEmpty())
                s->storeValue(grid);
        }
    }
    grid->ClearModifiedStatus();
    save();
}
