/*
 * Formats a GUID in its braced text form; a failed conversion gives an empty string instead of an
 * exception.
 */
#include <jvtlib/text/GuidText.h>

#include <jvtlib/sys/Handle.h>

#include <objbase.h>

namespace jvtlib
{

std::wstring GuidToString(const GUID& guid)
{
    UniqueCoTaskMem<LPOLESTR> text;
    if (FAILED(::StringFromCLSID(guid, text.put())))
        return std::wstring();
    return text ? std::wstring(text.get()) : std::wstring();
}

} // namespace jvtlib
