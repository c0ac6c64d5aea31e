#pragma once
// The installer packages that tests/msi/make-test-packages.sh writes with msitools, and their
// Property tables as msiinfo exported them: the expected result of reading the packages.
#include "support/ScratchFolder.h"

#include <windows.h>

#include <map>
#include <sstream>
#include <string>

namespace jvtlib_test
{

inline std::wstring MsiTestPackage(const std::wstring& name)
{
    return std::wstring(L"" JVT_TEST_MSI_DIR) + L"\\" + name + L".msi";
}

// The rows of msiinfo's export of the package's Property table (after its three header lines).
inline std::map<std::wstring, std::wstring> MsiinfoPropertyTable(const std::wstring& name)
{
    const std::string bytes = ReadFileBytes(std::wstring(L"" JVT_TEST_MSI_DIR) + L"\\" + name + L".Property.idt");
    std::wstring text(bytes.size(), L'\0');
    text.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                                text.data(), static_cast<int>(text.size()))));
    std::map<std::wstring, std::wstring> rows;
    std::wistringstream lines(text);
    std::wstring line;
    for (int header = 0; header < 3 && std::getline(lines, line); ++header)
    {
    }
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        const std::size_t tab = line.find(L'\t');
        if (tab != std::wstring::npos)
            rows[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return rows;
}

} // namespace jvtlib_test
