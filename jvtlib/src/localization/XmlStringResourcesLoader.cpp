/*
 * Fills a string table from UTF-8 XML, usually taken from a module resource chosen by culture.
 * Load turns the culture name into a language id, opens the matching resource as a stream and
 * passes it to LoadXmlStringResources, which stores the text of each String element under its Id.
 * Names are converted by mlang first and by kernel32 if that does not succeed. Missing nodes and
 * bad values surface as std::system_error in a category of this library.
 */
#include <jvtlib/localization/XmlStringResourcesLoader.h>

#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/SystemLibrary.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/throw_exception.hpp>

#include <codecvt>
#include <ios>
#include <locale>
#include <stdexcept>
#include <utility>

namespace jvtlib
{
namespace
{
constexpr int kBadPathValue = 2;
constexpr int kBadDataValue = 3;
constexpr int kXmlReadFlags = boost::property_tree::xml_parser::no_comments |
                              boost::property_tree::xml_parser::trim_whitespace;
const wchar_t kStringElementName[] = L"String";
const wchar_t kIdAttributePath[] = L"<xmlattr>.Id";
const wchar_t kRootPathSeparator = L'.';
constexpr unsigned kLow8Bits = 0xFF;

using Rfc1766ToLcidFunction = HRESULT(WINAPI*)(LCID*, LPCWSTR);
using LocaleNameToLcidFunction = LCID(WINAPI*)(LPCWSTR, DWORD);

// Error codes point to their category and compare it by address, so every code made here must use
// this one object.
const PtreeErrorCategoryImpl kPtreeErrorCategory{};

// mlang's own conversion; S_FALSE when the DLL or its export is missing.
HRESULT MlangRfc1766ToLcid(LCID* lcid, const wchar_t* name)
{
    // The module handle lives until the function returns, so the DLL stays loaded while its
    // function runs.
    const UniqueModule mlang(LoadSystemLibrary(L"mlang.dll"));
    if (!mlang)
        return S_FALSE;
    const auto convert = reinterpret_cast<Rfc1766ToLcidFunction>(
        reinterpret_cast<void*>(::GetProcAddress(mlang.get(), "Rfc1766ToLcidW")));
    return convert != nullptr ? convert(lcid, name) : S_FALSE;
}

// LocaleNameToLCID exists from Vista on. Names it does not know give 0, the invariant locale
// or a custom-locale placeholder, none of which names a language.
bool LocaleNameToLanguage(const wchar_t* name, LCID* lcid)
{
    // LocaleNameToLCID takes null as the user's default locale and empty text as the invariant
    // one; neither comes from a name the caller gave.
    if (name == nullptr || *name == L'\0')
        return false;
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return false;
    // Looked up at run time, because a direct import would keep the program from starting on a
    // Windows without this function.
    const auto convert = reinterpret_cast<LocaleNameToLcidFunction>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "LocaleNameToLCID")));
    if (convert == nullptr)
        return false;
    const LCID found = convert(name, 0);
    // The primary language is the low 10 bits of the language id: 0x0409 gives 0x09, while the
    // custom-locale value 0x1000 gives 0 and is rejected.
    const WORD primaryLanguage = PRIMARYLANGID(LANGIDFROMLCID(found));
    if (primaryLanguage == LANG_NEUTRAL || primaryLanguage == LANG_INVARIANT)
        return false;
    *lcid = found;
    return true;
}

// Exception messages are narrow text. Characters up to 0xFF keep their value, while higher ones
// lose their upper bits: U+0141 becomes 0x41, the letter A.
std::string CutToLow8Bits(const std::wstring& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t ch : text)
        narrow += static_cast<char>(static_cast<unsigned>(ch) & kLow8Bits);
    return narrow;
}

// The escapes run one after the other over the whole text, so "\\n" (backslash, backslash, n)
// becomes a backslash and a line feed.
void ReplaceEscapes(std::wstring& text)
{
    boost::algorithm::replace_all(text, L"\\n", L"\n");
    boost::algorithm::replace_all(text, L"\\t", L"\t");
    boost::algorithm::replace_all(text, L"\\\\", L"\\");
}

std::system_error MakePtreeError(int value, const std::string& message)
{
    return std::system_error(std::error_code(value, kPtreeErrorCategory), message);
}
} // namespace

const ResourceId DefaultXmlStringResourceType{0, L"ZB_XML_STRING"};
const ResourceId DefaultXmlStringResourceName{1, L""};

const char* PtreeErrorCategoryImpl::name() const noexcept
{
    return "jvtlib.ptree_error";
}

std::string PtreeErrorCategoryImpl::message(int value) const
{
    switch (value)
    {
    case kBadPathValue:
        return "bad path";
    case kBadDataValue:
        return "bad data";
    default:
        return "generic error";
    }
}

