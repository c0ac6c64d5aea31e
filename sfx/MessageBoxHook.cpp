#include "MessageBoxHook.h"

#include "ModalAnswer.h"

#include <setup/stdafx.h>

#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/ui/BigMessageBox.h>

#include <mfc/WinApp.h>
#include <mfc/Wnd.h>

#include <exception>
#include <string>

namespace
{
constexpr UINT kIconMask = 0xF0;
constexpr wchar_t kBoxName[] = L"MessageBox";

void Log(jvtlib::Severity severity, const std::wstring& message)
{
    BOOST_LOG_SEV(CommonSetupLogger::get(), severity) << message;
}

bool MainWindowVisible()
{
    const CWinThread* thread = AfxGetThread();
    return thread != nullptr && thread->m_pMainWnd != nullptr && thread->m_pMainWnd->IsWindowVisible();
}

// The visible main window owns the box and is disabled while it shows, so that nothing in
// it (Cancel, for one) can be used meanwhile. A box without it gets a taskbar button of
// its own. Nothing is thrown: the hook runs inside handlers' error reports too.
ModalAnswer ShowMessageBox(const wchar_t* text, UINT type, bool mainWindowVisible,
                           const jvtlib::IStringResources* strings)
{
    using jvtlib::BigMessageBoxFlags;
    CWnd* owner = mainWindowVisible ? AfxGetThread()->m_pMainWnd : nullptr;
    BigMessageBoxFlags flags = BigMessageBoxFlags::FixedSize | BigMessageBoxFlags::FlashOwner;
    if (owner == nullptr)
        flags = flags | BigMessageBoxFlags::AppWindow;
    try
    {
        // No caption: the box shows the application's name (the product).
        const auto box = jvtlib::MakeBigMessageBox(owner, strings, nullptr, nullptr, text, type, flags);
        return RunModal(*box, kBoxName);
    }
    catch (const std::exception&)
    {
        // Memory ran out while the box was made (or while RunModal logged).
        LogNoAnswer(kBoxName, L"making it failed: " + jvtlib::FormatExceptionMessage(0));
        return ModalAnswer();
    }
}
} // namespace

jvtlib::Severity MessageBoxSeverity(UINT type) noexcept
{
    switch (type & kIconMask)
    {
    case MB_ICONERROR: return jvtlib::Severity::Error;
    case MB_ICONWARNING: return jvtlib::Severity::Warning;
    default: return jvtlib::Severity::Info;
    }
}

std::optional<MessageBoxDecision> LogMessageBoxRequest(const wchar_t* text, UINT type,
                                                       UINT /*helpContextId*/, UiLevel level)
{
    const UINT icon = type & kIconMask;
    const jvtlib::Severity severity = MessageBoxSeverity(type);
    Log(severity, L"MessageBox: text='" + std::wstring(text != nullptr ? text : L"") + L"', type=" +
                      std::to_wstring(type));

    if (level == UiLevel::Silent)
    {
        Log(severity, L"Skipping MessageBox because UiLevel is Silent.");
        return std::nullopt;
    }
    if (level == UiLevel::Normal || icon == MB_ICONERROR || icon == MB_ICONWARNING)
        return MessageBoxDecision{MainWindowVisible(), severity};

    Log(severity, L"Skipping MessageBox because UiLevel is not Normal and message is neither error nor warning.");
    return std::nullopt;
}

int ShowLoggedMessageBox(const wchar_t* text, UINT type, UINT helpContextId, UiLevel level,
                         jvtlib::IStringResources* strings)
{
    const std::optional<MessageBoxDecision> decision = LogMessageBoxRequest(text, type, helpContextId, level);
    if (!decision)
        return 0;
    const ModalAnswer answer = ShowMessageBox(text, type, decision->mainWindowVisible, strings);
    if (!answer.answered)
        return kNoAnswer;
    Log(decision->severity, L"MessageBox return value: " + std::to_wstring(answer.result));
    return static_cast<int>(answer.result);
}
