#pragma once

#include "qvf_plugin/xci/focus/VisibleArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** JUCE's keyboard focus order, among the components that may take the keyboard focus by this
    framework's rule (mayTakeFocus): Tab and Shift+Tab move only among them, and a click on a
    component that takes no focus hands it to the first of them inside that component, else to
    the nearest parent that wants it. Each step lists the focus container's order once and asks
    each candidate once, so a Tab costs time linear in the number of components it passes.

    A component whose keyboard focus container returns this traverser from
    createKeyboardFocusTraverser follows the rule: the editor base, the in-editor dialogs and
    windows do. Message thread only. */
class SeenFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    /** The rule: a component may take the keyboard focus when it wants it, is enabled and a
        person sees it (VisibleArea); a button, which answers Return and Space, and a scrolling
        area, which answers the arrows, also only when it shows that it holds the focus (JUCE's
        focus outline, which the framework's looks draw for buttons). */
    static bool mayTakeFocus (const juce::Component& component);
    /** The rule, asked of a reckoning shared among many questions of one moment. */
    static bool mayTakeFocus (const juce::Component& component, VisibleArea& areas);

    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;

private:
    /** The nearest component after (or before) the current one in its container's order that may
        take the focus; from a component outside the order, after (or before) where it stands. */
    juce::Component* step (juce::Component* current, bool forwards);
};
} // namespace qvf
