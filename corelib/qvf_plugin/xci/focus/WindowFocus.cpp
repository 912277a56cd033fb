#include "qvf_plugin/xci/focus/WindowFocus.h"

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

void WindowFocus::takeBack (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! component.isShowing())
        return;

    if (auto* peer = component.getPeer())
        peer->grabFocus();

    give (component);
}

void WindowFocus::settleOn (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = component.getPeer();

    if (peer == nullptr || ! component.hasKeyboardFocus (true))
        return;

    // The component the window noted at its last loss, when it is another one. The window's own
    // component is what the peer names when it noted none that still shows: the gain then gives
    // the focus to the window's own component, which takes it when it wants the keys.
    auto* noted = peer->getLastFocusedSubcomponent();

    if (noted == nullptr || noted == &component || component.isParentOf (noted))
        return;

    // The window notes at a loss the component holding the focus, and gives the focus back to it
    // at the gain that follows, at once: the window's own gain, when it comes, finds this one
    // noted, and the keys that come with it reach it. Only the component holding the focus here
    // hears the pair, and it holds the focus again when the notice of the loss reaches it, so an
    // edit in it stays open.
    peer->handleFocusLoss();
    peer->handleFocusGain();
}
} // namespace qvf
