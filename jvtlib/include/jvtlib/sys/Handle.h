#pragma once
// One owner for every kind of handle: `Handle<T, Invalid, Deleter>` holds one value of T,
// closes it with Deleter when it is destroyed or given a new value, and is move-only. Each
// kind is a one-line alias below (or next to the code that knows the kind, like MSIHANDLE).
//
// A deleter is a type with `void operator()(T) const noexcept`. It may add
// `static bool IsValid(T) noexcept` when more than the one Invalid value means "none"
// (kernel handles: both NULL and INVALID_HANDLE_VALUE). Closing keeps GetLastError, so an
// owner that goes out of scope between a failing call and the read of its error is harmless.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <shlobj.h>

#include <type_traits>
#include <utility>

namespace jvtlib
{

namespace detail
{
template <class Deleter, class T, class = void>
struct HasIsValid : std::false_type
{
};
template <class Deleter, class T>
struct HasIsValid<Deleter, T, std::void_t<decltype(Deleter::IsValid(std::declval<T>()))>> : std::true_type
{
};
} // namespace detail

template <class T, T Invalid, class Deleter>
class Handle
{
public:
    using ValueType = T;

    Handle() noexcept = default;
    explicit Handle(T value) noexcept : m_value(value) {}
    ~Handle() { reset(); }

    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : m_value(other.release()) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    static bool IsValid(T value) noexcept
    {
        if constexpr (detail::HasIsValid<Deleter, T>::value)
            return Deleter::IsValid(value);
        else
            return value != Invalid;
    }

    T get() const noexcept { return m_value; }
    // For pointer kinds (COM interfaces).
    T operator->() const noexcept { return m_value; }
    explicit operator bool() const noexcept { return IsValid(m_value); }

    // Closes the value held so far (when it is one) and takes the new one.
    void reset(T value = Invalid) noexcept
    {
        const T old = std::exchange(m_value, value);
        if (IsValid(old))
        {
            const DWORD lastError = ::GetLastError();
            Deleter{}(old);
            ::SetLastError(lastError);
        }
    }

    // Gives the value up without closing it.
    T release() noexcept { return std::exchange(m_value, Invalid); }

    // For functions that return a new value through a pointer: closes the old value first.
    T* put() noexcept
    {
        reset();
        return &m_value;
    }

private:
    T m_value = Invalid;
};

struct KernelHandleDeleter
{
    static bool IsValid(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
// Files, processes, threads, events, file mappings: none is NULL or INVALID_HANDLE_VALUE.
using UniqueHandle = Handle<HANDLE, nullptr, KernelHandleDeleter>;

struct FindHandleDeleter
{
    static bool IsValid(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    void operator()(HANDLE handle) const noexcept { ::FindClose(handle); }
};
// FindFirstFileW.
using UniqueFindHandle = Handle<HANDLE, nullptr, FindHandleDeleter>;

struct MappedViewDeleter
{
    void operator()(void* view) const noexcept { ::UnmapViewOfFile(view); }
};
// MapViewOfFile.
using UniqueMappedView = Handle<void*, nullptr, MappedViewDeleter>;

struct RegKeyDeleter
{
    void operator()(HKEY key) const noexcept { ::RegCloseKey(key); }
};
using UniqueRegKey = Handle<HKEY, nullptr, RegKeyDeleter>;

struct ModuleDeleter
{
    void operator()(HMODULE module) const noexcept { ::FreeLibrary(module); }
};
// LoadLibraryW / LoadLibraryExW.
using UniqueModule = Handle<HMODULE, nullptr, ModuleDeleter>;

struct GdiObjectDeleter
{
    void operator()(HGDIOBJ object) const noexcept { ::DeleteObject(object); }
};
// Fonts, brushes, bitmaps, pens.
template <class GdiHandle>
using UniqueGdiObject = Handle<GdiHandle, nullptr, GdiObjectDeleter>;

struct IconDeleter
{
    void operator()(HICON icon) const noexcept { ::DestroyIcon(icon); }
};
using UniqueIcon = Handle<HICON, nullptr, IconDeleter>;

struct CoTaskMemDeleter
{
    void operator()(void* block) const noexcept { ::CoTaskMemFree(block); }
};
// A block from the COM task allocator (strings from StringFromCLSID, PIDLs).
template <class Pointer>
using UniqueCoTaskMem = Handle<Pointer, nullptr, CoTaskMemDeleter>;
using UniquePidl = UniqueCoTaskMem<PIDLIST_ABSOLUTE>;

struct LocalMemDeleter
{
    void operator()(void* block) const noexcept { ::LocalFree(block); }
};
// A block from LocalAlloc (CommandLineToArgvW, FormatMessageW with ALLOCATE_BUFFER).
template <class Pointer>
using UniqueLocalMem = Handle<Pointer, nullptr, LocalMemDeleter>;

struct BstrDeleter
{
    void operator()(BSTR text) const noexcept { ::SysFreeString(text); }
};
using UniqueBstr = Handle<BSTR, nullptr, BstrDeleter>;

struct ComReleaser
{
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
// A counted COM reference: `ComPtr<IShellWindows> windows; CoCreateInstance(..., windows.put())`
// (cast put() to void** where the API wants that).
template <class Interface>
using ComPtr = Handle<Interface*, nullptr, ComReleaser>;

} // namespace jvtlib
