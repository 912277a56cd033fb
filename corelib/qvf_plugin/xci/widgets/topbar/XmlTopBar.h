#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/widgets/topbar/TbItem.h"
#include "qvf_plugin/xci/widgets/topbar/TopBarPresets.h"

#include <vector>

namespace qvf::qvf
{
class TbName;

/** The widget "top_bar": the framework's strip across the top of an editor. From left to right
    a logo, the current preset's name (flashing on every change), previous and next arrows, and
    the items LOAD (the preset drop-down), SAVE (asks the preset saver) and MENU (the main menu).
    It always spans its parent's width; the name field takes what the fixed items leave.

    Works on the instance's "plugin_presets" target; without one it is built without its preset
    functions (arrows, LOAD and SAVE disabled, no name) and logs one ERROR.

    Built by the widget builder, which owns it. Message thread only. */
class XmlTopBar : public juce::Component,
                  public XmlComponentInterface
{
public:
    static constexpr const char* typeName = "top_bar";

    /** Items in creation (and left-to-right) order. */
    enum ItemIndex
    {
        logoItem,
        nameItemIndex,
        previousItem,
        nextItem,
        loadItemIndex,
        saveItem,
        menuItemIndex,
        numItems
    };

    static constexpr const char* nameComponentId = "top_bar_name";
    static constexpr const char* loadComponentId = "top_bar_load";
    static constexpr const char* menuComponentId = "top_bar_menu";

    explicit XmlTopBar (ObjConfig& context);
    ~XmlTopBar() override;

    static XmlComponentInterface* create (ObjConfig& context) { return new XmlTopBar (context); }

    juce::Component* getComponent() override { return this; }
    void configure() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;

    /** The width of a slot, as the last layout left it. */
    double getSlotWidth (int slot) const { return widths[(size_t) slot]; }

    TbItem* getItem (int index) const noexcept { return items[index]; }
    TbName* getNameItem() const noexcept { return nameItem; }
    TbItem* getLoadItem() const noexcept { return loadItem; }
    TbItem* getMenuItem() const noexcept { return menuItem; }

    TopBarPresets& getPresets() noexcept { return presets; }

private:
    std::vector<double> widths { 155.0, 0.0, 25.0, 25.0, 40.0, 50.0, 50.0 };
    const TbColours itemColours;
    TopBarPresets presets;
    TbItem* loadItem = nullptr;
    TbName* nameItem = nullptr;
    TbItem* menuItem = nullptr;
    juce::OwnedArray<TbItem> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlTopBar)
};
} // namespace qvf::qvf
