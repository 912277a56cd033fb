/*
 * Builds and shows a popup menu of a configuration target's preset library. Optional manage and
 * refresh items come first, then the library's folders as nested sub-menus and its files as items
 * numbered from firstFileId. buildMenu runs at construction, when the target's refresh trigger
 * fires and when refresh is chosen; itemPresets holds the files in item-id order. menuResult shows
 * the menu asynchronously, and handleChoice then sends a manage or refresh message or loads the
 * chosen file from the list as it was shown.
 */
#include "qvf_plugin/xci/widgets/topbar/ConfigurationTargetMenuView.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/presets/LibraryWalkLimit.h"

namespace qvf
{
ConfigurationTargetMenuView::ConfigurationTargetMenuView (ConfigurationTarget* targetToUse, MessageRouterProxy& routerToUse)
    : target (targetToUse),
      router (routerToUse)
{
    // Without a target no trigger exists, and the menu holds only the flagged items and the
    // separator.
    if (target != nullptr)
        refreshTrigger = std::make_unique<ConfigurationTarget::RefreshTrigger> (target, [this]
                                                                                { buildMenu(); });

    buildMenu();
}

ConfigurationTargetMenuView::~ConfigurationTargetMenuView() = default;

void ConfigurationTargetMenuView::buildMenu()
{
    JUCE_ASSERT_MESSAGE_THREAD

    nextId = firstFileId;
    menu.clear();
    itemPresets.clear();

    if ((flags & manageItem) != 0)
        menu.addItem (manageId, manageText, true, false);

    if ((flags & refreshItem) != 0)
        menu.addItem (refreshId, refreshText, true, false);

    menu.addSeparator();

    if (target != nullptr)
    {
        // One limit serves the whole walk, so its bounds apply to the entire tree and not to each
        // folder.
        LibraryWalkLimit limit (walkName);
        addFolder (menu, LibraryFile::Ptr (target->getLibrary().get()), limit);
    }
}

void ConfigurationTargetMenuView::addFolder (juce::PopupMenu& into, const LibraryFile::Ptr& folder, LibraryWalkLimit& limit)
{
    // Past the bounds a folder shows as an empty sub-menu.
    if (! limit.mayList (*folder))
        return;

    LibraryFile::List subFolders;
    folder->getSubFolders (subFolders);

    // In each menu the sub-folders come before the files.
    for (auto* subFolder : subFolders)
    {
        juce::PopupMenu subMenu;
        addFolder (subMenu, subFolder, limit);
        into.addSubMenu (subFolder->getName(), subMenu, true);
    }

    LibraryFile::List files;
    folder->getFiles (files, target->getExtension());

    for (auto* file : files)
    {
        // The third file added gets firstFileId + 2 and sits at itemPresets index 2.
        into.addItem (nextId++, file->getName(), true, false);
        itemPresets.add (file);
    }
}

void ConfigurationTargetMenuView::menuResult (juce::Component* attachTo)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The presets as this menu shows them: a rebuild while it is open makes a new list.
    auto shown = itemPresets;
    // If the view is destroyed before the menu closes, the choice is dropped.
    juce::WeakReference<ConfigurationTargetMenuView> view (this);

    auto options = juce::PopupMenu::Options();

    if (attachTo != nullptr)
        options = options.withTargetComponent (attachTo);

    menu.showMenuAsync (options, [view, shown] (int itemId)
                        {
        if (auto* alive = view.get())
            alive->handleChoice (itemId, shown); });
}

void ConfigurationTargetMenuView::handleChoice (int itemId, const LibraryFile::List& presetsShown)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (itemId == 0 || target == nullptr)
        return;

    if (itemId == manageId)
    {
        router.sendMessage ({ router.getRouter().getMessageId (MessageNames::openPresetManager), target->getInstanceTag() });
        return;
    }

    if (itemId == refreshId)
    {
        router.sendMessage ({ router.getRouter().getMessageId (MessageNames::refreshPresets), juce::var() });
        // Refresh notifies the other listeners and also rebuilds this menu at once.
        buildMenu();
        return;
    }

    // The id maps back to the list as it was shown, at index itemId - firstFileId.
    const auto result = target->loadFile (presetsShown[itemId - firstFileId]);

    if (result.failed())
        QVF_LOG_MESSAGE (LogLevel::error, ConfigurationTarget::loadErrorMessage, result.getErrorMessage());
}
} // namespace qvf
