/*
 * Paints one row of the manager's list. setNode and setSelected store their value and repaint only
 * when it changes, and paint draws from both; a row with no node paints at most its selection.
 */
#include "qvf_plugin/xci/windows/manager/LibraryFileListItem.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
XciConfigurationManagerView::LibraryFileListItem::LibraryFileListItem (View* owner)
    : LibraryFileOperations (nullptr, owner)
{
    // The second false also keeps any child component from catching the clicks.
    setInterceptsMouseClicks (false, false);
}

void XciConfigurationManagerView::LibraryFileListItem::setNode (LibraryFile::Ptr newNode)
{
    if (node != newNode)
    {
        node = std::move (newNode);
        repaint();
    }
}

void XciConfigurationManagerView::LibraryFileListItem::setSelected (bool shouldBeSelected)
{
    if (selected != shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }
}

void XciConfigurationManagerView::LibraryFileListItem::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    if (selected)
    {
        // A selected row shades from the accent colour at the top down to 0.8 of its brightness at
        // the bottom.
        g.setGradientFill (juce::ColourGradient::vertical (schemeAccent, 0.0f,
                                                           schemeAccent.withMultipliedBrightness (selectedBottomBrightness), float (h)));
        g.fillAll();
    }

    if (node == nullptr)
        return;

    // Folders draw their dot and name at 0.7 of the bright text colour, and presets at full
    // brightness.
    const auto colour = schemeTextBright.withMultipliedBrightness (node->isFolder() ? folderBrightness : 1.0f);
    g.setColour (colour);
    // The dot fills the square at the row's left, inset 5 pixels: in a 24-pixel row it is 14
    // pixels wide, and the name starts at x = 24 with the rest of the width.
    g.fillEllipse (juce::Rectangle<int> (dotInset, dotInset, h - 2 * dotInset, h - 2 * dotInset).toFloat());
    g.drawText (node->getName(), juce::Rectangle<int> (h, 0, juce::jmax (0, w - h), h), juce::Justification::centredLeft, true);
}
} // namespace qvf
