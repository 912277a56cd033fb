#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** Gives the root's window back the system's keyboard focus that a passing window of the process
    took from it, as that window goes. A passing window is a temporary window of the process on
    the desktop other than the root's own: a pop-up menu's, which JUCE brings to the front and
    focuses on a click in it, or a drag's image, which takes the focus as the drag starts so that
    Escape can cancel it. Hidden or deleted while it holds the focus, such a window hands it to
    its parent, the screen's root window, and the window manager gives it to a window of its own
    or of another application: no window of the plug-in would hear a key until the next click in
    it, and nothing would show which component holds the keys.

    So when a watched passing window goes while it holds the focus, before it leaves the screen,
    the component inside the root that last held the keys before it (WindowFocus::takeBack) gets
    them back with the window's focus; when that component no longer shows, the root does. When
    the keys were last on another window of the process (the designer's "Properties" window),
    this leaves them alone. A window that goes without the focus (a tooltip, a menu closed from
    the keyboard, whose keys the root's window kept) changes nothing.

    Every passing window of the process on the desktop is watched from the first change of the
    keyboard focus that JUCE tells of while it shows. A passing window takes the focus without a
    notice only as a menu's window: a press on a menu's row while its sub-menu shows focuses the
    menu's window, which JUCE hands on to the sub-menu, and none of its rows takes the keys. Such
    a window is watched before it can take the focus: JUCE tells of a change as it makes a menu's
    window, whose first window on the screen it replaces as it makes the menu opaque (as it does
    unless a compositor runs and the look gives menus a translucent ground, which no look of the
    framework does), and as the press that first takes the focus from the root's window takes
    the keys from the component holding them. It gives the focus back through
    WindowFocus::takeBack, which asks the system for the focus through the window's peer and has
    the peer note the component given it (its focus loss and gain); it listens only to the
    passing windows and to JUCE's notices of focus changes.

    Owned by the root (the editor base holds one), which it must not outlive. Message thread
    only. */
class PassingWindowFocusReturn : private juce::FocusChangeListener,
                                 private juce::ComponentListener
{
public:
    explicit PassingWindowFocusReturn (juce::Component& root);
    ~PassingWindowFocusReturn() override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void componentVisibilityChanged (juce::Component& window) override;
    void componentBeingDeleted (juce::Component& window) override;

    /** The passing window the component lies in; null when it lies in none. */
    juce::Component* passingWindowOf (juce::Component* component) const;
    void watch (juce::Component& window);
    /** Watches every passing window of the process on the desktop. */
    void watchPassingWindows();
    /** The window leaves the screen: when it holds the system's focus, the focus comes back. */
    void windowGoing (juce::Component& window);

    juce::Component& root;
    /** The component of a window other than a passing one that JUCE last told of as holding the
        keys. */
    juce::Component::SafePointer<juce::Component> lastHolder;
    juce::Array<juce::Component*> watched;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PassingWindowFocusReturn)
};
} // namespace qvf
