// Stand-in installer for the end-to-end tests. Writes a UTF-8 report of how it was started
// (command line, arguments, folders, files beside it, the bytes of the values file named after
// "-m", JVT_* variables), one `key=value` a line and "end" last, then exits with the code it
// is told. It shows no window.
//
// Report path: JVT_STUB_REPORT, else "stub_report.txt" in the current folder.
// Exit code, first found: argument --exit-code=N, file stub_exit_code.txt beside the program,
// JVT_STUB_EXIT_CODE; otherwise 0. JVT_STUB_SLEEP_MS delays the exit after the report is written.
#include <jvtlib/sys/Handle.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr wchar_t kReportVariable[] = L"JVT_STUB_REPORT";
constexpr wchar_t kDefaultReportName[] = L"stub_report.txt";
constexpr wchar_t kExitCodeOption[] = L"--exit-code=";
constexpr wchar_t kExitCodeFileName[] = L"stub_exit_code.txt";
constexpr wchar_t kExitCodeVariable[] = L"JVT_STUB_EXIT_CODE";
constexpr wchar_t kSleepVariable[] = L"JVT_STUB_SLEEP_MS";
constexpr wchar_t kReportedVariablePrefix[] = L"JVT_";
constexpr wchar_t kTempSuffix[] = L".tmp";
constexpr wchar_t kValuesFileOption[] = L"-m";
constexpr DWORD kFirstPathBufferSize = 260;
// Exit code when the report could not be written: the test must not read a stale one as ours.
constexpr UINT kReportNotWrittenExitCode = 0x2BAD;

std::wstring GetVariable(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

std::wstring GetOwnPath()
{
    std::wstring path(kFirstPathBufferSize, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size())
        {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring GetCurrentFolder()
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(GetCurrentDirectoryW(size, folder.data()));
    return folder;
}

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    const jvtlib::UniqueLocalMem<wchar_t**> argv(CommandLineToArgvW(commandLine, &count));
    std::vector<std::wstring> args;
    if (argv)
        args.assign(argv.get(), argv.get() + count);
    return args;
}

// A decimal number, optionally negative, blanks around it allowed.
std::optional<long long> ParseDecimal(std::wstring text)
{
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != L'\0')
        return std::nullopt;
    return value;
}

// Negative values wrap as Windows exit codes do (-1 is 0xFFFFFFFF).
std::optional<UINT> ParseExitCode(const std::wstring& text)
{
    const auto value = ParseDecimal(text);
    if (!value || *value < INT32_MIN || *value > UINT32_MAX)
        return std::nullopt;
    return static_cast<UINT>(*value);
}

std::wstring ReadSmallTextFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return std::wstring(bytes.begin(), bytes.end());  // digits only: ASCII is enough
}

UINT ChooseExitCode(const std::vector<std::wstring>& args, const std::filesystem::path& ownFolder)
{
    const std::wstring option = kExitCodeOption;
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i].compare(0, option.size(), option) == 0)
            if (const auto code = ParseExitCode(args[i].substr(option.size())))
                return *code;
    if (const auto code = ParseExitCode(ReadSmallTextFile(ownFolder / kExitCodeFileName)))
        return *code;
    if (const auto code = ParseExitCode(GetVariable(kExitCodeVariable)))
        return *code;
    return 0;
}

// The file's bytes as lower-case hexadecimal, or "none" when it cannot be opened.
std::wstring HexOfFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return L"none";
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring hex;
    for (std::istreambuf_iterator<char> it(file), end; it != end; ++it)
    {
        const auto byte = static_cast<unsigned char>(*it);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::vector<std::pair<std::wstring, bool>> ListFolder(const std::filesystem::path& folder)
{
    std::vector<std::pair<std::wstring, bool>> entries;  // relative path, is a folder
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        entries.emplace_back(it->path().lexically_relative(folder).wstring(), it->is_directory(error));
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct EnvironmentBlockDeleter
{
    void operator()(wchar_t* block) const noexcept { FreeEnvironmentStringsW(block); }
};
using EnvironmentBlock = jvtlib::Handle<wchar_t*, nullptr, EnvironmentBlockDeleter>;

std::vector<std::wstring> ReportedVariables()
{
    std::vector<std::wstring> variables;
    const EnvironmentBlock block(GetEnvironmentStringsW());
    if (!block)
        return variables;
    const std::wstring prefix = kReportedVariablePrefix;
    for (const wchar_t* entry = block.get(); *entry != L'\0'; entry += std::wcslen(entry) + 1)
        if (_wcsnicmp(entry, prefix.c_str(), prefix.size()) == 0)
            variables.emplace_back(entry);
    std::sort(variables.begin(), variables.end());
    return variables;
}

std::wstring BuildReport(const std::vector<std::wstring>& args, const std::filesystem::path& ownPath)
{
    std::wostringstream report;
    report << L"cmdline=" << GetCommandLineW() << L'\n';
    report << L"argc=" << args.size() << L'\n';
    for (std::size_t i = 0; i < args.size(); ++i)
        report << L"arg" << i << L'=' << args[i] << L'\n';
    // Read now: the launcher deletes its folder once the installer has ended.
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == kValuesFileOption)
            report << L"valuesfile=" << HexOfFile(args[i + 1]) << L'\n';
    report << L"cwd=" << GetCurrentFolder() << L'\n';
    report << L"exe=" << ownPath.wstring() << L'\n';
    for (const auto& [relativePath, isFolder] : ListFolder(ownPath.parent_path()))
        report << (isFolder ? L"dir=" : L"file=") << relativePath << L'\n';
    for (const auto& variable : ReportedVariables())
        report << L"env:" << variable << L'\n';
    report << L"end\n";
    return report.str();
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

std::wstring ReportPath()
{
    std::wstring path = GetVariable(kReportVariable);
    if (path.empty())
        return kDefaultReportName;
    // A Unix path from the test's shell: under Wine the whole Unix tree is drive Z:.
    if (path.front() == L'/')
    {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path.insert(0, L"Z:");
    }
    return path;
}

// Written under a temporary name and renamed, so a reader never sees half a report.
bool WriteReport(const std::wstring& path, const std::string& content)
{
    const std::wstring tempPath = path + kTempSuffix;
    jvtlib::UniqueHandle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size();
    // Closed here, not by the owner: a failed close means the report may be incomplete.
    const bool closed = CloseHandle(file.release());
    if (!ok || !closed)
    {
        DeleteFileW(tempPath.c_str());
        return false;
    }
    return MoveFileExW(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try
    {
        const std::vector<std::wstring> args = SplitCommandLine(GetCommandLineW());
        const std::filesystem::path ownPath = GetOwnPath();
        const UINT exitCode = ChooseExitCode(args, ownPath.parent_path());
        if (!WriteReport(ReportPath(), ToUtf8(BuildReport(args, ownPath))))
            return static_cast<int>(kReportNotWrittenExitCode);
        if (const auto sleepMs = ParseDecimal(GetVariable(kSleepVariable)); sleepMs && *sleepMs > 0)
            Sleep(static_cast<DWORD>(std::min<long long>(*sleepMs, MAXDWORD - 1)));
        return static_cast<int>(exitCode);
    }
    catch (const std::exception&)
    {
        return static_cast<int>(kReportNotWrittenExitCode);
    }
}
