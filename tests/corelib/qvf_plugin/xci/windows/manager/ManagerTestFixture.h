#pragma once

#include "qvf_core/DesktopOpener.h"
#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/interthread/Msg.h"
#include "qvf_plugin/xci/windows/XciPresetSaver.h"
#include "qvf_plugin/xci/windows/manager/FolderTree.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileListItem.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileOperations.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileTreeItem.h"
#include "qvf_plugin/xci/windows/manager/ListView.h"
#include "qvf_plugin/xci/windows/manager/MoveToDestination.h"
#include "qvf_plugin/xci/windows/manager/NewFolder.h"
#include "qvf_plugin/xci/windows/manager/Rename.h"
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

#include "corelib/qvf_plugin/common/BuiltWidget.h"
#include "corelib/qvf_plugin/interthread/RecordingProcessor.h"
#include "corelib/qvf_plugin/presets/PresetTargetFixture.h"
#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "support/MessageLoop.h"
#include "support/PlainEditor.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace qvf::test
{
/** A library manager inside an editor, on the "plugin_presets" target of a temporary home. The
    user root holds whatever a test writes; a third root "factory" (in the temporary home) stands
    for the factory library, which is missing on a test machine. Errors sent as "notify/error" and
    every start of the desktop opener are recorded. */
class ManagerTestFixture : public PresetTargetFixture<PluginPresetConfigurationTarget>
{
protected:
    using Manager = XciConfigurationManagerView;
    using Settings = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

    ManagerTestFixture()
    {
        factoryFolder().createDirectory();
        target->addLibraryRoot (factoryFolder().getFullPathName(), "Factory", 0);
        errorHandler.addHandler (MessageNames::notifyError, [this] (const Msg& m)
                                 { notices.add (m.value.toString()); });
        DesktopOpener::setLauncherForTests ([this] (const juce::StringArray& arguments)
                                            {
            launches.push_back (arguments);
            return true; });
    }

    ~ManagerTestFixture() override
    {
        manager.reset();
        DesktopOpener::setLauncherForTests ({});
    }

    juce::File factoryFolder() const { return home.getRoot().getChildFile ("factory"); }

    /** Builds the manager in the editor as the editor does, from a definition holding just its
        element with these "gui" settings: over the whole editor, closed until asked for. */
    void makeManager (Settings settings = {}, ConfigurationTargetList* targetList = nullptr)
    {
        manager.reset();
        auto definition = store.getDefinitionTree();
        definition.removeAllChildren (nullptr);
        UiDefinition element (definition, "manager", Manager::typeName, "0, 0, parent.width, parent.height");
        element.hide();

        for (const auto& [name, value] : settings)
            element.getGui().setProperty (name, value, nullptr);

        ObjConfig config;
        config.routerProxy = &proxy;
        config.store = &store;
        config.configurationTargets = targetList != nullptr ? targetList : &targets;
        manager = BuiltWidget<Manager> (std::make_unique<BuiltWidgets> (store, config, editor), "manager");
    }

    Manager::ListView& view()
    {
        auto* listView = dynamic_cast<Manager::ListView*> (manager->getView());
        jassert (listView != nullptr);
        return *listView;
    }

    /** The sub-item of a tree item that shows the named folder, or null. */
    static Manager::LibraryFileTreeItem* subItemNamed (juce::TreeViewItem& parent, const juce::String& name)
    {
        for (int i = 0; i < parent.getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<Manager::LibraryFileTreeItem*> (parent.getSubItem (i)))
                if (item->getNode()->getFileName() == name)
                    return item;

        return nullptr;
    }

    LibraryFile::Ptr factoryRoot() { return target->getLibrary()->getChild ("factory"); }

    /** A node of the factory root by relative path, found step by step as the tree finds it. */
    LibraryFile::Ptr factoryNode (const juce::String& path)
    {
        auto node = factoryRoot();

        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
            node = node->getChild (part);

        return node;
    }

    /** Writes a file of the factory root, making its folders. */
    void writeFactoryFile (const juce::String& path, const juce::String& text)
    {
        const auto file = factoryFolder().getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    /** The tree item showing the folder, opened on the way. */
    Manager::LibraryFileTreeItem* treeItemFor (const LibraryFile::Ptr& folder)
    {
        auto* root = view().getTree().getRootFileItem();

        if (! root->selectFolder (folder))
            return nullptr;

        return dynamic_cast<Manager::LibraryFileTreeItem*> (view().getTree().getSelectedItem (0));
    }

    /** The names of the files the list shows, in order. */
    juce::StringArray listedNames()
    {
        juce::StringArray names;

        for (auto* file : view().getFiles())
            names.add (file->getName());

        return names;
    }

    /** The top-level rows of the tree (the roots), as shown. */
    juce::StringArray rootNames()
    {
        juce::StringArray names;
        auto* root = view().getTree().getRootFileItem();

        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<Manager::LibraryFileTreeItem*> (root->getSubItem (i)))
                names.add (item->getNode()->getName());

        return names;
    }

    /** Answers a name dialog as a user would: types over the field's text, presses the button. */
    static void answerName (GenericDialog& dialog, const juce::String& text, int button = 0)
    {
        auto* field = qvf::XciPresetSaver::getNameEditor (dialog);
        ASSERT_NE (field, nullptr);
        field->selectAll();
        field->insertTextAtCaret (text);
        dialog.buttonClicked (dialog.getButton (button));
    }

    /** The newest pending operation of the view, of the given kind. */
    template <typename Operation>
    Operation* lastOperation()
    {
        const auto& operations = view().getPendingOperations();
        return operations.isEmpty() ? nullptr : dynamic_cast<Operation*> (operations.getLast());
    }

    void open (const juce::String& tag = "plugin_presets")
    {
        proxy.sendMessage ({ router.getMessageId (MessageNames::openPresetManager), tag });
    }

    MessageRouterProxy proxy { router };
    AutoMessageHandler<MessageRouter> errorHandler { router };
    juce::StringArray notices;
    std::vector<juce::StringArray> launches;
    RecordingProcessor processor;
    PlainEditor editor { processor };
    BuiltWidget<Manager> manager;
};
} // namespace qvf::test
