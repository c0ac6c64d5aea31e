#include <jvtlib/text/GuidText.h>

#include <objbase.h>

#include <memory>

namespace jvtlib
{
namespace
{
struct CoTaskMemDeleter
{
    void operator()(wchar_t* text) const noexcept { ::CoTaskMemFree(text); }
};
} // namespace

std::wstring GuidToString(const GUID& guid)
{
    LPOLESTR rawText = nullptr;
    if (FAILED(::StringFromCLSID(guid, &rawText)))
        return std::wstring();
    const std::unique_ptr<wchar_t, CoTaskMemDeleter> text(rawText);
    return text != nullptr ? std::wstring(text.get()) : std::wstring();
}

} // namespace jvtlib
