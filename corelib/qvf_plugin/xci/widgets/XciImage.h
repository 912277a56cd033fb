#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

namespace qvf::qvf
{
/** The widget "image": one embedded image, chosen by name ("image_name"), drawn with an opacity
    ("alpha", 1 when absent) and an alignment ("align": "right", "centre", else top-left). When
    the component is smaller than the image, or at least twice as large in a direction, the image
    is fitted into it instead, proportions kept and centred.

    The base of the splash screen. Built and owned by the widget builder. Message thread only.
*/
class XciImage : public XmlComponentInterface,
                 public juce::Component
{
public:
    static constexpr const char* typeName = "image";
    static constexpr const char* imageNameAttribute = "image_name";
    static constexpr const char* alphaAttribute = "alpha";
    static constexpr const char* alignAttribute = "align";

    enum Align
    {
        alignLeft = 0,
        alignRight = 1,
        alignCentre = 2
    };

    explicit XciImage (ObjConfig& config);
    ~XciImage() override;

    juce::Component* getComponent() override { return this; }

    /** Loads the named image (an unknown name is logged and keeps the previous image), reads
        "alpha" and "align" and repaints. */
    void configure() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Image& getImage() const noexcept { return image; }
    /** Shows an image that is not embedded (tests, previews); resized decides the fitting. */
    void setImage (const juce::Image& newImage) { image = newImage; }
    float getAlpha() const noexcept { return alpha; }
    int getAlign() const noexcept { return align; }
    bool isRescaling() const noexcept { return rescale; }

    /** The alignment an "align" text stands for (case-sensitive). */
    static int parseAlign (const juce::String& text);

private:
    float alpha = 1.0f;
    int align = alignLeft;
    juce::Image image;
    bool rescale = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciImage)
};
} // namespace qvf::qvf
