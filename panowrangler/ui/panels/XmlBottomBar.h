#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "PanoWranglerMiniBottomBar": the editor's bottom bar, a dark vertical gradient under
    a black top line, with the product's wordmark in grey, 150 units wide, centred.

    Message thread only. */
class XmlBottomBar : public juce::Component,
                     public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "PanoWranglerMiniBottomBar";
    static const juce::Colour gradientTop;
    static const juce::Colour gradientBottom;
    static const juce::Colour wordmarkColour;
    static constexpr int wordmarkWidth = 150;

    explicit XmlBottomBar (qvf::ObjConfig& context);
    ~XmlBottomBar() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The wordmark's area: the bar below its top row, narrowed to 150 around the centre. */
    juce::Rectangle<int> getWordmarkArea() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlBottomBar)
};
