#pragma once
// The owner of one Windows Installer handle (database, view, record). msi.dll is loaded from
// the system folder on first use, never imported: a download folder may hold a planted copy,
// and a load-time import would be resolved before the program can restrict the DLL search.
#include <jvtlib/sys/Handle.h>

#include <windows.h>

#include <msi.h>

namespace jvtlib
{
namespace msi
{

struct MsiHandleDeleter
{
    void operator()(MSIHANDLE handle) const noexcept;
};

} // namespace msi

// 0 means none.
using UniqueMsiHandle = Handle<MSIHANDLE, 0, msi::MsiHandleDeleter>;

} // namespace jvtlib
