#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/windows/BasicWindowHolder.h"

#include <memory>

namespace qvf
{
class ConfigurationTarget;

/** The widget "configuration_manager_view": the preset library manager, an in-editor window that
    shows the library of one preset target as a folder tree on the left and the presets of the
    selected folder on the right. A double-click loads a preset, a pop-up-menu click opens the
    file operations (Shift+F10 opens them for the selected folder or row), and folders and presets
    can be dragged onto a folder of the tree.

    It starts on the "plugin_presets" target, hidden; "notify/open_preset_manager_with_instance_tag"
    shows it for the target with that tag (another target gets a new view). Without a
    "plugin_presets" target the window stays empty until an opening message names one.

    The window holder is the widget's component; this object's own component is the holder's
    content. Built and owned by the widget builder. Message thread only.
*/
class XciConfigurationManagerView : public XmlComponentInterface,
                                    public juce::Component
{
public:
    class View;
    class ListView;
    class FolderTree;
    class LibraryFileOperations;
    class LibraryFileTreeItem;
    class LibraryFileListItem;
    class PendingOperation;
    class NameOperation;
    class Rename;
    class NewFolder;
    class MoveToDestination;

    static constexpr const char* typeName = "configuration_manager_view";
    static constexpr const char* rowHeightAttribute = "row_height";
    static constexpr const char* defaultInstanceTag = "plugin_presets";
    static constexpr float defaultRowHeight = 16.0f;
    /** A "row_height" must exceed this to be taken. */
    static constexpr float minimumRowHeight = 8.0f;
    static constexpr float frameBrightness = 0.2f;

    explicit XciConfigurationManagerView (ObjConfig& context);
    ~XciConfigurationManagerView() override;

    static XmlComponentInterface* create (ObjConfig& context) { return new XciConfigurationManagerView (context); }

    /** The window, which the editor places; not this component. */
    juce::Component* getComponent() override { return &window; }
    bool isWindowOverTheLayout() const override { return true; }

    /** Takes "row_height" when it is a number above 8. */
    void configure() override;

    void resized() override;

    /** Shows the window for the target with this instance tag; an unknown tag is ignored. */
    void openForInstanceTag (const juce::String& instanceTag);

    /** Reports an error to the user ("notify/error"). */
    void postError (const juce::String& text);

    float getRowHeight() const noexcept { return rowHeight; }
    ConfigurationTarget* getTarget() const noexcept { return target; }
    View* getView() const noexcept { return view.get(); }
    BasicWindowHolder& getWindow() noexcept { return window; }

private:
    void showView (ConfigurationTarget* newTarget);

    ConfigurationTarget* target = nullptr;
    float rowHeight = defaultRowHeight;
    BasicWindowHolder window;
    AutoMessageHandler<MessageRouterProxy> messageHandler;
    std::unique_ptr<View> view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciConfigurationManagerView)
};
} // namespace qvf
