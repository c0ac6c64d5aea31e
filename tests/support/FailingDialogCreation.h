#pragma once
// Makes the framework's dialogs fail while they are created, through the control-container
// manager that sees every dialog template before its window exists: either the window cannot
// be created (the template names a window class that does not exist), or the manager throws, as an exhausted memory would in the font
// manager's template copy. Installed for one scope; afterwards dialogs are made as without a
// manager. The system's own dialogs (the folder picker's) do not pass the manager.
#include <mfc/OccManager.h>

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <new>

namespace jvtlib_test
{

enum class CreationFailure
{
    NoWindow,
    Throw,
};

constexpr wchar_t kMissingWindowClass[] = L"JvtNoSuchDialogClass";

// The error the system reports for a window of a class that does not exist, as
// CreationFailure::NoWindow makes it: Windows gives ERROR_CANNOT_FIND_WND_CLASS, Wine
// ERROR_CLASS_DOES_NOT_EXIST.
inline DWORD MissingClassError()
{
    ::SetLastError(ERROR_SUCCESS);
    ::CreateWindowExW(0, kMissingWindowClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    return ::GetLastError();
}

class FailingDialogCreation
{
public:
    // Unarmed, dialogs are created as usual until Arm.
    explicit FailingDialogCreation(CreationFailure failure, bool armed = true)
        : m_manager(new Manager(failure, armed))
    {
        AfxEnableControlContainer(m_manager);
    }
    ~FailingDialogCreation() { AfxEnableControlContainer(new COccManager); }
    FailingDialogCreation(const FailingDialogCreation&) = delete;
    FailingDialogCreation& operator=(const FailingDialogCreation&) = delete;

    // Every dialog created from now on fails.
    void Arm() noexcept { m_manager->armed = true; }
    // How many dialogs were made to fail.
    int Failures() const noexcept { return m_manager->failures; }

private:
    // A popup without controls whose class is not registered; DWORD-aligned as templates must be.
    struct alignas(4) MissingClassTemplate
    {
        DLGTEMPLATE header{WS_POPUP, 0, 0, 0, 0, 10, 10};
        WORD menu = 0;
        wchar_t windowClass[std::size(kMissingWindowClass)] = {};
        wchar_t title[1] = L"";
    };

    struct Manager : COccManager
    {
        Manager(CreationFailure failure_, bool armed_) : failure(failure_), armed(armed_)
        {
            std::copy(std::begin(kMissingWindowClass), std::end(kMissingWindowClass), missingClass.windowClass);
        }

        const DLGTEMPLATE* PreCreateDialog(_AFX_OCC_DIALOG_INFO* info, const DLGTEMPLATE* source) override
        {
            if (!armed)
                return COccManager::PreCreateDialog(info, source);
            ++failures;
            if (failure == CreationFailure::Throw)
                throw std::bad_alloc();
            return &missingClass.header;
        }

        CreationFailure failure;
        bool armed;
        int failures = 0;
        MissingClassTemplate missingClass;
    };

    // Owned by the framework once installed; valid until the destructor replaces it.
    Manager* m_manager;
};

} // namespace jvtlib_test
