/*
 * Assembles the framework's widget type table, which the XML component registry uses to build the
 * widgets a definition names. Each row pairs a widget class's static typeName with
 * makeXmlComponent instantiated for that class. Each widget header is included so that its
 * typeName and complete class are visible where the factory template is instantiated.
 */
#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include "qvf_plugin/xci/displays/XciGoniometer.h"
#include "qvf_plugin/xci/displays/XmlFlexibleMeter.h"
#include "qvf_plugin/xci/displays/XmlMeterFlexMultiChannel.h"
#include "qvf_plugin/xci/displays/XmlStereoVisualiser.h"
#include "qvf_plugin/xci/widgets/XciButton.h"
#include "qvf_plugin/xci/widgets/XciFileBrowser.h"
#include "qvf_plugin/xci/widgets/XciImage.h"
#include "qvf_plugin/xci/widgets/XmlDialogBox.h"
#include "qvf_plugin/xci/widgets/XmlLowkeyMenu.h"
#include "qvf_plugin/xci/widgets/XmlMasterPanel.h"
#include "qvf_plugin/xci/widgets/XmlModulationSource.h"
#include "qvf_plugin/xci/widgets/XmlPanel.h"
#include "qvf_plugin/xci/widgets/XmlPluginBackground.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"
#include "qvf_plugin/xci/widgets/topbar/XmlTopBar.h"
#include "qvf_plugin/xci/windows/XciAboutWindow.h"
#include "qvf_plugin/xci/windows/XciPresetSaver.h"
#include "qvf_plugin/xci/windows/XciSplashScreen.h"
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

namespace qvf
{
// Returns a freshly built table by value on every call: 19 rows, each keyed by its class's
// typeName string. Nothing is cached here, so each caller gets its own vector. Adding a widget
// type means including its header above and appending one row that names the class in both
// columns, key and factory, so the key and the class it creates stay matched.
XmlComponentTypeTable getFrameworkXmlComponentTypes()
{
    // The widgets of the definition tree live in qvf::qvf, all but the preset manager's view (in
    // qvf): with both in reach, every row names its class alone, as the product's table does.
    using namespace ::qvf::qvf;

    // One row per framework widget type, in registration order; a new type goes last.
    return {
        { XciConfigurationManagerView::typeName, makeXmlComponent<XciConfigurationManagerView> },
        { XmlDialogBox::typeName, makeXmlComponent<XmlDialogBox> },
        { XmlFlexibleMeter::typeName, makeXmlComponent<XmlFlexibleMeter> },
        { XmlMeterFlexMultiChannel::typeName, makeXmlComponent<XmlMeterFlexMultiChannel> },
        { XciGoniometer::typeName, makeXmlComponent<XciGoniometer> },
        { XmlStereoVisualiser::typeName, makeXmlComponent<XmlStereoVisualiser> },
        { XciFileBrowser::typeName, makeXmlComponent<XciFileBrowser> },
        { XmlSliderQV::typeName, makeXmlComponent<XmlSliderQV> },
        { XciButton::typeName, makeXmlComponent<XciButton> },
        { XmlLowkeyMenu::typeName, makeXmlComponent<XmlLowkeyMenu> },
        { XciAboutWindow::typeName, makeXmlComponent<XciAboutWindow> },
        { XmlPluginBackground::typeName, makeXmlComponent<XmlPluginBackground> },
        { XmlMasterPanel::typeName, makeXmlComponent<XmlMasterPanel> },
        { XmlPanel::typeName, makeXmlComponent<XmlPanel> },
        { XciPresetSaver::typeName, makeXmlComponent<XciPresetSaver> },
        { XmlTopBar::typeName, makeXmlComponent<XmlTopBar> },
        { XciImage::typeName, makeXmlComponent<XciImage> },
        { XciSplashScreen::typeName, makeXmlComponent<XciSplashScreen> },
        { XmlModulationSource::typeName, makeXmlComponent<XmlModulationSource> },
    };
}
} // namespace qvf
