/*
 * Keeps keyboard focus inside the root on components that SeenFocusTraverser::mayTakeFocus allows.
 * Every focus change, click under the root and timer tick calls enforce. enforce either leaves the
 * focus alone, moves it to the nearest allowed parent up to the root, or gives it away. The timer
 * runs only while the focus lies inside the root.
 */
#include "qvf_plugin/xci/focus/KeyboardFocusGuard.h"

#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

namespace qvf
{
KeyboardFocusGuard::KeyboardFocusGuard (juce::Component& rootToGuard)
    : root (rootToGuard)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // Passing true also delivers clicks on every component nested in the root.
    root.addMouseListener (this, true);
}

KeyboardFocusGuard::~KeyboardFocusGuard()
{
    stopTimer();
    root.removeMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

bool KeyboardFocusGuard::enforce()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || ! root.isParentOf (focused))
        return false;

    // One reckoning is shared by the focused component and all its parents, so each parent's
    // children are worked out once per call.
    VisibleArea areas;

    if (SeenFocusTraverser::mayTakeFocus (*focused, areas))
        return false;

    for (auto* c = focused->getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (SeenFocusTraverser::mayTakeFocus (*c, areas))
        {
            c->grabKeyboardFocus();
            // A grab may leave the focus where it was, so this reports whether it actually moved.
            return juce::Component::getCurrentlyFocusedComponent() != focused;
        }

        // The walk stops at the root, so focus is never handed to a component outside it.
        if (c == &root)
            break;
    }

    // Nothing up to the root may hold the focus, so it is dropped entirely.
    focused->giveAwayKeyboardFocus();
    return true;
}

void KeyboardFocusGuard::globalFocusChanged (juce::Component* focused)
{
    enforce();

    // Only a focus inside the root can come to lie on something nobody sees.
    if (focused != nullptr && root.isParentOf (focused))
        startTimer (checkIntervalMs);
    else
        stopTimer();
}

void KeyboardFocusGuard::mouseDown (const juce::MouseEvent&)
{
    enforce();
}

void KeyboardFocusGuard::timerCallback()
{
    enforce();
}
} // namespace qvf
