#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's wordmark on the top bar's grey, light grey, 128 units wide and centred: the
    component at the right end of the top bar, which creates and owns it. Message thread only. */
class ProductLogo : public juce::Component
{
public:
    static constexpr int logoWidth = 128;
    static const juce::Colour fillColour;
    static const juce::Colour wordmarkColour;

    ProductLogo();
    ~ProductLogo() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductLogo)
};
