#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "PanoWranglerBackground": the editor's ground under the display and the panels. A
    vertical gradient (0xff6f7283 down to 0xff323442, from row 30 to the bottom), four shadow bands
    at fixed rows (the top edge, both sides of the seam between the display and the panels at 285,
    and the bottom edge at 430), and black rules in columns 0 and 284. The rows and columns are
    those of the editor's fixed layout and do not follow the component's size.

    Message thread only. */
class PanoWranglerBackground : public juce::Component,
                               public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "PanoWranglerBackground";
    static const juce::Colour gradientTop;
    static const juce::Colour gradientBottom;
    static const juce::Colour shadow;
    static constexpr float gradientStartY = 30.0f;
    static constexpr int leftRuleX = 0;
    static constexpr int rightRuleX = 284;

    /** A shadow band over the full width: rows top to bottom, darkest at one edge. */
    struct ShadowBand
    {
        int top, bottom;
        bool darkAtTop;
    };

    static constexpr ShadowBand shadowBands[] = {
        { 0, 4, true },
        { 285, 289, true },
        { 281, 285, false },
        { 426, 430, false },
    };

    explicit PanoWranglerBackground (qvf::ObjConfig& context);
    ~PanoWranglerBackground() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerBackground)
};
