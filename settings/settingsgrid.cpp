// The settings shown in the preferences dialog's property grid, and the
// values edited there handed back.
#include "settings/settings.h"

#include <wx/bitmap.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>

#include <map>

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
