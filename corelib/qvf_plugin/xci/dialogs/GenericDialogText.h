#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The rich text of a GenericDialog: draws its attributed string over its whole area.
    Owned by the dialog. Message thread only. */
class GenericDialogText : public juce::Component
{
public:
    GenericDialogText() = default;

    void setText (const juce::AttributedString& newText);
    const juce::AttributedString& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;

private:
    juce::AttributedString text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialogText)
};
} // namespace qvf
