#pragma once

namespace qvf::test
{
/** Replaces Xlib's default error handler, which ends the process, by one that reports the error
    on stderr and goes on. A plug-in leaves X error handling to its host, and under Xvfb without a
    window manager JUCE's windows ask for atoms only a window manager creates (WM_STATE), which
    the default handler would turn into an exit. Call once, before any window exists. Does nothing
    when Xlib cannot be loaded. */
void installTolerantX11ErrorHandler();
} // namespace qvf::test
