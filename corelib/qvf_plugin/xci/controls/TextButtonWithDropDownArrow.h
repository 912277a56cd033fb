#pragma once

#include "qvf_plugin/xci/looks/LookClient.h"

namespace qvf
{
/** A text button with a small downward arrow at its right end, for menus that drop down. Its
    background, when shown, is drawn by its look (LookClient). The component name is also the
    first button text. Message thread. */
class TextButtonWithDropDownArrow : public juce::Button,
                                    public LookClient
{
public:
    static constexpr float fontHeight = 12.5f;

    explicit TextButtonWithDropDownArrow (const juce::String& name);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Lets the look draw a background behind arrow and text. */
    bool showBackground = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithDropDownArrow)
};
} // namespace qvf
