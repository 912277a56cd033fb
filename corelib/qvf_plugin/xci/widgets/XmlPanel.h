#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/widgets/PanelTab.h"

#include <optional>

namespace qvf::qvf
{
class XmlMasterPanel;

/** The widget "panel": groups its child widgets in a shaded, rounded frame with a header tab at
    its top left (name, optional close button, lamp and on/off button bound to "panel_enabled").
    It can instead draw only a rule along its top ("top_line_only"), or nothing at all but its
    children ("container_only"), carry a dotted texture, a drop shadow and one of two fixed
    decorations. Inside a master panel it becomes a tabbed page and its tab moves into the
    master panel's tab row.

    Built and owned by the widget builder. Message thread only. */
class XmlPanel : public juce::Component,
                 public XmlComponentInterface
{
public:
    static constexpr const char* typeName = "panel";
    static constexpr const char* containerOnlyAttribute = "container_only";
    static constexpr const char* visibleMessageAttribute = "visible_message";
    static constexpr const char* hasShadowAttribute = "has_shadow";
    static constexpr const char* showCloseButtonAttribute = "show_close_button";
    static constexpr const char* showOnOffButtonAttribute = "show_on_off_button";
    static constexpr const char* lampAtFrontAttribute = "lamp_at_front";
    static constexpr const char* topLineOnlyAttribute = "top_line_only";
    static constexpr const char* floatingAttribute = "floating";
    static constexpr const char* textureDottedAttribute = "texture_dotted";
    static constexpr const char* bodyRenderAttribute = "lowboombodyrender";
    static constexpr const char* editRenderAttribute = "lowboomeditrender";
    static constexpr const char* panelEnabledAttribute = "panel_enabled";

    enum RenderStyle
    {
        noDecoration = 0,
        bodyDecoration = 1,
        editDecoration = 2
    };

    explicit XmlPanel (ObjConfig& context);
    /** Leaves its master panel first, so that the master panel never holds a page or a tab
        that is gone. */
    ~XmlPanel() override;

    void setVisible (bool shouldBeVisible) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** A page taken out of its master panel leaves the tab row at once. */
    void parentHierarchyChanged() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;

    /** The alpha of the dotted texture's row at the given index (rows are 3 pixels apart). */
    static juce::uint8 textureRowAlpha (int rowIndex);

    PanelTab& getTab() noexcept { return tab; }
    XmlMasterPanel* getMaster() const noexcept { return master; }
    bool isContainerOnly() const noexcept { return containerOnly; }
    bool isTopLineOnly() const noexcept { return topLineOnly; }
    bool isFloating() const noexcept { return floating; }
    int getRenderStyle() const noexcept { return renderStyle; }
    const juce::Image& getTexture() const noexcept { return texture; }

private:
    friend class XmlMasterPanel;

    void selectInMaster();
    void subscribeVisibleMessage (const juce::String& name);
    void paintBodyDecoration (juce::Graphics& g);
    void paintEditDecoration (juce::Graphics& g);

    std::optional<AutoMessageHandler<MessageRouterProxy>> messageHandler;
    juce::String visibleMessage;
    XmlMasterPanel* master = nullptr;
    PanelTab tab;
    juce::Image texture;
    bool textureDotted = false;
    juce::DropShadower shadower;
    bool floating = false;
    bool topLineOnly = false;
    bool containerOnly = false;
    int renderStyle = noDecoration;
    AttributeBinding panelEnabledBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlPanel)
};
} // namespace qvf::qvf
