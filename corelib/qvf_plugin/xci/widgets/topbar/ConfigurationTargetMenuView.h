#pragma once

#include "qvf_plugin/presets/ConfigurationTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvf
{
class LibraryWalkLimit;
class MessageRouterProxy;

/** The preset drop-down: "Manage..." and "Refresh", then one sub-menu per library root with its
    folders (as sub-menus, before the folder's own presets) and presets, within the bounds of
    LibraryWalkLimit. It rebuilds itself whenever the target's listeners are told that the
    library may have changed.

    The menu opens without blocking; whatever is chosen is carried out by handleChoice with the
    presets the open menu showed, so a rebuild while it is open (a save, "Refresh", a refresh
    message) never makes an item load another preset than the one it showed.

    Works without a target too (the editor may lack one): it then shows the fixed items and
    does nothing. Owned by a top bar. Message thread only.
*/
class ConfigurationTargetMenuView
{
public:
    /** Which fixed items the menu carries. */
    enum Flags
    {
        refreshItem = 2,
        manageItem = 4
    };

    /** Item ids of the fixed items; file items count from firstFileId. 0 means dismissed. */
    static constexpr int refreshId = 2;
    static constexpr int manageId = 4;
    static constexpr int firstFileId = 10;

    static constexpr const char* manageText = "Manage...";
    static constexpr const char* refreshText = "Refresh";

    /** How the log names this walk when its bounds cut it. */
    static constexpr const char* walkName = "the preset menu";

    ConfigurationTargetMenuView (ConfigurationTarget* target, MessageRouterProxy& router);
    ~ConfigurationTargetMenuView();

    /** Rebuilds the menu from the library. */
    void buildMenu();

    /** Shows the menu below the component and acts on the choice once it is made. */
    void menuResult (juce::Component* attachTo);

    /** Acts on a chosen id: 0 nothing, "Manage..." and "Refresh" post their messages (and
        "Refresh" rebuilds), a file id loads the preset at (id - firstFileId) of the given list,
        logging "Error loading (%s)." when that fails. */
    void handleChoice (int itemId, const LibraryFile::List& presetsShown);

    /** handleChoice with the presets of the latest build. */
    void handleChoice (int itemId) { handleChoice (itemId, itemPresets); }

    const juce::PopupMenu& getMenu() const noexcept { return menu; }
    const LibraryFile::List& getItemPresets() const noexcept { return itemPresets; }

private:
    void addFolder (juce::PopupMenu& into, const LibraryFile::Ptr& folder, LibraryWalkLimit& limit);

    ConfigurationTarget* target;
    std::unique_ptr<ConfigurationTarget::RefreshTrigger> refreshTrigger;
    int flags = refreshItem | manageItem;
    juce::PopupMenu menu;
    LibraryFile::List itemPresets;
    int nextId = firstFileId;
    MessageRouterProxy& router;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ConfigurationTargetMenuView)
    JUCE_DECLARE_NON_COPYABLE (ConfigurationTargetMenuView)
};
} // namespace qvf
