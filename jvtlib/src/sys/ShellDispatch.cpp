/*
 * Starts programs and opens folders through the automation objects of the running Explorer, so
 * that Explorer and not this process does the launch. Both entry points follow one chain: the
 * shell windows list gives the desktop window, its top-level browser gives the active view, the
 * view's background object gives a folder view, and that gives the shell application object. A
 * failed step throws std::system_error, and the entry points wrap whatever was thrown in a
 * std::runtime_error that carries the path. COM has to be initialised on the calling thread
 * beforehand.
 */
#include <jvtlib/sys/ShellDispatch.h>

#include <jvtlib/io/FileException.h>
#include <jvtlib/sys/Handle.h>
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
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace jvtlib
{
namespace
{
constexpr wchar_t kBackslash = L'\\';

// A VARIANT that is cleared when it goes.
class Variant
{
public:
    // VariantInit sets VT_EMPTY, so the destructor finds nothing to free when no value was ever
    // stored.
    Variant() noexcept { ::VariantInit(&m_value); }
    ~Variant() { ::VariantClear(&m_value); }
    // A bitwise copy would share the BSTR, and both destructors would then free it.
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT& Get() noexcept { return m_value; }

private:
    VARIANT m_value;
};

// Null from SysAllocString is taken as lack of memory. The text itself must not be null, since
// that would end in std::bad_alloc too.
UniqueBstr MakeBstr(const wchar_t* text)
{
    UniqueBstr value(::SysAllocString(text));
    if (!value)
        throw std::bad_alloc();
    return value;
}

// Step errors: std::system_error with its throw location.
#define JVT_THROW_STEP_ERROR(code, message) BOOST_THROW_EXCEPTION(std::system_error((code), (message)))

// Keeps the bits of the HRESULT in a signed value: 0x80070005 is stored as -2147024891, and
// ErrorCodeToText casts it back to unsigned before it looks up the text.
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
    // The type is set last: if the allocation fails, the variant is still VT_EMPTY and its
    // destructor leaves the pointer alone. The variant must be fresh, because an earlier value is
    // overwritten without being cleared.
    variant.Get().vt = VT_BSTR;
}

// The new window belongs to another process, which Windows may keep in the background unless a
// process holding the foreground right passes it on. The return value is ignored, so a refusal
// does not stop the launch.
void AllowForeground()
{
    ::AllowSetForegroundWindow(ASFW_ANY);
}

// Must run inside a catch handler, because std::throw_with_nested stores the exception being
// handled as the cause. enable_error_info adds boost::exception as a base, without which the
// location and path could not be attached. A null path is stored as an empty one, which
// FormatStdException skips.
template <typename Outer>
[[noreturn]] void ThrowNestedOuter(const char* message, const wchar_t* path, const char* function,
                                   const char* sourceFile, int line)
{
    std::throw_with_nested(boost::enable_error_info(Outer(message))
                           << boost::throw_function(function) << boost::throw_file(sourceFile)
                           << boost::throw_line(line)
                           << tag_errinfo_path(boost::filesystem::path(path != nullptr ? path : L"")));
}

// The pointer is kept as IShellDispatch whatever was asked for, so interfaceId must name that
// interface or one derived from it.
ComPtr<IShellDispatch> GetShellApplication(const GUID& interfaceId, const char* missingMessage)
{
    ComPtr<IShellFolderViewDual> view;
    GetDesktopAutomationObject(IID_IShellFolderViewDual, reinterpret_cast<void**>(view.put()));

    ComPtr<IDispatch> application;
    JVT_THROW_IF_STEP_FAILED(view->get_Application(application.put()),
                             "Could not get application from IShellFolderViewDual");

    ComPtr<IShellDispatch> shell;
    // The null test comes first because get_Application may report success without giving an
    // object.
    if (!application || FAILED(application->QueryInterface(interfaceId, reinterpret_cast<void**>(shell.put())))
        || !shell)
        JVT_THROW_STEP_ERROR(std::make_error_code(std::errc::not_supported), missingMessage);
    return shell;
}
} // namespace

