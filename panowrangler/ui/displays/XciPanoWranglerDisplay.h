#pragma once

#include "panowrangler/ui/displays/ValueOverlay.h"
#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "pano_wrangler_display": the opaque panel that holds the product's scopes (the tree
    builder places them in it). It paints a dark diagonal gradient, writes the captions "INPUT",
    "OUTPUT" and "PHASE" over its children, 30 units above its bottom, and carries the value
    read-out near its top. It reads no attribute of its own.

    Message thread only. */
class XciPanoWranglerDisplay : public qvf::XmlComponentInterface,
                               public juce::Component
{
public:
    static constexpr const char* typeName = "pano_wrangler_display";
    static const juce::Colour gradientStart;
    static const juce::Colour gradientEnd;
    static const juce::Colour captionColour;
    static constexpr float captionHeight = 12.0f;

    explicit XciPanoWranglerDisplay (qvf::ObjConfig& context);
    ~XciPanoWranglerDisplay() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;

    juce::Rectangle<int> getInputCaptionArea() const;
    juce::Rectangle<int> getOutputCaptionArea() const;
    juce::Rectangle<int> getPhaseCaptionArea() const;
    ValueOverlay& getOverlay() noexcept { return overlay; }

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    ValueOverlay overlay;
    juce::SharedResourcePointer<SharedFonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciPanoWranglerDisplay)
};
