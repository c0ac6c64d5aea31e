#pragma once
// The XML string tables stored in the program's resources, one per language, and their parser.
#include <jvtlib/localization/IStringResourceLoader.h>
#include <jvtlib/resources/ResourceUtils.h>

#include <windows.h>

#include <istream>
#include <string>
#include <system_error>

namespace jvtlib
{

// The category of a malformed table: 2 "bad path" (a required node such as the Id attribute
// is missing), 3 "bad data" (no root element, or a value that cannot be read).
class PtreeErrorCategoryImpl : public std::error_category
{
public:
    const char* name() const noexcept override;
    std::string message(int value) const override;
    using std::error_category::equivalent;
    bool equivalent(const std::error_code& code, int value) const noexcept override;
};

const PtreeErrorCategoryImpl& GetPtreeErrorCategory();

// Resource type "ZB_XML_STRING" and name #1.
extern const ResourceId DefaultXmlStringResourceType;
extern const ResourceId DefaultXmlStringResourceName;

// Reads the table of a culture from the running executable's resources.
class XmlAppStringResourceLoader : public IStringResourceLoader
{
public:
    XmlAppStringResourceLoader();

    // Always throws std::runtime_error: the stored languages are not listed.
    CultureSet GetAllCultures() const override;
    // Adds the culture's table (the one Windows chooses when the culture is empty or has no
    // language id). Throws AppResourceError when no table fits, and what
    // LoadXmlStringResources throws.
    void Load(StringTable* table, const std::wstring& culture) override;

private:
    std::wstring m_rootName;
    ResourceLocation m_location;
};

// Parses a UTF-8 XML table and sets table[Id] to the text of every String element directly
// under the root (the first top-level element when the root name is empty, else the node at
// that dotted path). In the text, \n, \t and \\ become a line feed, a tab and a backslash.
// Throws std::system_error of GetPtreeErrorCategory() for a missing root (3) or Id (2); the
// XML reader's parse error passes unchanged. Entries inserted before a failure stay.
void LoadXmlStringResources(StringTable* table, std::istream& stream, const std::wstring& rootName);

// Turns a culture name such as "de-DE" into a language id through mlang.dll from the system
// folder, and through LocaleNameToLCID when mlang cannot (Wine's mlang knows only "de", not
// "de-DE"). The id is written only on success. S_FALSE when neither is available.
HRESULT Rfc1766ToLcid(LCID* lcid, const wchar_t* name);

} // namespace jvtlib
