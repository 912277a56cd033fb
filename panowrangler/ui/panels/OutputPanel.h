#pragma once

#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "OutputPanel": a caption strip reading "OUTPUT" (caption grey, the product's regular
    face at 14, 10 units in, centred on the strip's middle) with a black rule along its bottom row.

    Message thread only. */
class OutputPanel : public juce::Component,
                    public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "OutputPanel";
    static const juce::Colour captionColour;
    static constexpr float captionHeight = 14.0f;

    explicit OutputPanel (qvf::ObjConfig& context);
    ~OutputPanel() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;
    void paint (juce::Graphics& g) override;

    /** Where the caption goes: x 10, 100 wide, 14 high, centred on the middle row. */
    juce::Rectangle<int> getCaptionArea() const;

private:
    juce::SharedResourcePointer<SharedFonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPanel)
};
