#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include <utility>
#include <vector>

namespace qvf::qvf
{
class PanelTab;
class XmlPanel;

/** The widget "master_panel": turns its child panels into tabbed pages. It takes each child
    panel's header tab into a row along its own top, shows one page at a time and keeps the
    index of the shown page in "current_tab". Draws nothing itself.

    Pages, tabs and the master panel may be destroyed in any order: the master panel lets go of
    its pages when it goes, and a page leaves its master panel when it goes.

    Built and owned by the widget builder. Message thread only. */
class XmlMasterPanel : public XmlComponentInterface,
                       public juce::ComponentListener,
                       public juce::Component
{
public:
    static constexpr const char* typeName = "master_panel";
    static constexpr const char* currentTabAttribute = "current_tab";
    static constexpr int tabGap = 3;

    explicit XmlMasterPanel (ObjConfig& context);
    ~XmlMasterPanel() override;

    juce::Component* getComponent() override { return this; }
    void configure() override {}

    void childrenChanged() override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    /** Places the tabs side by side from x 0, 3 pixels apart. */
    void arrangeTabs();

    /** Shows the page at the index and hides the others; writes the index into the store value
        bound to "current_tab". An index outside the pages changes nothing. */
    void setCurrentTab (int index);

    using Entry = std::pair<PanelTab*, XmlPanel*>;
    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** The page's index in the tab row, or -1. */
    int indexOf (const XmlPanel* panel) const;

private:
    friend class XmlPanel;

    /** A page that leaves or is being destroyed: its pair and its tab leave at once; a page that
        lives on gets its tab back. */
    void forgetPanel (XmlPanel& panel, bool returnTab);
    void releaseEntry (const Entry& entry);
    void releaseEntries();

    bool busy = false;
    std::vector<Entry> entries;
    AttributeBinding currentTabBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlMasterPanel)
};
} // namespace qvf::qvf
