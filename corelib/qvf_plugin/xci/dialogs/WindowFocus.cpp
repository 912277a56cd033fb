#include "qvf_plugin/xci/dialogs/WindowFocus.h"

namespace qvf
{
void WindowFocus::give (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! component.isShowing())
        return;

    component.grabKeyboardFocus();
    settleOn (component);
}

void WindowFocus::settleOn (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = component.getPeer();

    if (peer == nullptr || ! component.hasKeyboardFocus (true))
        return;

    // A loss notes the component holding the focus as the one to give it back to; the gain that
    // follows gives it back at once.
    peer->handleFocusLoss();
    peer->handleFocusGain();
}
} // namespace qvf
