#pragma once
// The one seam of the hang watchdog (HangWatchdog.cpp), for its own checks in
// HangWatchdogProbe.cpp: other test programs leave it alone.

namespace jvtlib_test
{

// The watcher thread calls the hook as it begins each round of its loop, before it looks at what
// runs: a hook that blocks makes the watcher late, as a busy machine may, while tests go on
// starting and ending. Set it before the tests start; null, the default, calls nothing.
void SetHangWatcherWakeHook(void (*hook)());

} // namespace jvtlib_test
