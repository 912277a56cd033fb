// The settings the built-in definition writes on its elements' "gui" nodes, checked against what
// the widget the editor builds for each element reads: a setting no widget reads would be a name
// spelt differently in two places, or a setting put on the wrong element.
#include "panowrangler/plugin/ProductEditorFixture.h"

#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"
#include "panowrangler/ui/displays/XciPanoWranglerGoniometer.h"
#include "panowrangler/ui/displays/XciPhaseMeter.h"
#include "panowrangler/ui/displays/XmlMeterFlexMultiChannel.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/WalkDefinitionTree.h"
#include "qvf_plugin/xci/widgets/XmlPanel.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"
#include "qvf_plugin/xci/windows/XciAboutWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
namespace ids = qvf::DefinitionIds;
using qvf::qvf::XmlPanel;

using TypeAndSetting = std::pair<juce::String, juce::String>;

/** What every widget's common attributes read besides the declared "visible", "enabled" and
    "name": its place and its component ID. */
const std::set<juce::String> placementSettings { ids::x.toString(), ids::y.toString(), ids::w.toString(), ids::h.toString(),
                                                 ids::bounds.toString(), ids::componentId.toString() };

/** The settings each widget type reads without declaring them (a declared one documents itself). */
const std::map<juce::String, std::set<juce::String>> undeclaredReads {
    { XmlPanel::typeName,
      { XmlPanel::containerOnlyAttribute, XmlPanel::visibleMessageAttribute, XmlPanel::hasShadowAttribute,
        XmlPanel::showCloseButtonAttribute, XmlPanel::showOnOffButtonAttribute, XmlPanel::lampAtFrontAttribute,
        XmlPanel::topLineOnlyAttribute, XmlPanel::floatingAttribute, XmlPanel::textureDottedAttribute } },
    { "PanoWranglerKnob",
      { XciKnobPanoWrangler::leftLabelAttribute, XciKnobPanoWrangler::rightLabelAttribute,
        XciKnobPanoWrangler::midPointLabelAttribute, XciKnobPanoWrangler::colourAttribute,
        XciKnobPanoWrangler::labelAttribute, XciKnobPanoWrangler::midpointAttribute,
        XciKnobPanoWrangler::midpointHackForWidthAttribute, XciKnobPanoWrangler::midpointHackForLevelAttribute,
        XciKnobPanoWrangler::dbAttribute } },
    { "PanoWranglerGoniometer", { XciPanoWranglerGoniometer::sourceAttribute, XciPanoWranglerGoniometer::bordersAttribute } },
    { "PanoWranglerMeter", { XmlMeterFlexMultiChannel::streamAttribute, XmlMeterFlexMultiChannel::borderAttribute } },
    { "phasemeter", { XciPhaseMeter::sourceAttribute } },
    { qvf::qvf::XciAboutWindow::typeName, { qvf::qvf::XciAboutWindow::textAttribute } },
};

/** Settings the built-in definition writes where its widget does not read them, so that they
    change nothing: the framework panel's "container_only" on the product panel, and the framework
    slider's "popup_textbox" on the product knobs. */
const std::set<TypeAndSetting> writtenWithoutEffect {
    { "pwpanel", XmlPanel::containerOnlyAttribute },
    { "PanoWranglerKnob", qvf::qvf::XmlSliderQV::popupTextBoxAttribute },
};

bool isRead (qvf::XmlComponentInterface& widget, const juce::String& type, const juce::String& setting)
{
    if (widget.getDefinition().getDeclarations().count (setting) > 0 || placementSettings.count (setting) > 0)
        return true;

    const auto reads = undeclaredReads.find (type);
    return reads != undeclaredReads.end() && reads->second.count (setting) > 0;
}

using BuiltInDefinition = qvf::test::ProductEditorFixture;

TEST_F (BuiltInDefinition, everyGuiSettingItWritesIsReadByTheWidgetBuiltForItsElement)
{
    int numElements = 0;
    qvf::walkDefinitionTree (
        processor->store.getDefinitionTree(),
        [&] (const juce::String&, juce::ValueTree&)
        { ++numElements; },
        [] (const juce::String&, juce::ValueTree&) {});

    auto& openEditor = open();
    const auto& widgets = openEditor.getUiBuilder().getComponents();
    ASSERT_EQ (widgets.size(), numElements) << "every element of the built-in definition gets its widget";

    std::set<TypeAndSetting> writtenUnread;

    for (auto* widget : widgets)
    {
        const auto element = widget->getConfig().element;
        const auto type = element[ids::type].toString();
        const auto gui = element.getChildWithName (ids::gui);

        for (int i = 0; i < gui.getNumProperties(); ++i)
        {
            const auto setting = gui.getPropertyName (i).toString();

            if (isRead (*widget, type, setting))
                continue;

            EXPECT_EQ (writtenWithoutEffect.count ({ type, setting }), 1u)
                << widget->getConfig().path << " (" << type << ") has \"" << setting << "\", which its widget does not read";
            writtenUnread.insert ({ type, setting });
        }
    }

    // Each setting tabled as without effect is written, and not read, where the table says.
    EXPECT_EQ (writtenUnread, writtenWithoutEffect);
}
} // namespace
