/*
 * Records the last component outside passing windows that held the focus. On every focus change,
 * it starts listening to each temporary desktop window. When a watched window hides or is deleted
 * while its peer holds the system focus, it calls WindowFocus::takeBack on that holder, or on the
 * root. watched holds raw pointers: each is removed as its window is deleted, and the rest are
 * unsubscribed in the destructor.
 */
#include "qvf_plugin/xci/focus/PassingWindowFocusReturn.h"

#include "qvf_plugin/xci/focus/WindowFocus.h"

namespace qvf
{
PassingWindowFocusReturn::PassingWindowFocusReturn (juce::Component& rootToServe)
    : root (rootToServe)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

PassingWindowFocusReturn::~PassingWindowFocusReturn()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    for (auto* window : watched)
        window->removeComponentListener (this);
}

juce::Component* PassingWindowFocusReturn::passingWindowOf (juce::Component* component) const
{
    if (component == nullptr)
        return nullptr;

    auto* window = component->getTopLevelComponent();
    auto* peer = window->getPeer();

    // Null unless the window has a peer, is not the root's own window and carries the
    // temporary-window flag.
    if (peer == nullptr || window == root.getTopLevelComponent()
        || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
        return nullptr;

    return window;
}

void PassingWindowFocusReturn::watch (juce::Component& window)
{
    // The duplicate check keeps one listener registration per window, since every focus change
    // rescans the desktop.
    if (watched.contains (&window))
        return;

    watched.add (&window);
    window.addComponentListener (this);
}

void PassingWindowFocusReturn::watchPassingWindows()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = passingWindowOf (desktop.getComponent (i)))
            watch (*window);
}

void PassingWindowFocusReturn::globalFocusChanged (juce::Component* focused)
{
    watchPassingWindows();

    // Focus inside a passing window leaves lastHolder unchanged, so it still names the holder from
    // before the menu or drag.
    if (focused != nullptr && passingWindowOf (focused) == nullptr)
        lastHolder = focused;
}

void PassingWindowFocusReturn::componentVisibilityChanged (juce::Component& window)
{
    if (! window.isVisible())
        windowGoing (window);
}

void PassingWindowFocusReturn::componentBeingDeleted (juce::Component& window)
{
    // The window is dropped from watched first, so the destructor never touches a deleted window.
    watched.removeFirstMatchingValue (&window);
    window.removeComponentListener (this);

    // A window deleted while still visible sent no visibility change, so this is its only chance
    // to return the focus.
    if (window.isVisible())
        windowGoing (window);
}

void PassingWindowFocusReturn::windowGoing (juce::Component& window)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Told before the window is taken off the screen: the system still counts it as focused.
    auto* peer = window.getPeer();

    if (peer == nullptr || ! peer->isFocused())
        return;

    auto* holder = lastHolder.getComponent();
    // With no recorded holder, the root takes the focus. A holder in another window of the process
    // means the keys are left there.
    const bool heldInside = holder == nullptr || holder == &root || root.isParentOf (holder);

    if (! heldInside)
        return;

    WindowFocus::takeBack (holder != nullptr && holder->isShowing() ? *holder : root);
}
} // namespace qvf
