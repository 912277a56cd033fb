#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** Holds a window's components to the framework's focus rule (SeenFocusTraverser::mayTakeFocus)
    wherever the keyboard focus comes from, not only through the traverser: a click on a button
    (which takes the focus itself), a component given the focus by code, or the window handing
    its focus back to the component that last held it. When the focus lands inside the root on a
    component that may not take it, it goes to the nearest parent that may; and a key reaching a
    focused component that a person no longer sees (covered, hidden or shrunk away since it took
    the focus) goes there too, and on from there as if it had held the focus all along.

    Owned by the root (the editor base holds one), which it must not outlive. Message thread
    only. */
class KeyboardFocusGuard : private juce::FocusChangeListener,
                           private juce::MouseListener,
                           private juce::KeyListener
{
public:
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
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Listens to the keys of the focused component while it lies inside the root. */
    void watchKeysOf (juce::Component* focused);

    juce::Component& root;
    juce::Component::SafePointer<juce::Component> watched;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusGuard)
};
} // namespace qvf
