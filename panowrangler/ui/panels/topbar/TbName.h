#pragma once

#include "panowrangler/ui/panels/topbar/TbItem.h"
#include "panowrangler/ui/panels/topbar/TbNameArea.h"

/** The preset-name item of the product's top bar: the current preset's name in capitals, ending
    in an ellipsis when it does not fit its text area. The bar gives two areas: the whole item
    while the arrows over its ends are hidden, and one clear of the arrows' glyphs while they show.
    A click runs the click action (the bar opens the preset menu). setName sets the shown name;
    the component keeps its own name "Name".

    Owned by its bar. Message thread only. */
class TbName : public TbItem
{
public:
    TbName (TbNameArea area, ClickAction clickAction);
    ~TbName() override;

    /** Shows the preset name (repaints in any case). */
    void setName (const juce::String& presetName) override;

    const juce::String& getDisplayText() const noexcept { return displayText; }

    /** Where the name's letters may go, in the item's own coordinates: the whole area while the
        arrows are hidden, the clear one while they show. */
    void setTextAreas (juce::Rectangle<int> whole, juce::Rectangle<int> clearOfArrows);

    /** The area the name is drawn in now, as the arrows show or not. */
    juce::Rectangle<int> getTextArea() const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    const TbNameArea nameArea;
    juce::String displayText;
    juce::Rectangle<int> wholeTextArea;
    juce::Rectangle<int> textAreaClearOfArrows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbName)
};
