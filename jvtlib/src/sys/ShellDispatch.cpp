#include <jvtlib/sys/ShellDispatch.h>

#include <jvtlib/io/FileException.h>
#include <jvtlib/text/GuidText.h>
#include <jvtlib/text/Utf8.h>

#include <windows.h>

#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <boost/exception/enable_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace jvtlib
{
namespace
{
constexpr wchar_t kBackslash = L'\\';

struct ComReleaser
{
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};

template <typename Interface>
using ComRef = std::unique_ptr<Interface, ComReleaser>;

// A VARIANT that is cleared when it goes.
class Variant
{
public:
    Variant() noexcept { ::VariantInit(&m_value); }
    ~Variant() { ::VariantClear(&m_value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT& Get() noexcept { return m_value; }

private:
    VARIANT m_value;
};

// A BSTR that is freed when it goes.
class Bstr
{
public:
    explicit Bstr(const wchar_t* text) : m_value(::SysAllocString(text))
    {
        if (m_value == nullptr)
            throw std::bad_alloc();
    }
    ~Bstr() { ::SysFreeString(m_value); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const noexcept { return m_value; }

private:
    BSTR m_value;
};

// Step errors: std::system_error with its throw location.
#define JVT_THROW_STEP_ERROR(code, message) BOOST_THROW_EXCEPTION(std::system_error((code), (message)))

std::error_code HresultCode(HRESULT result)
{
    return std::error_code(static_cast<int>(result), std::system_category());
}

// A macro so that the throw location is the step's own.
#define JVT_THROW_IF_STEP_FAILED(result, message)                                                              \
    do                                                                                                         \
    {                                                                                                          \
        const HRESULT stepResult_ = (result);                                                                  \
        if (FAILED(stepResult_))                                                                               \
            JVT_THROW_STEP_ERROR(HresultCode(stepResult_), (message));                                         \
    } while (false)

// The automation form of an omitted optional argument, or the text.
void SetOptionalText(Variant& variant, const wchar_t* text)
{
    if (text == nullptr)
    {
        variant.Get().vt = VT_ERROR;
        variant.Get().scode = DISP_E_PARAMNOTFOUND;
        return;
    }
    variant.Get().bstrVal = ::SysAllocString(text);
    if (variant.Get().bstrVal == nullptr)
        throw std::bad_alloc();
    variant.Get().vt = VT_BSTR;
}

void AllowForeground()
{
    ::AllowSetForegroundWindow(ASFW_ANY);
}

template <typename Outer>
[[noreturn]] void ThrowNestedOuter(const char* message, const wchar_t* path, const char* function,
                                   const char* sourceFile, int line)
{
    std::throw_with_nested(boost::enable_error_info(Outer(message))
                           << boost::throw_function(function) << boost::throw_file(sourceFile)
                           << boost::throw_line(line)
                           << tag_errinfo_path(boost::filesystem::path(path != nullptr ? path : L"")));
}

ComRef<IShellDispatch> GetShellApplication(const GUID& interfaceId, const char* missingMessage)
{
    ComRef<IShellFolderViewDual> view;
    {
        void* raw = nullptr;
        GetDesktopAutomationObject(IID_IShellFolderViewDual, &raw);
        view.reset(static_cast<IShellFolderViewDual*>(raw));
    }

    ComRef<IDispatch> application;
    {
        IDispatch* raw = nullptr;
        const HRESULT result = view->get_Application(&raw);
        application.reset(raw);
        JVT_THROW_IF_STEP_FAILED(result, "Could not get application from IShellFolderViewDual");
    }

    IShellDispatch* shell = nullptr;
    if (application == nullptr
        || FAILED(application->QueryInterface(interfaceId, reinterpret_cast<void**>(&shell))) || shell == nullptr)
        JVT_THROW_STEP_ERROR(std::make_error_code(std::errc::not_supported), missingMessage);
    return ComRef<IShellDispatch>(shell);
}
} // namespace

void FindDesktopFolderView(const GUID& interfaceId, void** result)
{
    *result = nullptr;

    ComRef<IShellWindows> shellWindows;
    {
        IShellWindows* raw = nullptr;
        const HRESULT created = ::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                                   reinterpret_cast<void**>(&raw));
        shellWindows.reset(raw);
        JVT_THROW_IF_STEP_FAILED(created, "Could not create IShellWindows object");
    }

    ComRef<IDispatch> desktopWindow;
    {
        Variant location;
        location.Get().vt = VT_I4;
        location.Get().lVal = CSIDL_DESKTOP;
        Variant root;
        long windowHandle = 0;
        IDispatch* raw = nullptr;
        const HRESULT found = shellWindows->FindWindowSW(&location.Get(), &root.Get(), SWC_DESKTOP, &windowHandle,
                                                         SWFO_NEEDDISPATCH, &raw);
        desktopWindow.reset(raw);
        JVT_THROW_IF_STEP_FAILED(found, "Could not find desktop shell window");
    }

    // A success code without a window is what an Explorer without a desktop gives.
    ComRef<IServiceProvider> serviceProvider;
    {
        IServiceProvider* raw = nullptr;
        if (desktopWindow == nullptr
            || FAILED(desktopWindow->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&raw)))
            || raw == nullptr)
            JVT_THROW_STEP_ERROR(std::make_error_code(std::errc::not_supported),
                                 "Could not query interface IServiceProvider");
        serviceProvider.reset(raw);
    }

    ComRef<IShellBrowser> browser;
    {
        IShellBrowser* raw = nullptr;
        const HRESULT queried = serviceProvider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                                              reinterpret_cast<void**>(&raw));
        browser.reset(raw);
        JVT_THROW_IF_STEP_FAILED(queried, "Could not query service IShellBrowser");
    }

    ComRef<IShellView> view;
    {
        IShellView* raw = nullptr;
        const HRESULT queried = browser->QueryActiveShellView(&raw);
        view.reset(raw);
        JVT_THROW_IF_STEP_FAILED(queried, "Could not query active IShellView");
    }

    const HRESULT queried = view->QueryInterface(interfaceId, result);
    if (FAILED(queried))
    {
        *result = nullptr;
        JVT_THROW_STEP_ERROR(HresultCode(queried), "Could not query interface: " + WideToUtf8(GuidToString(interfaceId)));
    }
}