// On success the caller owns the reference in *result; on a throw *result is null. The result
// pointer itself is written at once and must not be null.
void FindDesktopFolderView(const GUID& interfaceId, void** result)
{
    *result = nullptr;

    ComPtr<IShellWindows> shellWindows;
    JVT_THROW_IF_STEP_FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                                reinterpret_cast<void**>(shellWindows.put())),
                             "Could not create IShellWindows object");

    ComPtr<IDispatch> desktopWindow;
    {
        // The block clears both variants as soon as the search is over. The root stays VT_EMPTY,
        // and the window handle is only there because the call demands an output for it.
        Variant location;
        location.Get().vt = VT_I4;
        location.Get().lVal = CSIDL_DESKTOP;
        Variant root;
        long windowHandle = 0;
        // SWFO_NEEDDISPATCH asks for the window's IDispatch, from which the next steps go on; the
        // handle alone would not lead to the browser.
        JVT_THROW_IF_STEP_FAILED(shellWindows->FindWindowSW(&location.Get(), &root.Get(), SWC_DESKTOP, &windowHandle,
                                                            SWFO_NEEDDISPATCH, desktopWindow.put()),
                                 "Could not find desktop shell window");
    }

    // A success code without a window is what an Explorer without a desktop gives.
    ComPtr<IServiceProvider> serviceProvider;
    if (!desktopWindow
        || FAILED(desktopWindow->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(serviceProvider.put())))
        || !serviceProvider)
        JVT_THROW_STEP_ERROR(std::make_error_code(std::errc::not_supported), "Could not query interface IServiceProvider");

    ComPtr<IShellBrowser> browser;
    JVT_THROW_IF_STEP_FAILED(serviceProvider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                                           reinterpret_cast<void**>(browser.put())),
                             "Could not query service IShellBrowser");

    ComPtr<IShellView> view;
    JVT_THROW_IF_STEP_FAILED(browser->QueryActiveShellView(view.put()), "Could not query active IShellView");

    // Queried straight into the caller's pointer, so the reference passes to the caller without a
    // further AddRef.
    const HRESULT queried = view->QueryInterface(interfaceId, result);
    if (FAILED(queried))
    {
        *result = nullptr;
        JVT_THROW_STEP_ERROR(HresultCode(queried), "Could not query interface: " + WideToUtf8(GuidToString(interfaceId)));
    }
}

// Goes one step beyond FindDesktopFolderView: the background of the view, as opposed to its items,
// is the automation object of the folder view itself. Ownership and the null on failure are the
// same as there.
void GetDesktopAutomationObject(const GUID& interfaceId, void** result)
{
    *result = nullptr;

    ComPtr<IShellView> view;
    FindDesktopFolderView(IID_IShellView, reinterpret_cast<void**>(view.put()));

    ComPtr<IDispatch> background;
    JVT_THROW_IF_STEP_FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch,
                                                 reinterpret_cast<void**>(background.put())),
                             "Could not get item object SVGIO_BACKGROUND from desktop folder view");

    const HRESULT queried = background->QueryInterface(interfaceId, result);
    if (FAILED(queried))
    {
        *result = nullptr;
        JVT_THROW_STEP_ERROR(HresultCode(queried), "Could not query interface from desktop folder view: "
                                                       + WideToUtf8(GuidToString(interfaceId)));
    }
}

// Null parameters, directory or verb are passed on as omitted arguments, which leaves the choice
// of a default to the shell. A null file is refused inside the try block, so that error arrives
// wrapped like the others.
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
            // A failure in here is wrapped twice, once by each function. Both wrappers carry the
            // same path, so the formatted message shows it once.
            ShellOpenFolderFromExplorer(file, ShellOpenFolderFromExplorerFlags::None);
            return;
        }

        const ComPtr<IShellDispatch> application
            = GetShellApplication(IID_IShellDispatch2, "Could not query interface IShellDispatch2");
        // Valid only because IID_IShellDispatch2 was the interface requested just above; the two
        // must change together.
        auto* shell = static_cast<IShellDispatch2*>(application.get());

        if ((static_cast<unsigned>(flags) & static_cast<unsigned>(ShellExecuteFromExplorerFlags::SkipAllowSetForeground)) == 0)
            AllowForeground();

        const UniqueBstr fileBstr = MakeBstr(file);
        // The variants are passed by value, but the copies share their BSTRs with these objects,
        // which free them after the call has returned.
        Variant parametersVariant;
        SetOptionalText(parametersVariant, parameters);
        Variant directoryVariant;
        SetOptionalText(directoryVariant, directory);
        Variant verbVariant;
        SetOptionalText(verbVariant, verb);
        Variant showVariant;
        showVariant.Get().vt = VT_I4;
        showVariant.Get().lVal = showCommand;

        JVT_THROW_IF_STEP_FAILED(shell->ShellExecute(fileBstr.get(), parametersVariant.Get(), directoryVariant.Get(),
                                              verbVariant.Get(), showVariant.Get()),
                          "IShellDispatch2::ShellExecute failed");
    }
    catch (...)
    {
        // The recorded function, file and line are those of this handler; the nested cause keeps
        // the location of the step that failed.
        ThrowNestedOuter<std::runtime_error>("ShellExecuteFromExplorer failed", file, BOOST_CURRENT_FUNCTION,
                                             __FILE__, __LINE__);
    }
}

void ShellOpenFolderFromExplorer(const wchar_t* folder, ShellOpenFolderFromExplorerFlags flags)
{
    try
    {
        const ComPtr<IShellDispatch> shell
            = GetShellApplication(IID_IShellDispatch, "Could not query interface IShellDispatch");

        const auto flagBits = static_cast<unsigned>(flags);
        if ((flagBits & static_cast<unsigned>(ShellOpenFolderFromExplorerFlags::SkipAllowSetForeground)) == 0)
            AllowForeground();

        Variant folderVariant;
        // A null folder becomes an empty text here, so the shell receives a string and not the
        // mark of an omitted argument.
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
