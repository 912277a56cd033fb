/*
 * Holds the dialog's rich text and draws it across the whole component.
 */
#include "qvf_plugin/xci/dialogs/GenericDialogText.h"

namespace qvf
{
void GenericDialogText::setText (const juce::AttributedString& newText)
{
    text = newText;
    // Redraw, since paint only reads the stored string.
    repaint();
}

void GenericDialogText::paint (juce::Graphics& g)
{
    text.draw (g, getLocalBounds().toFloat());
}
} // namespace qvf
