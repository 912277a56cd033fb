#pragma once

#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/xci/resources/SharedUiResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One item of the product's top bar: a text or an icon of the icon font, light grey under the
    pointer and grey otherwise, on the bar's own fill (the item paints no background). A click runs
    the click action with the click's modifier keys and takes no keyboard focus.

    Owned by its bar. Message thread only. */
class TbItem : public juce::Button
{
public:
    using ClickAction = std::function<void (const juce::ModifierKeys&)>;

    static const juce::Colour highlightedColour;
    static const juce::Colour normalColour;
    static constexpr float textHeight = 16.0f;
    static constexpr int iconSize = 14;
    static constexpr int textMargin = 2;

    /** A text item (no icon). */
    TbItem (const juce::String& text, ClickAction clickAction);

    /** An icon item showing the icon font's glyph at the code point. */
    TbItem (int glyphCodePoint, ClickAction clickAction);

    ~TbItem() override;

    int getGlyph() const noexcept { return glyph; }

    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Fills the glyph of the icon font at the code point, scaled to the box's smaller side and
        centred in it, in the current colour. Draws nothing unless the code point gives exactly one
        glyph. */
    static void drawIconGlyph (juce::Graphics& g, int codePoint, juce::Rectangle<float> box);

protected:
    /** Sets the drawing colour and the product's regular font. */
    void applyItemStyle (juce::Graphics& g, bool highlighted) const;

private:
    const int glyph = -1;
    ClickAction action;
    juce::SharedResourcePointer<qvf::SharedUiResources> resources; // keeps the icon face alive
    juce::SharedResourcePointer<SharedFonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbItem)
};
