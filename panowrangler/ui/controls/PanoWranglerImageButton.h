#pragma once

#include "panowrangler/ui/controls/SwitchBinding.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "PanoWranglerImageButton": a switch bound to "value", drawn from the embedded
    two-state picture named by "image_name" (off in the top half, on in the bottom half), each
    half stretched to the button. A missing or undecodable picture leaves the button blank but
    working. Message thread only. */
class PanoWranglerImageButton : public qvf::XmlComponentInterface,
                                public juce::Button::Listener,
                                public juce::Button
{
public:
    static constexpr const char* typeName = "PanoWranglerImageButton";

    /** The setting on "gui" it reads, undeclared: the embedded picture holding both states. */
    static constexpr const char* imageNameAttribute = "image_name";

    explicit PanoWranglerImageButton (qvf::ObjConfig& context);
    ~PanoWranglerImageButton() override;

    juce::Component* getComponent() override { return this; }

    /** Reads the text and group value and reloads both pictures. */
    void configure() override;

    void buttonClicked (juce::Button*) override;

    /** Index 0 the off picture, 1 the on picture; empty before configure. */
    const juce::Array<juce::Image>& getImages() const noexcept { return images; }

    /** Cuts a two-state picture into its halves; an odd last row is in neither. */
    static juce::Array<juce::Image> splitStates (const juce::Image& picture);

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Array<juce::Image> images;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerImageButton)
};
