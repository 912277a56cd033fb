#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** The user's home trash in the freedesktop.org trash layout:
    ${XDG_DATA_HOME:-$HOME/.local/share}/Trash, with the item under "files" and a ".trashinfo"
    record under "info" that lets a file manager put it back. Reads the environment at each call.
    Any thread; no locks.
*/
class FreedesktopTrash
{
public:
    /** Shown when the trash has no room left for the item's record. */
    static constexpr const char* trashFullMessage = "Delete failed. Trash full?";

    /** Moves the file or folder into the trash under a name not yet taken there: its own, or one
        with a number added, cut short where the trash could not record it whole (the record
        keeps the whole original path, so a restore brings the whole name back). A path that does
        not exist counts as moved. When it cannot be moved (for example because it lies on
        another file system than the trash), the item stays where it was and the result says
        why, in a sentence for the user. */
    static juce::Result moveToTrash (const juce::File& item);

    /** The trash folder, whether or not it exists yet. */
    static juce::File getTrashFolder();
};
} // namespace qvf
