#include "SetupValues.h"

#include <jvtlib/io/StdioFileA.h>
#include <jvtlib/text/Utf8.h>

#include <boost/regex.hpp>

#include <windows.h>

#include <string>

namespace
{
const wchar_t kTemporarySuffix[] = L".tmp";

bool WriteLines(const CString& path, const InstIdPropertyMap& values)
{
    try
    {
        jvtlib::CStdioFileA file;
        // Text mode: each line feed becomes CR LF on disk.
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText))
            return false;
        for (const auto& [name, value] : values)
        {
            const CStringA line = jvtlib::WideToUtf8CStringA(name.c_str(), -1) + "="
                + jvtlib::WideToUtf8CStringA(value.c_str(), -1) + "\n";
            file.WriteString(line.c_str());
        }
        file.Close();
        return true;
    }
    catch (CFileException* error)
    {
        // The file object is gone (and closed) before this handler runs.
        error->Delete();
        return false;
    }
}
} // namespace

CString FindPhCode(const CString& nameWithoutExtension)
{
    // The leading ".*" takes as much as it can: the last qualifying "--ph" wins.
    static const boost::wregex pattern(L".*--ph([0-9a-zA-Z]{16})(?:[^0-9a-zA-Z].*)?");
    boost::wsmatch match;
    if (!boost::regex_match(nameWithoutExtension, match, pattern))
        return CString();
    return match[1].str();
}

bool WriteSetupValuesFile(const CString& path, const InstIdPropertyMap& values)
{
    // A name of this process's own, beside the file: the rename then stays on one volume.
    const CString temporary = path + L"." + std::to_wstring(::GetCurrentProcessId()) + kTemporarySuffix;
    if (WriteLines(temporary, values)
        && ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(temporary.c_str());
    // An older file at the path would be read as this run's values.
    ::DeleteFileW(path.c_str());
    return false;
}
