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
    /** Moves the file or folder into the trash under a name not yet taken there. A path that
        does not exist counts as moved. False when it could not be moved (for example because it
        lies on another file system than the trash); the item then stays where it was. */
    static bool moveToTrash (const juce::File& item);

    /** The trash folder, whether or not it exists yet. */
    static juce::File getTrashFolder();
};
} // namespace qvf
