#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::qvf
{
/** The rounded bar an XML slider draws behind its caption label ("invertlabel"), with either end
    optionally square. Owned by the XML slider, which keeps it at the caption label's bounds.
    Message thread. */
class LabelBackground : public juce::Component
{
public:
    static constexpr float cornerSize = 5.0f;
    static constexpr int endWidth = 7;   // the rounded bar starts this far in from each side
    static constexpr int squareEnd = 14; // width of the rectangle that squares one end
    static constexpr int verticalInset = 4;

    LabelBackground (juce::Colour fill, bool squareLeftEnd, bool squareRightEnd);
    ~LabelBackground() override;

    void paint (juce::Graphics& g) override;

    const juce::Colour colour;
    const bool squareRight;
    const bool squareLeft;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelBackground)
};
} // namespace qvf::qvf
