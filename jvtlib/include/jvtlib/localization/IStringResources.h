#pragma once
// The string table through which every user-visible text is read by key.
#include <jvtlib/localization/IStringResourceLoader.h>
#include <mfc/AfxString.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace jvtlib
{

using StringResourceLoaderPtr = boost::shared_ptr<IStringResourceLoader>;

// Texts of one culture, filled by loaders. Used on the UI thread only.
class IStringResources
{
public:
    virtual ~IStringResources() = default;

    // Appends a loader; a null pointer is ignored.
    virtual void AddLoader(StringResourceLoaderPtr loader) = 0;
    // Releases every loader; the loaded texts and the culture stay.
    virtual void ClearLoaders() = 0;
    virtual std::vector<StringResourceLoaderPtr> GetLoaders() const = 0;
    // The union of the loaders' cultures; throws std::runtime_error without a loader.
    virtual CultureSet GetAllCultures() const = 0;
    // (Re)fills the table for the culture. A failing loader leaves the old texts in place.
    virtual void Load(const std::wstring& culture) = 0;
    // Removes every text; the loaders and the culture stay.
    virtual void Clear() = 0;
    virtual std::wstring GetCulture() const = 0;
    // The key's text; empty when the key is unknown.
    virtual std::wstring GetString(const std::wstring& key) const = 0;
    virtual void SetString(const std::wstring& key, const std::wstring& text) = 0;
    virtual StringTable GetAllStrings() const = 0;

    // The lookup the dialogs use; goes through GetString so that overrides take effect.
    CString GetResString(const CString& key) const
    {
        // The key ends at its first NUL, as a C string would.
        return CString(GetString(std::wstring(key.c_str())));
    }
};

} // namespace jvtlib
