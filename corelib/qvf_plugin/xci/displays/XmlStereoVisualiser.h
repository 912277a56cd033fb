#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include <array>

namespace qvf::qvf
{
/** The widget "stereo_visualiser": a small stereo field on a dark rounded panel with a dashed
    cross. Two circles sit on the horizontal centre line, 20 px per unit of the bound "width"
    either side of the centre; the bound "delay" shrinks and darkens one of them, the left one for
    a delay of 0 or below, the right one above. "width_enabled" and "delay_enabled" switch each
    value off (width 1, delay 0). Repaints whenever a bound value changes; a width or delay that
    is not a finite number is drawn as 0.

    Built and owned by the widget builder. Message thread only. */
class XmlStereoVisualiser : public juce::Component,
                            public XmlComponentInterface
{
public:
    static constexpr const char* typeName = "stereo_visualiser";

    /** The bound attributes it draws from. */
    static constexpr const char* widthAttribute = "width";
    static constexpr const char* delayAttribute = "delay";
    static constexpr const char* widthEnabledAttribute = "width_enabled";
    static constexpr const char* delayEnabledAttribute = "delay_enabled";

    static constexpr float cornerSize = 8.0f;
    static constexpr float pixelsPerWidth = 20.0f;
    static constexpr float fullDiameter = 50.0f;

    static const juce::Colour crossColour;
    static const juce::Colour outlineColour;
    static const juce::Colour fieldColour;

    explicit XmlStereoVisualiser (ObjConfig& config);
    ~XmlStereoVisualiser() override;

    void paint (juce::Graphics& g) override;
    void configure() override {}
    juce::Component* getComponent() override { return this; }

    double getWidthValue() const noexcept { return width; }
    double getDelayValue() const noexcept { return delay; }

    /** The effective width and delay the paint draws from. */
    double getEffectiveWidth() const noexcept;
    double getEffectiveDelay() const noexcept;

private:
    void drawField (juce::Graphics& g, float c, float offset) const;

    double width = 0.0;
    double delay = 0.0;
    bool delayEnabled = false;
    bool widthEnabled = false;
    std::array<AttributeBinding, 4> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlStereoVisualiser)
};
} // namespace qvf::qvf
