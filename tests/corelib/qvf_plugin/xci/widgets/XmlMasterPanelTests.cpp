// Master panels: the tab row, "current_tab" from and to the store, tab and close clicks, and
// pages, tabs and master panel destroyed in any order.

// The shared fixtures first: they name the framework through "qvf::".
#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "corelib/qvf_plugin/xci/builder/BuilderFixture.h"

#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/xci/widgets/XmlMasterPanel.h"
#include "qvf_plugin/xci/widgets/XmlPanel.h"

#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using ::qvf::qvf::PanelTab;
using ::qvf::qvf::XmlMasterPanel;
using ::qvf::qvf::XmlPanel;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlMasterPanelTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
// The store property behind the master's "current_tab".
constexpr const char* tabBinding = "/current/panels[tab]";
constexpr const char* enabledBinding = "/current/panels[enabled]";

/** master (0, 0, 200, 200), "current_tab" bound, with three pages "A", "BB", "CCC"; page "BB" has
    an on/off button bound to panel_enabled, page "CCC" a close button. */
void writeTabs (Store& store)
{
    UiDefinition master (store.getDefinitionTree(), "master", XmlMasterPanel::typeName, 0, 0, 200, 200);
    // current_tab defaults to 0, so page "A" is shown after the build.
    PluginParameterDatabase::defineBinding (master, XmlMasterPanel::currentTabAttribute, tabBinding, 0);

    UiDefinition (master.getChildren(), "A", XmlPanel::typeName, 0, 20, 200, 180);
    UiDefinition second (master.getChildren(), "BB", XmlPanel::typeName, 0, 20, 200, 180);
    second.getGui().setProperty (XmlPanel::showOnOffButtonAttribute, true, nullptr);
    // Only page "BB" has the on/off button and its binding, which starts false.
    PluginParameterDatabase::defineBinding (second, XmlPanel::panelEnabledAttribute, enabledBinding, false);
    UiDefinition third (master.getChildren(), "CCC", XmlPanel::typeName, 0, 20, 200, 180);
    third.getGui().setProperty (XmlPanel::showCloseButtonAttribute, true, nullptr);
}

struct MasterPanelTest : public BuilderFixture
{
    MasterPanelTest() { build (writeTabs); }

    // Searches the builder's widgets by their config path; pages are "master/<name>". Returns null
    // when nothing matches, which the accessors below dereference without checking.
    XmlComponentInterface* made (const juce::String& path) const
    {
        for (auto* widget : builder->getComponents())
            if (widget->getConfig().path == path)
                return widget;

        return nullptr;
    }

    XmlMasterPanel& master() const { return *dynamic_cast<XmlMasterPanel*> (made ("master")); }
    XmlPanel& page (const char* name) const { return *dynamic_cast<XmlPanel*> (made (juce::String ("master/") + name)); }

    // A Value tied through the binding, so assigning to it writes the store and reading it shows
    // the store.
    juce::Value bound (const char* attribute, const juce::String& path)
    {
        juce::Value value;
        made (path)->getDefinition().getBoundValue (attribute, value);
        return value;
    }

    // Checks that each tab's selected flag agrees with its page's visibility, and returns the
    // visibility of each page in row order.
    std::vector<bool> shown() const
    {
        std::vector<bool> result;

        for (auto [tab, panel] : master().getEntries())
        {
            EXPECT_EQ (tab->selected, panel->isVisible());
            result.push_back (panel->isVisible());
        }

        return result;
    }
};

/** A master panel and three pages made directly, for teardown in a chosen order. */
struct LoosePages
{
    // Made through the factories instead of the builder, so each test chooses what is destroyed
    // first. Adding a page as a child of the master makes it an entry of the master.
    LoosePages()
    {
        masterWidget.reset (findXmlComponentFactory (XmlMasterPanel::typeName) (masterConfig));
        master = dynamic_cast<XmlMasterPanel*> (masterWidget.get());

        for (const char* name : { "one", "two", "three" })
        {
            auto config = context.makeElementConfig (name, XmlPanel::typeName);
            pages.emplace_back (findXmlComponentFactory (XmlPanel::typeName) (config));
            pages.back()->configure();
            master->addAndMakeVisible (*pages.back()->getComponent());
        }
    }

    WidgetContext context;
    ObjConfig masterConfig = context.makeElementConfig ("master", XmlMasterPanel::typeName);
    // Members go in reverse order, so at scope end the pages are destroyed before masterWidget,
    // and context goes last.
    std::unique_ptr<XmlComponentInterface> masterWidget;
    XmlMasterPanel* master = nullptr;
    std::vector<std::unique_ptr<XmlComponentInterface>> pages;
};
} // namespace

TEST_F (MasterPanelTest, collectsTheTabsIntoARowThreePixelsApartWithTheirCorners)
{
    const auto& entries = master().getEntries();
    ASSERT_EQ (entries.size(), 3u);

    // Each tab starts at the previous tab's x plus its width plus tabGap.
    int x = 0;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* tab = entries[i].first;
        EXPECT_EQ (tab->getParentComponent(), &master());
        EXPECT_TRUE (tab->isVisible());
        EXPECT_EQ (tab->getX(), x) << i;
        // Only the first tab curves its top left, every later tab curves its bottom left, and all
        // of them curve the bottom right.
        EXPECT_EQ (tab->curveTopLeft, i == 0);
        EXPECT_FALSE (tab->curveTopRight);
        EXPECT_EQ (tab->curveBottomLeft, i != 0);
        EXPECT_TRUE (tab->curveBottomRight);
        EXPECT_EQ (entries[i].second->getMaster(), &master());
        x += tab->getWidth() + XmlMasterPanel::tabGap;
    }

    EXPECT_EQ (shown(), (std::vector<bool> { true, false, false }));

    // A wider name re-arranges the row.
    auto& first = *entries[0].first;
    const int secondX = entries[1].first->getX();
    // Widening the first tab moves the second to the first tab's width plus tabGap.
    first.layoutHeader ("A much longer name");
    EXPECT_EQ (master().getEntries()[1].first->getX(), first.getWidth() + XmlMasterPanel::tabGap);
    EXPECT_GT (master().getEntries()[1].first->getX(), secondX);
}

