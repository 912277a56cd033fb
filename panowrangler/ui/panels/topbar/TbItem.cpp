/*
 * A top-bar button that shows either text or one glyph of the shared icon typeface, and hands each
 * click to a stored action along with the modifier keys. Subclasses reuse applyItemStyle for the
 * colour and font. drawIconGlyph is static, so items that hold no icon of their own can still draw
 * glyphs. A glyph value of -1 marks a text item.
 */
#include "panowrangler/ui/panels/topbar/TbItem.h"

const juce::Colour TbItem::highlightedColour (0xfff0f0f0);
const juce::Colour TbItem::normalColour (0xff909090);

TbItem::TbItem (const juce::String& buttonText, ClickAction clickAction)
    : juce::Button (buttonText),
      action (std::move (clickAction))
{
    setButtonText (buttonText);
    // A click leaves the keyboard focus where it was: Return must not repeat it.
    setMouseClickGrabsKeyboardFocus (false);
}

TbItem::TbItem (int glyphCodePoint, ClickAction clickAction)
    : juce::Button ({}),
      glyph (glyphCodePoint),
      action (std::move (clickAction))
{
    setMouseClickGrabsKeyboardFocus (false);
}

TbItem::~TbItem() = default;

void TbItem::clicked (const juce::ModifierKeys& modifiers)
{
    // An item built with an empty action ignores clicks.
    if (action != nullptr)
        action (modifiers);
}

void TbItem::applyItemStyle (juce::Graphics& g, bool highlighted) const
{
    g.setColour (highlighted ? highlightedColour : normalColour);
    g.setFont (fonts->regularFont (textHeight));
}

void TbItem::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    applyItemStyle (g, highlighted);

    // Text items draw nothing here. An icon's 14-unit box is centred in the item, for example at
    // (13, 13) in a 40 by 40 item.
    if (glyph >= 0)
        drawIconGlyph (g, glyph, juce::Rectangle<int> (getWidth() / 2 - iconSize / 2, getHeight() / 2 - iconSize / 2, iconSize, iconSize).toFloat());
}

void TbItem::drawIconGlyph (juce::Graphics& g, int codePoint, juce::Rectangle<float> box)
{
    const juce::SharedResourcePointer<qvf::SharedUiResources> shared;
    const auto& face = shared->iconTypeface;

    if (face == nullptr)
        return;

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // A code point the face lacks can map to no glyph or to several, and the next check rejects
    // both cases.
    face->getGlyphPositions (juce::String::charToString ((juce::juce_wchar) codePoint), glyphs, offsets);

    if (glyphs.size() != 1)
        return;

    juce::Path outline;

    if (! face->getOutlineForGlyph (glyphs.getFirst(), outline) || outline.isEmpty())
        return;

    // JUCE gives outlines at unit font height, so scaling by the box's smaller side fits the icon.
    // The second transform then moves the outline's own centre onto the box's centre.
    const auto scale = juce::jmin (box.getWidth(), box.getHeight());
    outline.applyTransform (juce::AffineTransform::scale (scale));
    const auto centre = outline.getBounds().getCentre();
    outline.applyTransform (juce::AffineTransform::translation (box.getCentreX() - centre.x, box.getCentreY() - centre.y));
    g.fillPath (outline);
}
