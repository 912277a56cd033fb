#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The keys every dialog and window the editor opens answers alike, whatever it shows: Tab and
    Shift+Tab move the keyboard focus among its fields and buttons that may take it
    (SeenFocusTraverser), from the last back to the first and never out of it; Space presses the
    button that holds the focus, as Return does (JUCE's buttons answer Return themselves). Called
    from the window's keyPressed. Message thread only. */
class WindowKeys
{
public:
    /** Answers the key for the window; false, touching nothing, for a key it leaves to others. */
    static bool handle (juce::Component& window, const juce::KeyPress& key);

    /** Moves the keyboard focus from the component focused inside the window to the next (or
        previous) one inside it that may take it; from the last, to the first. From nothing focused
        inside it, to the first (or last). False, touching nothing, when none may take it. */
    static bool moveFocusAround (juce::Component& window, bool forwards);

private:
    WindowKeys() = delete;
};
} // namespace qvf
