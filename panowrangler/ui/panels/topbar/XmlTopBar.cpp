/*
 * Builds the product editor's top bar: the menu icon, the preset name with previous and next
 * arrows laid over its ends, the save icon and the logo, each wired to the preset helper. The name
 * and the two arrows share a TbNameArea whose functions call back into the bar, so hovering any
 * one of them redraws all three. resized lays the items out from left to right and gives the name
 * its two text areas. setPointerCheck can replace the pointer test.
 */
#include "panowrangler/ui/panels/topbar/XmlTopBar.h"

#include "panowrangler/ui/panels/topbar/TbName.h"
#include "panowrangler/ui/panels/topbar/TbNameArea.h"
#include "panowrangler/ui/panels/topbar/TbNextPrev.h"

const juce::Colour XmlTopBar::fillColour (0xff3a3a3a);
const juce::Colour XmlTopBar::shadeBottomColour (0x4c000000);

XmlTopBar::XmlTopBar (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context),
      presets (config)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The name item and the arrows over its ends show and hide as one.
    const TbNameArea nameArea { [this]
                                { return isPointerOverNameArea(); },
                                [this]
                                { repaintNameArea(); } };

    logo = std::make_unique<ProductLogo>();
    previousItem = std::make_unique<TbNextPrev> (nameArea, true, [this] (const juce::ModifierKeys&)
                                                 { presets.loadPrevious(); });
    nameItem = std::make_unique<TbName> (nameArea, [this] (const juce::ModifierKeys&)
                                         { showPresetMenu(); });
    nameItem->setComponentID (nameComponentId);
    nextItem = std::make_unique<TbNextPrev> (nameArea, false, [this] (const juce::ModifierKeys&)
                                             { presets.loadNext(); });
    saveItem = std::make_unique<TbItem> (saveGlyph, [this] (const juce::ModifierKeys&)
                                         { presets.requestSave(); });
    menuItem = std::make_unique<TbItem> (menuGlyph, [this] (const juce::ModifierKeys& modifiers)
                                         { presets.showMainMenu (*menuItem, modifiers); });
    menuItem->setComponentID (menuComponentId);
    // The main menu opens on mouse-down rather than on release.
    menuItem->setTriggeredOnMouseDown (true);

    for (auto* item : std::initializer_list<juce::Component*> { previousItem.get(), nameItem.get(), nextItem.get(),
                                                                saveItem.get(), menuItem.get() })
        addAndMakeVisible (item);

    addAndMakeVisible (*logo);

    // Without preset functions, every item but the menu is disabled. The arrows then draw nothing,
    // since their paint checks isEnabled.
    if (! presets.hasPresetFunctions())
        for (auto* item : std::initializer_list<juce::Component*> { previousItem.get(), nameItem.get(), nextItem.get(),
                                                                    saveItem.get() })
            item->setEnabled (false);

    // The name item's text follows the current preset name through this callback.
    presets.followName ([this] (const juce::String& name)
                        { nameItem->setName (name); });
}

XmlTopBar::~XmlTopBar() = default;

void XmlTopBar::configure()
{
}

void XmlTopBar::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, h - (float) shadeHeight,
                                             shadeBottomColour, 0.0f, h, false));
    g.fillRect (juce::Rectangle<float> (0.0f, h - (float) shadeHeight, w, (float) shadeHeight));
}

void XmlTopBar::resized()
{
    auto area = getLocalBounds();
    const auto h = area.getHeight();

    // One-unit gaps separate the items. The menu and save items are square, as wide as the bar is
    // tall.
    area.removeFromLeft (1);
    menuItem->setBounds (area.removeFromLeft (h));
    area.removeFromLeft (1);

    // The name area is the named width minus two bar heights: 221 in a 30-unit bar. The arrows
    // take its first and last 30 units, while the name item keeps the whole span.
    auto nameArea = area.removeFromLeft (namedItemsWidth - 2 * h);
    nameItem->setBounds (nameArea);
    previousItem->setBounds (nameArea.removeFromLeft (h));
    nextItem->setBounds (nameArea.removeFromRight (h));
    // While the arrows show over the name's ends, its letters keep clear of their glyphs.
    const auto whole = nameItem->getLocalBounds();
    // The glyph boxes are moved into the name item's coordinates. For a 30-unit arrow at the
    // name's left edge, the 16-unit glyph box spans x from 7 to 23.
    const auto previousGlyph = previousItem->getGlyphBox() + previousItem->getPosition() - nameItem->getPosition();
    const auto nextGlyph = nextItem->getGlyphBox() + nextItem->getPosition() - nameItem->getPosition();
    // Each side is capped at the centre, so the clear area shrinks to zero width instead of
    // inverting when the item is narrower than both glyphs.
    const auto clearOfArrows = whole.withLeft (juce::jmin (previousGlyph.getRight(), whole.getCentreX()))
                                   .withRight (juce::jmax (nextGlyph.getX(), whole.getCentreX()));
    nameItem->setTextAreas (whole.reduced (TbItem::textMargin), clearOfArrows.reduced (TbItem::textMargin));
    // The arrows were added before the name and would otherwise sit beneath it, both when painting
    // and for the pointer.
    previousItem->toFront (false);
    nextItem->toFront (false);

    area.removeFromLeft (1);
    saveItem->setBounds (area.removeFromLeft (h));
    area.removeFromLeft (1);
    logo->setBounds (area);
}

void XmlTopBar::parentSizeChanged()
{
    // Keeps the bar as wide as its parent while leaving its own height unchanged.
    setSize (getParentWidth(), getHeight());
}

void XmlTopBar::showPresetMenu()
{
    presets.showPresetMenu (*nameItem);
}

bool XmlTopBar::isPointerOverNameArea() const
{
    for (auto* item : std::initializer_list<const juce::Component*> { nameItem.get(), nextItem.get(), previousItem.get() })
        if (pointerCheck != nullptr ? pointerCheck (*item) : item->isMouseOver (true))
            return true;

    return false;
}

void XmlTopBar::setPointerCheck (PointerCheck check)
{
    pointerCheck = std::move (check);
}

void XmlTopBar::repaintNameArea()
{
    nameItem->repaint();
    nextItem->repaint();
    previousItem->repaint();
}

qvf::XmlComponentInterface* createPanoWranglerTopBar (qvf::ObjConfig& context)
{
    return new XmlTopBar (context);
}
