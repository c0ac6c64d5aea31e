#pragma once
// One-off clean-up with no owner type of its own (a pointer lent for the length of a scope,
// a flag to put back): `const ScopeExit restore([&]() noexcept { ... });` runs the function
// when the scope ends, by return or by exception, unless Dismiss() was called first. The
// function runs in a destructor, so it must not throw; like the handle owners it keeps
// GetLastError, so a guard that ends between a failing call and the read of its error is
// harmless.
#include <windows.h>

#include <type_traits>
#include <utility>

namespace jvtlib
{

template <class Function>
class ScopeExit
{
    static_assert(std::is_nothrow_invocable_v<Function&>, "a clean-up that runs in a destructor must not throw");

public:
    explicit ScopeExit(Function function) noexcept(std::is_nothrow_move_constructible_v<Function>)
        : m_function(std::move(function))
    {
    }
    ~ScopeExit()
    {
        if (!m_dismissed)
        {
            const DWORD lastError = ::GetLastError();
            m_function();
            ::SetLastError(lastError);
        }
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // The clean-up will not run: what the scope did is kept.
    void Dismiss() noexcept { m_dismissed = true; }

private:
    Function m_function;
    bool m_dismissed = false;
};

} // namespace jvtlib
