/*
 * Builds the seven items, wires their clicks to TopBarPresets and lays them out from a width table
 * indexed by each item's slot. The name slot's entry is recomputed on every resize so that the row
 * fills the bar. Without preset functions the arrows, LOAD and SAVE stay disabled.
 */
#include "qvf_plugin/xci/widgets/topbar/XmlTopBar.h"

#include "qvf_plugin/xci/widgets/topbar/TbLogo.h"
#include "qvf_plugin/xci/widgets/topbar/TbName.h"
#include "qvf_plugin/xci/widgets/topbar/TbNextPrev.h"

namespace qvf::qvf
{
namespace
{
constexpr int previousSlot = 2, nextSlot = 3, menuSlot = 4, loadSlot = 5, saveSlot = 6;
} // namespace

XmlTopBar::XmlTopBar (ObjConfig& context)
    : XmlComponentInterface (context),
      itemColours { juce::Colours::grey.withBrightness (0.6f), juce::Colours::grey.withBrightness (0.8f) },
      presets (config)
{
    JUCE_ASSERT_MESSAGE_THREAD

    items.add (new TbLogo (itemColours));
    nameItem = static_cast<TbName*> (items.add (new TbName (itemColours)));
    items.add (new TbNextPrev (itemColours, true, previousSlot, [this] (const juce::ModifierKeys&)
                               { presets.loadPrevious(); }));
    items.add (new TbNextPrev (itemColours, false, nextSlot, [this] (const juce::ModifierKeys&)
                               { presets.loadNext(); }));
    loadItem = items.add (new TbItem (itemColours, loadSlot, "LOAD", [this] (const juce::ModifierKeys&)
                                      { presets.showPresetMenu (*loadItem); }));
    items.add (new TbItem (itemColours, saveSlot, "SAVE", [this] (const juce::ModifierKeys&)
                           { presets.requestSave(); }));
    // MENU is created last, so it is laid out last although its slot is 4: the width follows the
    // slot, the position follows creation order.
    menuItem = items.add (new TbItem (itemColours, menuSlot, "MENU", [this] (const juce::ModifierKeys& modifiers)
                                      { presets.showMainMenu (*menuItem, modifiers); }));

    nameItem->setComponentID (nameComponentId);
    loadItem->setComponentID (loadComponentId);
    menuItem->setComponentID (menuComponentId);
    // Both menu items fire on mouse down, so their menus open on press rather than on release.
    loadItem->setTriggeredOnMouseDown (true);
    loadItem->setEmphasised (true);
    // setEmphasised does not repaint by itself.
    loadItem->repaint();
    menuItem->setTriggeredOnMouseDown (true);

    for (auto* item : items)
        addAndMakeVisible (item);

    if (! presets.hasPresetFunctions())
        for (auto index : { previousItem, nextItem, loadItemIndex, saveItem })
            items[index]->setEnabled (false);

    presets.followName ([this] (const juce::String& name)
                        { nameItem->setName (name); });
}

XmlTopBar::~XmlTopBar()
{
    // Last item first; the presets (menu, then name watcher) go after them as members.
    items.clear (true);
}

void XmlTopBar::configure()
{
}

void XmlTopBar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, getWidth(), getHeight() - 2);
}

void XmlTopBar::resized()
{
    int sum = 0;

    for (auto width : widths)
        sum = (int) (sum + width);

    // The name takes what the fixed slots leave. At 800 pixels the others sum to 345, so the name
    // gets 456 and the row sums to 801; with every item one pixel narrower than its slot, the last
    // item ends exactly at the right edge.
    widths[TbName::slotIndex] = getWidth() + 1 - (int) (sum - widths[TbName::slotIndex]);
    const auto itemHeight = getHeight() - 1;

    int x = 0;

    for (auto* item : items)
    {
        const auto slotWidth = widths[(size_t) item->getSlot()];
        item->setBounds (x, 0, (int) (slotWidth - 1), itemHeight);
        x = (int) (x + slotWidth);
    }
}

void XmlTopBar::parentSizeChanged()
{
    // Keeps the bar as wide as its parent, whatever width it was given, while keeping its position
    // and height.
    setBounds (getX(), getY(), getParentWidth(), getHeight());
}
} // namespace qvf::qvf
