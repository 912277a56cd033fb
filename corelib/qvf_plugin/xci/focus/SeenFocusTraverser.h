#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** JUCE's keyboard focus order, among the components that may take the keyboard focus by this
    framework's rule (mayTakeFocus): Tab and Shift+Tab move only among them, and a click on a
    component that takes no focus hands it to the first of them inside that component, else to
    the nearest parent that wants it.

    A component whose keyboard focus container returns this traverser from
    createKeyboardFocusTraverser follows the rule: the editor base and the in-editor dialogs do.
    Message thread only. */
class SeenFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    /** The rule: a component may take the keyboard focus when it wants it, is enabled and a
        person sees it (VisibleArea); a button, which answers Return, also only when it shows
        that it holds the focus (JUCE's focus outline), since none of the framework's looks draws
        a button's focus. */
    static bool mayTakeFocus (const juce::Component& component);

    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;
};
} // namespace qvf
