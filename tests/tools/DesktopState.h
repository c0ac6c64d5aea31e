#pragma once
// What the Wine server knows of a desktop, asked without its desktop window: the first program
// that needs that window on a desktop starts the desktop's explorer, and gives up on it after
// 10 s, leaving the desktop without a display driver for good (runexit's PrepareDesktop). The
// helper programs must never be that program.
#include <windows.h>

// Whether the desktop has top-level windows, which only a desktop window can have.
bool DesktopHasWindows(HDESK desktop);

// Whether the desktop still has its name. Wine takes the name away when it closes a desktop (a
// second after the last program other than its explorer has left it) and tells the explorer to
// end, which takes the desktop window with it: a program still on it can make no window then,
// and opening the name gives a new desktop.
bool DesktopIsOpen(HDESK desktop);
