#pragma once

#include "panowrangler/ui/panels/ProductLogo.h"
#include "panowrangler/ui/panels/topbar/TbItem.h"
#include "panowrangler/ui/theme/SharedFonts.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/widgets/topbar/TopBarPresets.h"

#include <functional>
#include <memory>

class TbName;
class TbNextPrev;

/** The widget "PanoWranglerTopBar": the strip across the top of the product editor. From left
    to right the main-menu icon, the current preset's name in capitals (a click opens the preset
    menu) with previous and next arrows over its ends that show while the pointer is over it, the
    save icon (asks the preset-save dialog) and the product logo, which takes what is left.

    Works on the instance's "plugin_presets" target; without one it is built without its preset
    functions (arrows, name and save disabled, no name) and logs one ERROR.

    Built by the widget builder, which owns it. Message thread only. */
class XmlTopBar : public juce::Component,
                  public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "PanoWranglerTopBar";
    static const juce::Colour fillColour;
    static const juce::Colour shadeBottomColour;
    static constexpr int shadeHeight = 3;
    static constexpr int menuGlyph = 0xf0c9;
    static constexpr int saveGlyph = 0xf0c7;
    /** The width the menu, name area and save item share with their gaps, before the logo. */
    static constexpr int namedItemsWidth = 281;

    static constexpr const char* nameComponentId = "top_bar_name";
    static constexpr const char* menuComponentId = "top_bar_menu";

    explicit XmlTopBar (qvf::ObjConfig& context);
    ~XmlTopBar() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;

    /** Opens the preset menu at the name item. */
    void showPresetMenu();

    /** True while the pointer is over the name item or either arrow. */
    bool isPointerOverNameArea() const;

    /** Tells whether the pointer is over a component or one of its children. */
    using PointerCheck = std::function<bool (const juce::Component&)>;

    /** Replaces how the bar tells where the pointer is; an empty check restores the real pointer
        (juce::Component::isMouseOver). Tests hand in a pointer of their own, moved by synthetic
        mouse events, so that the display's pointer stays where it is. */
    void setPointerCheck (PointerCheck check);

    /** Repaints the name item and both arrows. */
    void repaintNameArea();

    qvf::TopBarPresets& getPresets() noexcept { return presets; }

    TbItem* getMenuItem() const noexcept { return menuItem.get(); }
    TbName* getNameItem() const noexcept { return nameItem.get(); }
    TbNextPrev* getPreviousItem() const noexcept { return previousItem.get(); }
    TbNextPrev* getNextItem() const noexcept { return nextItem.get(); }
    TbItem* getSaveItem() const noexcept { return saveItem.get(); }
    ProductLogo* getLogo() const noexcept { return logo.get(); }

private:
    // Declared before the children, which go first: they act on the presets.
    juce::SharedResourcePointer<SharedFonts> fonts; // holds the product's faces for the bar's life
    qvf::TopBarPresets presets;
    std::unique_ptr<ProductLogo> logo;
    std::unique_ptr<TbNextPrev> previousItem;
    std::unique_ptr<TbName> nameItem;
    std::unique_ptr<TbNextPrev> nextItem;
    std::unique_ptr<TbItem> saveItem;
    std::unique_ptr<TbItem> menuItem;
    PointerCheck pointerCheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlTopBar)
};

/** The factory of "PanoWranglerTopBar". */
qvf::XmlComponentInterface* createPanoWranglerTopBar (qvf::ObjConfig& context);
