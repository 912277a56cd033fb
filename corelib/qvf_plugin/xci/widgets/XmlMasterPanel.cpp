/*
 * Adopts every child XmlPanel as a page: the page's tab is moved out of the page into this
 * component, the pair is recorded in entries, and the page gets a back pointer in master.
 * childrenChanged rebuilds the whole list, arrangeTabs lays out the row and setCurrentTab shows
 * one page. The busy flag stops the reparenting done here from re-entering childrenChanged. Pages
 * call back through forgetPanel, and releaseEntries hands every tab back, so neither side keeps a
 * pointer to the other once one leaves.
 */
#include "qvf_plugin/xci/widgets/XmlMasterPanel.h"

#include "qvf_plugin/xci/widgets/XmlPanel.h"

namespace qvf::qvf
{
XmlMasterPanel::XmlMasterPanel (ObjConfig& context)
    : XmlComponentInterface (context)
{
}

XmlMasterPanel::~XmlMasterPanel()
{
    // Handing a tab back to its page removes it from this component, which would otherwise run
    // childrenChanged again during destruction.
    busy = true;
    releaseEntries();
}

void XmlMasterPanel::releaseEntries()
{
    // Every page gets its own header back, so a page that leaves (or outlives this master
    // panel) is a standalone panel again and no pointer to it is kept.
    for (const auto& entry : entries)
        releaseEntry (entry);

    entries.clear();
}

void XmlMasterPanel::releaseEntry (const Entry& entry)
{
    auto [tab, panel] = entry;
    tab->removeComponentListener (this);
    panel->master = nullptr;
    tab->selected = true;
    panel->addChildComponent (*tab);
    tab->setTopLeftPosition (0, 1);
    tab->setVisible (! panel->isContainerOnly());
}

void XmlMasterPanel::forgetPanel (XmlPanel& panel, bool returnTab)
{
    const juce::ScopedValueSetter<bool> guard (busy, true);

    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->second == &panel)
        {
            // A page that lives on gets its tab back; a page being destroyed owns its tab, so the
            // tab only leaves this component.
            if (returnTab)
            {
                releaseEntry (*it);
            }
            else
            {
                it->first->removeComponentListener (this);
                removeChildComponent (it->first);
            }

            entries.erase (it);
            break;
        }
    }

    panel.master = nullptr;
    arrangeTabs();
}

void XmlMasterPanel::childrenChanged()
{
    if (busy)
        return;

    const juce::ScopedValueSetter<bool> guard (busy, true);
    // Each rebuild starts from scratch: tabs return to their pages, then every current XmlPanel
    // child is adopted again in child order.
    releaseEntries();

    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        auto* panel = dynamic_cast<XmlPanel*> (getChildComponent (i));

        if (panel == nullptr)
            continue;

        auto& tab = panel->getTab();
        panel->removeChildComponent (&tab);
        panel->master = this;
        entries.emplace_back (&tab, panel);
        tab.addComponentListener (this);
        tab.setVisible (true);
        addAndMakeVisible (tab);
        // Tabs come to the front so that the pages never cover the tab row.
        tab.toFront (false);
    }

    arrangeTabs();
    // After a rebuild the first page is always the one shown.
    setCurrentTab (0);
}

void XmlMasterPanel::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        arrangeTabs();
}

void XmlMasterPanel::arrangeTabs()
{
    int x = 0;

    for (auto [tab, panel] : entries)
    {
        if (tab->getX() != x)
            tab->setTopLeftPosition (x, tab->getY());

        // Only the first tab rounds its top left; the rest round their bottom left. Tabs 40 and 30
        // wide sit at x 0 and x 43.
        tab->curveTopLeft = (x == 0);
        tab->curveTopRight = false;
        tab->curveBottomLeft = (x != 0);
        tab->curveBottomRight = true;
        tab->repaint();
        x += tab->getWidth() + tabGap;
    }

    // The binding is made at the first arrangement and kept from then on.
    if (! currentTabBinding.isBound())
        currentTabBinding = definition.bindAttribute (currentTabAttribute, [this] (const juce::var& value)
                                                      { setCurrentTab ((int) value); });
}

int XmlMasterPanel::indexOf (const XmlPanel* panel) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].second == panel)
            return (int) i;

    return -1;
}

void XmlMasterPanel::setCurrentTab (int index)
{
    if (index < 0 || index >= (int) entries.size())
        return;

    juce::Value bound;

    // Writing only a differing index leaves the store untouched when the change came from the
    // store itself through currentTabBinding.
    if (definition.getBoundValue (currentTabAttribute, bound) && (int) bound.getValue() != index)
        bound = index;

    const auto* chosen = entries[(size_t) index].second;

    for (auto [tab, panel] : entries)
    {
        const bool shown = panel == chosen;
        // The base setVisible is called directly, because XmlPanel::setVisible on a page would
        // call back into setCurrentTab.
        panel->juce::Component::setVisible (shown);
        tab->selected = shown;
        tab->repaint();
    }
}
} // namespace qvf::qvf