// Lets a code that means bad_address or bad_message compare equal to a condition of this category
// with value 2 or 3.
bool PtreeErrorCategoryImpl::equivalent(const std::error_code& code, int value) const noexcept
{
    switch (value)
    {
    case kBadPathValue:
        return code == std::errc::bad_address;
    case kBadDataValue:
        return code == std::errc::bad_message;
    default:
        return false;
    }
}

const PtreeErrorCategoryImpl& GetPtreeErrorCategory()
{
    return kPtreeErrorCategory;
}

XmlAppStringResourceLoader::XmlAppStringResourceLoader()
    : m_location(nullptr, DefaultXmlStringResourceType, DefaultXmlStringResourceName)
{
}

CultureSet XmlAppStringResourceLoader::GetAllCultures() const
{
    BOOST_THROW_EXCEPTION(std::runtime_error("Cannot get available cultures: Function not implemented yet"));
}

void XmlAppStringResourceLoader::Load(StringTable* table, const std::wstring& culture)
{
    // Only the language id counts: a culture that cannot be converted reads the table that
    // Windows chooses.
    LCID lcid = 0;
    // The result can be ignored because lcid is written only on success and otherwise stays 0,
    // which leaves the language of the location unchanged below.
    if (!culture.empty())
        static_cast<void>(Rfc1766ToLcid(&lcid, culture.c_str()));

    // A copy, so the language of one call does not carry over to the next.
    ResourceLocation location = m_location;
    if (lcid != 0)
        location.language = LANGIDFROMLCID(lcid);
    const auto stream = CreateStreamFromResource(location, std::ios_base::badbit);
    LoadXmlStringResources(table, *stream, m_rootName);
}

// Adds to the table without clearing it: a repeated Id replaces the earlier text, and entries
// stored before an exception stay.
void LoadXmlStringResources(StringTable* table, std::istream& stream, const std::wstring& rootName)
{
    using boost::property_tree::wptree;

    // Decodes the UTF-8 bytes into UTF-16 as they are read. The converter is declared before the
    // stream that uses it, so it is destroyed after it.
    std::wbuffer_convert<std::codecvt_utf8_utf16<wchar_t>> utf8Reader(stream.rdbuf());
    std::wistream wideStream(&utf8Reader);
    try
    {
        wptree document;
        boost::property_tree::read_xml(wideStream, document, kXmlReadFlags);

        // Points into document, so it must not be used beyond this block.
        const wptree* root = nullptr;
        if (rootName.empty())
        {
            // Only elements are top-level children: the declaration and processing
            // instructions are skipped and comments are not read.
            if (!document.empty())
                root = &document.front().second;
        }
        else if (const auto child = document.get_child_optional(wptree::path_type(rootName, kRootPathSeparator)))
        {
            root = &*child;
        }
        // The exception thrown here is a std::system_error, so the two handlers below do not catch
        // it. The same holds for the parser's own syntax errors, which reach the caller unchanged.
        if (root == nullptr)
        {
            BOOST_THROW_EXCEPTION(MakePtreeError(
                kBadDataValue, "XML error (root element '" + CutToLow8Bits(rootName) + "' not found)"));
        }

        for (const auto& child : *root)
        {
            if (child.first != kStringElementName)
                continue;
            // A String element without an Id makes get throw ptree_bad_path, which ends the load
            // with the bad path code.
            const std::wstring key = child.second.get<std::wstring>(kIdAttributePath);
            std::wstring text = child.second.data();
            ReplaceEscapes(text);
            (*table)[key] = std::move(text);
        }
    }
    catch (const boost::property_tree::ptree_bad_path& error)
    {
        BOOST_THROW_EXCEPTION(MakePtreeError(kBadPathValue, std::string("XML error: ") + error.what()));
    }
    catch (const boost::property_tree::ptree_bad_data& error)
    {
        BOOST_THROW_EXCEPTION(MakePtreeError(kBadDataValue, std::string("XML error: ") + error.what()));
    }
}

// Writes the output only when it returns S_OK, so callers can set a default beforehand. If both
// conversions fail, the result is the one from mlang, or S_FALSE when mlang could not be used.
HRESULT Rfc1766ToLcid(LCID* lcid, const wchar_t* name)
{
    LCID found = 0;
    const HRESULT result = MlangRfc1766ToLcid(&found, name);
    // Tested against S_OK and not with SUCCEEDED, because S_FALSE also counts as success there and
    // would skip the fallback.
    if (result == S_OK)
    {
        *lcid = found;
        return S_OK;
    }
    if (LocaleNameToLanguage(name, &found))
    {
        *lcid = found;
        return S_OK;
    }
    return result;
}

} // namespace jvtlib
