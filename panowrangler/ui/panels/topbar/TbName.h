#pragma once

#include "panowrangler/ui/panels/topbar/TbItem.h"

/** The preset-name item of the product's top bar: the current preset's name in capitals, ending
    in an ellipsis when it does not fit its text area, which the bar sets clear of the arrows over
    the item's ends. Clicking it opens the preset menu. setName sets the shown name; the component
    keeps its own name "Name".

    Owned by its bar. Message thread only. */
class TbName : public TbItem
{
public:
    explicit TbName (XmlTopBar* bar);
    ~TbName() override;

    /** Shows the preset name (repaints in any case). */
    void setName (const juce::String& presetName) override;

    const juce::String& getDisplayText() const noexcept { return displayText; }

    /** Where the name's letters may go, in the item's own coordinates. */
    void setTextArea (juce::Rectangle<int> area);
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::String displayText;
    juce::Rectangle<int> textArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbName)
};
