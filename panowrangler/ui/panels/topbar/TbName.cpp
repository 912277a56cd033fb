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

void TbName::setTextArea (juce::Rectangle<int> area)
{
    textArea = area;
    repaint();
}

void TbName::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    applyItemStyle (g, highlighted);
    g.drawText (displayText.toUpperCase(), textArea, juce::Justification::centred, true);
}
