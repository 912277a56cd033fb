/*
 * The preset-name button. It draws its stored text in capitals inside one of two areas set by the
 * bar, and the choice depends on whether the pointer is over the shared name area.
 */
#include "panowrangler/ui/panels/topbar/TbName.h"

TbName::TbName (TbNameArea area, ClickAction clickAction)
    : TbItem ("Name", std::move (clickAction)),
      nameArea (std::move (area))
{
    jassert (nameArea.isPointerOver != nullptr);
}

TbName::~TbName() = default;

void TbName::setName (const juce::String& presetName)
{
    displayText = presetName;
    repaint();
}

void TbName::setTextAreas (juce::Rectangle<int> whole, juce::Rectangle<int> clearOfArrows)
{
    wholeTextArea = whole;
    textAreaClearOfArrows = clearOfArrows;
    repaint();
}

juce::Rectangle<int> TbName::getTextArea() const
{
    // The bar is asked on every paint, so the letters keep clear of the arrows only while the
    // arrows are drawn.
    return nameArea.isPointerOver() ? textAreaClearOfArrows : wholeTextArea;
}

void TbName::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    applyItemStyle (g, highlighted);
    g.drawText (displayText.toUpperCase(), getTextArea(), juce::Justification::centred, true);
}
