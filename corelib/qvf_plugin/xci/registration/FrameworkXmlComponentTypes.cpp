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
XmlComponentTypeTable getFrameworkXmlComponentTypes()
{
    // One row per framework widget type, in this order: "configuration_manager_view",
    // "errordialog", "flex_meter", "flex_meter_multichannel", "goniometer", "stereo_visualiser",
    // "file_browser", "slider", "button", "lowkey_menu", "about_window", "plugin_background",
    // "master_panel", "panel", "preset_saver", "top_bar", "image", "splash_screen", "mod_source".
    return {
        { ::qvf::XciConfigurationManagerView::typeName, makeXmlComponent<::qvf::XciConfigurationManagerView> },
        { qvf::XmlDialogBox::typeName, makeXmlComponent<qvf::XmlDialogBox> },
        { qvf::XmlFlexibleMeter::typeName, makeXmlComponent<qvf::XmlFlexibleMeter> },
        { qvf::XmlMeterFlexMultiChannel::typeName, makeXmlComponent<qvf::XmlMeterFlexMultiChannel> },
        { qvf::XciGoniometer::typeName, makeXmlComponent<qvf::XciGoniometer> },
        { qvf::XmlStereoVisualiser::typeName, makeXmlComponent<qvf::XmlStereoVisualiser> },
        { qvf::XciFileBrowser::typeName, makeXmlComponent<qvf::XciFileBrowser> },
        { qvf::XmlSliderQV::typeName, makeXmlComponent<qvf::XmlSliderQV> },
        { qvf::XciButton::typeName, makeXmlComponent<qvf::XciButton> },
        { qvf::XmlLowkeyMenu::typeName, makeXmlComponent<qvf::XmlLowkeyMenu> },
        { qvf::XciAboutWindow::typeName, makeXmlComponent<qvf::XciAboutWindow> },
        { qvf::XmlPluginBackground::typeName, makeXmlComponent<qvf::XmlPluginBackground> },
        { qvf::XmlMasterPanel::typeName, makeXmlComponent<qvf::XmlMasterPanel> },
        { qvf::XmlPanel::typeName, makeXmlComponent<qvf::XmlPanel> },
        { qvf::XciPresetSaver::typeName, makeXmlComponent<qvf::XciPresetSaver> },
        { qvf::XmlTopBar::typeName, makeXmlComponent<qvf::XmlTopBar> },
        { qvf::XciImage::typeName, makeXmlComponent<qvf::XciImage> },
        { qvf::XciSplashScreen::typeName, makeXmlComponent<qvf::XciSplashScreen> },
        { qvf::XmlModulationSource::typeName, makeXmlComponent<qvf::XmlModulationSource> },
    };
}
} // namespace qvf
