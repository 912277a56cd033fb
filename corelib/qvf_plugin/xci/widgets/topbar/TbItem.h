#pragma once

#include "qvf_plugin/xci/widgets/topbar/TbColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qvf::qvf
{
/** One item of the framework's top bar: a flat button that fills itself dark grey and draws its
    text centred in the bar's text colour (its highlight colour under the mouse), 1.5 times brighter
    when emphasised; the bar hands it both colours when it makes it. Its width is the bar's
    width-table entry at its slot. A click runs the click action with the click's modifier keys;
    the click takes no keyboard focus.

    Owned by its bar. Message thread only. */
class TbItem : public juce::Button
{
public:
    using ClickAction = std::function<void (const juce::ModifierKeys&)>;

    static const juce::Colour fillColour;
    static constexpr int inset = 2;

    TbItem (TbColours colours, int slot, const juce::String& text, ClickAction clickAction);
    ~TbItem() override;

    int getSlot() const noexcept { return slot; }
    bool isEmphasised() const noexcept { return emphasised; }
    void setEmphasised (bool shouldBeEmphasised) { emphasised = shouldBeEmphasised; }

    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    /** Fills the item and selects its font; returns the drawing area inside the inset. */
    juce::Rectangle<int> paintBackground (juce::Graphics& g);

    /** The bar's highlight or text colour, brighter when emphasised. */
    juce::Colour getDrawingColour (bool highlighted) const;

    const TbColours colours;

private:
    juce::Font font;
    ClickAction action;
    bool emphasised = false;
    const int slot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbItem)
};
} // namespace qvf::qvf
