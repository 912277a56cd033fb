#include "X11ErrorHandler.h"

#include <cstdio>
#include <dlfcn.h>

namespace qvf::test
{
namespace
{
// The parts of Xlib's error event this handler reads; the layout is Xlib's XErrorEvent.
struct XErrorEventView
{
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};

constexpr unsigned char badAtom = 5;

int reportAndContinue (void*, XErrorEventView* event)
{
    // Atoms a window manager would have made: expected without one, not worth a line each.
    if (event->errorCode == badAtom)
        return 0;

    std::fprintf (stderr, "X error %d on request %d ignored\n", (int) event->errorCode, (int) event->requestCode);
    return 0;
}
} // namespace

void installTolerantX11ErrorHandler()
{
    auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);

    if (library == nullptr)
        return;

    using Handler = int (*) (void*, XErrorEventView*);
    using SetErrorHandler = Handler (*) (Handler);

    if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (library, "XSetErrorHandler")))
        setErrorHandler (reportAndContinue);
}
} // namespace qvf::test
