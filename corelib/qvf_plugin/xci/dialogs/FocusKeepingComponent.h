#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** A component with a text field that, while it shows, keeps its window's keyboard focus on that
    field: it takes the focus when shown (focusField) and takes it back wherever else in its
    window the focus lands (a top bar item, or the component the window gives it back to after a
    pop-up menu or when the window manager activates it), unless another such component in
    front holds it. Focus on another window, or on no component at all, is left alone: that is
    the user's choice.

    Keys that reach it end there: Tab and Shift+Tab move among its own children that may take the
    focus, round from the last to the first, and Space presses the button holding the focus
    (WindowKeys); nothing behind it hears a key, nor a key's state. The in-editor dialogs and the
    designer's property editor derive from it.

    When it is hidden or deleted while it holds the focus, the focus goes back to the component
    that held it when it first took it (when a pop-up menu's window held the system's focus then,
    the one that held it before the menu opened), while that still shows in the same window;
    otherwise JUCE's own rule applies (the parent takes it). Message thread only.
*/
class FocusKeepingComponent : public juce::Component,
                              private juce::FocusChangeListener
{
public:
    FocusKeepingComponent();
    ~FocusKeepingComponent() override;

    /** Gives the keyboard focus to the field, or to this component when no field shows. When the
        window does not hold the system's focus it asks for it, and the window gives its focus to
        the field once it has it, even to keys already on their way. When the system refuses
        (another application holds the focus) this takes nothing; the focus is taken back once
        the window gets it. */
    void focusField();

    void focusGained (FocusChangeType cause) override;
    /** Hiding first hands the focus back (see the class comment). */
    void setVisible (bool shouldBeVisible) override;
    /** Consumes every key, answering those every window answers (WindowKeys). */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Consumes every change of a key's state. */
    bool keyStateChanged (bool isKeyDown) override;
    /** Tab moves among the children that may take the focus by the framework's rule. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

protected:
    /** Puts the keyboard focus on the field; false, touching nothing, when no field shows. */
    virtual bool focusFieldIfShowing() = 0;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    /** Whether a showing FocusKeepingComponent among the siblings lies in front of this one. */
    bool isBehindAnother() const;
    /** Notes the component holding the focus from outside this one, unless one is noted. */
    void rememberFocusBefore();
    /** While this holds the focus, gives it back to the noted component if that still shows in
        this window; forgets the note either way. */
    void handFocusBack();

    juce::Component::SafePointer<juce::Component> focusBefore;
    bool focusBeforeNoted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusKeepingComponent)
};
} // namespace qvf