void GetDesktopAutomationObject(const GUID& interfaceId, void** result)
{
    *result = nullptr;

    ComRef<IShellView> view;
    {
        void* raw = nullptr;
        FindDesktopFolderView(IID_IShellView, &raw);
        view.reset(static_cast<IShellView*>(raw));
    }

    ComRef<IDispatch> background;
    {
        IDispatch* raw = nullptr;
        const HRESULT got = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&raw));
        background.reset(raw);
        JVT_THROW_IF_STEP_FAILED(got, "Could not get item object SVGIO_BACKGROUND from desktop folder view");
    }

    const HRESULT queried = background->QueryInterface(interfaceId, result);
    if (FAILED(queried))
    {
        *result = nullptr;
        JVT_THROW_STEP_ERROR(HresultCode(queried), "Could not query interface from desktop folder view: "
                                                       + WideToUtf8(GuidToString(interfaceId)));
    }
}

void ShellExecuteFromExplorer(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory,
                              const wchar_t* verb, int showCommand, ShellExecuteFromExplorerFlags flags)
{
    try
    {
        if (file == nullptr)
            JVT_THROW_STEP_ERROR(std::make_error_code(std::errc::invalid_argument),
                                 "The pszFile parameter must not be nullptr");

        const std::wstring fileText(file);
        if (!fileText.empty() && fileText.back() == kBackslash)
        {
            ShellOpenFolderFromExplorer(file, ShellOpenFolderFromExplorerFlags::None);
            return;
        }

        const ComRef<IShellDispatch> application
            = GetShellApplication(IID_IShellDispatch2, "Could not query interface IShellDispatch2");
        auto* shell = static_cast<IShellDispatch2*>(application.get());

        if ((static_cast<unsigned>(flags) & static_cast<unsigned>(ShellExecuteFromExplorerFlags::SkipAllowSetForeground)) == 0)
            AllowForeground();

        const Bstr fileBstr(file);
        Variant parametersVariant;
        SetOptionalText(parametersVariant, parameters);
        Variant directoryVariant;
        SetOptionalText(directoryVariant, directory);
        Variant verbVariant;
        SetOptionalText(verbVariant, verb);
        Variant showVariant;
        showVariant.Get().vt = VT_I4;
        showVariant.Get().lVal = showCommand;

        JVT_THROW_IF_STEP_FAILED(shell->ShellExecute(fileBstr.Get(), parametersVariant.Get(), directoryVariant.Get(),
                                              verbVariant.Get(), showVariant.Get()),
                          "IShellDispatch2::ShellExecute failed");
    }
    catch (...)
    {
        ThrowNestedOuter<std::runtime_error>("ShellExecuteFromExplorer failed", file, BOOST_CURRENT_FUNCTION,
                                             __FILE__, __LINE__);
    }
}

void ShellOpenFolderFromExplorer(const wchar_t* folder, ShellOpenFolderFromExplorerFlags flags)
{
    try
    {
        const ComRef<IShellDispatch> shell
            = GetShellApplication(IID_IShellDispatch, "Could not query interface IShellDispatch");

        const auto flagBits = static_cast<unsigned>(flags);
        if ((flagBits & static_cast<unsigned>(ShellOpenFolderFromExplorerFlags::SkipAllowSetForeground)) == 0)
            AllowForeground();

        Variant folderVariant;
        SetOptionalText(folderVariant, folder != nullptr ? folder : L"");
        const bool explore = (flagBits & static_cast<unsigned>(ShellOpenFolderFromExplorerFlags::Explore)) != 0;
        const HRESULT result = explore ? shell->Explore(folderVariant.Get()) : shell->Open(folderVariant.Get());
        // The same text for both calls.
        JVT_THROW_IF_STEP_FAILED(result, "IShellDispatch::ShellExecute failed");
    }
    catch (...)
    {
        ThrowNestedOuter<std::runtime_error>("ShellOpenFolderFromExplorer failed", folder, BOOST_CURRENT_FUNCTION,
                                             __FILE__, __LINE__);
    }
}

} // namespace jvtlib
