#include "RunMessages.h"

// Registered before start-up runs, so the number is known before any window exists.
const UINT g_taskbarButtonCreatedMessage = ::RegisterWindowMessageW(L"TaskbarButtonCreated");