TEST_F (MasterPanelTest, storedCurrentTabSelectsAPageAndOutOfRangeIsIgnored)
{
    auto current = bound (XmlMasterPanel::currentTabAttribute, "master");

    current = 1;
    EXPECT_EQ (shown(), (std::vector<bool> { false, true, false }));

    // With three pages only 0..2 are valid: 5, 3 and -1 leave "BB" shown.
    for (int outside : { 5, 3, -1 })
    {
        current = outside;
        EXPECT_EQ (shown(), (std::vector<bool> { false, true, false })) << outside;
    }

    // A page's own setVisible (the builder's "visible" step, messages, close) defers to the gui value.
    UiDefinition (master().getConfig().element).getGui().setProperty (XmlMasterPanel::currentTabAttribute, 2, nullptr);
    page ("A").setVisible (true);
    EXPECT_EQ (shown(), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (current.getValue(), juce::var (2));
}

TEST_F (MasterPanelTest, tabClicksSelectPagesAndTheSelectedTabWorksItsOnOffButton)
{
    auto current = bound (XmlMasterPanel::currentTabAttribute, "master");
    auto enabled = bound (XmlPanel::panelEnabledAttribute, "master/BB");
    auto& second = page ("BB").getTab();

    // The first click only selects "BB". A click on an already selected tab toggles its on/off
    // button, which writes true to panel_enabled.
    clickAndWait (second);
    EXPECT_EQ (shown(), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (current.getValue(), juce::var (1));
    EXPECT_FALSE (second.onOffButton->getToggleState()); // an unselected tab only selects its page
    EXPECT_EQ (enabled.getValue(), juce::var (false));

    clickAndWait (second);
    EXPECT_TRUE (second.onOffButton->getToggleState());
    EXPECT_EQ (enabled.getValue(), juce::var (true));

    // The close button of a page re-selects the page named by the gui's "current_tab".
    clickAndWait (page ("CCC").getTab());
    EXPECT_EQ (shown(), (std::vector<bool> { false, false, true }));
    // Closing "CCC" shows the page named by the gui's current_tab. Here that is "A", although the
    // store held 2 after the tab click.
    clickAndWait (*page ("CCC").getTab().closeButton);
    EXPECT_EQ (shown(), (std::vector<bool> { true, false, false }));
}

TEST_F (MasterPanelTest, aRebuiltPageRejoinsTheRow)
{
    // Renaming "BB" in the gui rebuilds the page; it keeps its index in the row and its tab takes
    // the new text.
    UiDefinition (page ("BB").getConfig().element).getGui().setProperty ("name", "Renamed", nullptr);

    const auto& entries = master().getEntries();
    ASSERT_EQ (entries.size(), 3u);
    const auto index = master().indexOf (&page ("BB"));
    ASSERT_GE (index, 0);
    EXPECT_EQ (entries[(size_t) index].first->getButtonText(), "Renamed");
    EXPECT_EQ (entries[(size_t) index].first->getParentComponent(), &master());
    // Three pages plus their three tabs.
    EXPECT_EQ (master().getNumChildComponents(), 6);

    builder.reset(); // the editor's teardown
}

TEST (MasterPanelTeardown, pagesTabsAndMasterPanelMayGoInAnyOrder)
{
    {
        LoosePages loose;
        ASSERT_EQ (loose.master->getEntries().size(), 3u);
        // With the master gone first, each page loses its master and takes its tab back as its own
        // child.
        loose.masterWidget.reset();

        for (auto& page : loose.pages)
        {
            auto* panel = dynamic_cast<XmlPanel*> (page.get());
            EXPECT_EQ (panel->getMaster(), nullptr);
            EXPECT_EQ (panel->getTab().getParentComponent(), panel); // a standalone panel again
        }
    }
    {
        LoosePages loose;
        // Destroying the middle page takes its entry and both of its children out: 4 children
        // remain, and the last tab moves to the first tab's width plus 3.
        loose.pages.erase (loose.pages.begin() + 1);
        ASSERT_EQ (loose.master->getEntries().size(), 2u);
        EXPECT_EQ (loose.master->getNumChildComponents(), 4);
        EXPECT_EQ (loose.master->getEntries()[1].first->getX(), loose.master->getEntries()[0].first->getWidth() + 3);
        loose.pages.clear();
        EXPECT_TRUE (loose.master->getEntries().empty());
        EXPECT_EQ (loose.master->getNumChildComponents(), 0);
    }
    {
        LoosePages loose;
        auto* leaving = loose.pages.front()->getComponent();
        // Removing a page from the master detaches it at once. It then outlives the master, and
        // both are destroyed after it has left.
        loose.master->removeChildComponent (leaving);
        ASSERT_EQ (loose.master->getEntries().size(), 2u);
        EXPECT_EQ (dynamic_cast<XmlPanel*> (leaving)->getMaster(), nullptr);
        loose.pages.erase (loose.pages.begin());
        loose.masterWidget.reset();
    }
}
} // namespace XmlMasterPanelTests
