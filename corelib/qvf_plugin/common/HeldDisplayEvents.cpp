// JUCE declares its window system and its table of Xlib's functions only to a source that asks for
// the X headers before JUCE's GUI module is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "qvf_plugin/common/HeldDisplayEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Declared by JUCE for its plug-in clients, outside its module header.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace qvf
{
HeldDisplayEvents::HeldDisplayEvents()
{
    JUCE_ASSERT_MESSAGE_THREAD
    startTimerHz (looksPerSecond);
}

HeldDisplayEvents::~HeldDisplayEvents()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
}

void HeldDisplayEvents::timerCallback()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    int descriptor = -1;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* xlib = juce::X11Symbols::getInstance();

        // QueuedAlready counts the events Xlib holds, reading and flushing nothing.
        if (xlib->xEventsQueued (display, QueuedAlready) <= 0)
            return;

        descriptor = xlib->xConnectionNumber (display);
    }

    // Outside the lock: the handler takes it for each event it reads.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (descriptor);
}
} // namespace qvf
