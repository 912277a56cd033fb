#pragma once

#include "qvf_core/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** Holds a window's components to the framework's focus rule (SeenFocusTraverser::mayTakeFocus)
    wherever the keyboard focus comes from, not only through the traverser: a click on a button
    (which takes the focus itself), a component given the focus by code, or the window handing
    its focus back to the component that last held it. When the focus inside the root lies on a
    component that may not take it, it goes to the nearest parent that may. A focused component
    that a person no longer sees (covered, hidden or shrunk away since it took the focus) loses it
    the same way within a frame or so (checked every checkIntervalMs while the focus lies inside
    the root), so the keys that follow go to that parent.

    It acts only through JUCE's focus calls, and listens only to the root and to JUCE's notices of
    focus changes: it neither listens to the keys of the components inside the root nor sends a
    key anywhere.

    Owned by the root (the editor base holds one), which it must not outlive. Message thread
    only. */
class KeyboardFocusGuard : private juce::FocusChangeListener,
                           private juce::MouseListener,
                           private SharedTimer
{
public:
    static constexpr int checkIntervalMs = 30;

    explicit KeyboardFocusGuard (juce::Component& root);
    ~KeyboardFocusGuard() override;

    /** Moves the focus off a component inside the root that may not hold it, to its nearest
        parent that may; true when it moved. */
    bool enforce();

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    /** A click has given the focus to what was clicked, or kept it: checked at once, before any
        key can reach it. */
    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;

    juce::Component& root;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusGuard)
};
} // namespace qvf
