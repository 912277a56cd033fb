#include "panowrangler/ui/panels/topbar/TbName.h"

#include "panowrangler/ui/panels/topbar/XmlTopBar.h"

TbName::TbName (XmlTopBar* bar)
    : TbItem (bar, "Name", [bar] (const juce::ModifierKeys&)
              { bar->showPresetMenu(); })
{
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
    return topBar->isPointerOverNameArea() ? textAreaClearOfArrows : wholeTextArea;
}

void TbName::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    applyItemStyle (g, highlighted);
    g.drawText (displayText.toUpperCase(), getTextArea(), juce::Justification::centred, true);
}
