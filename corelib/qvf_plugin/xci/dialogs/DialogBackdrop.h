#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The clear layer an in-editor dialog lays over the whole of its parent, directly behind itself:
    every press, drag, hover and wheel turn anywhere in the parent outside the dialog ends here, so
    nothing behind a dialog answers the mouse, whatever the dialog's own size. It draws nothing,
    takes no keyboard focus (a click on it leaves the focus in the dialog) and fills its parent as
    that changes size.

    Owned by GenericDialog, which places, shows and hides it with itself. Message thread only.
*/
class DialogBackdrop : public juce::Component
{
public:
    DialogBackdrop();
    ~DialogBackdrop() override;

    void parentSizeChanged() override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& event, float scaleFactor) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogBackdrop)
};
} // namespace qvf
