#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** The Linux platform layer: where the plug-in keeps its files, and the few file operations JUCE
    does not give with the precision or the care needed here. Every function reads the
    environment at each call, so tests can redirect HOME and XDG_DATA_HOME. Any thread; no locks.
*/

/** The user's data home, ${XDG_DATA_HOME:-$HOME/.local/share} (an unset, empty or relative
    XDG_DATA_HOME is ignored). Never created. */
juce::File getUserDataHome();

/** The per-user data folder: ${XDG_DATA_HOME:-$HOME/.local/share}/<maker>/<product>, named after
    the installed ProductIdentity's makerTradingName and name (persisted: presets and settings
    live under it).
    Created, with any missing parents, at every call when missing; the outcome of the creation is
    not checked (whoever writes into the folder reports its own failure). */
juce::File getUserDataFolder();

/** The same folder's path, neither looked at nor created: for code that only names files in it,
    or creates the folders it writes into itself. Every instance names its settings file and its
    library in it, and a look at the disk is not free. */
juce::File getUserDataFolderPath();

/** The machine-wide data folder: /usr/local/share/<maker>/<product>, named like the per-user one.
    Never created. */
juce::File getSharedDataFolder();

/** The file's modification time in milliseconds since 1970, with the sub-second part (JUCE reads
    whole seconds on Linux); 0 when the path is empty or the file's status cannot be read. */
juce::int64 getFileModificationTimeMs (const juce::File& file);

/** Sets the file's modification time to the given milliseconds since 1970, keeping its access
    time; false when the file cannot be touched. */
bool setFileModificationTimeMs (const juce::File& file, juce::int64 milliseconds);

/** What tells one write of a file from the next, read in one look at the file's status: its
    modification time (as getFileModificationTimeMs) and its inode number. A file replaced through
    a temporary file gets a new inode with every write, which tells two writes apart even when the
    file system gave both the same modification time. All zero (and no file) when the path is
    empty or the status cannot be read. */
struct FileStamp
{
    juce::int64 modifiedMs = 0;
    juce::uint64 inode = 0;
    bool isFile = false; // something other than a folder stands there, as juce::File::existsAsFile

    bool operator== (const FileStamp& other) const noexcept { return modifiedMs == other.modifiedMs && inode == other.inode; }
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }

    /** A folder stands there (links followed). */
    bool isFolder() const noexcept { return inode != 0 && ! isFile; }

    /** Whether the stamp can stand for one content, so that what was read under it can be used
        again while the stamp stays: writes within one tick of a file system's clock share a
        modification time, and a replacing write can be given the inode an earlier one freed,
        but once the time lies a few seconds back (longer than the coarsest clock of a file
        system in use, two seconds), any later write shows as a new stamp. */
    bool isSettled() const noexcept { return modifiedMs < juce::Time::currentTimeMillis() - settlingMs; }

    static constexpr juce::int64 settlingMs = 3000;
};

FileStamp getFileStamp (const juce::File& file);

/** What stands where the user creates a file to switch something on (an opt-in log), links
    followed. The query says nothing itself: whoever owns the log reports an unusable one. */
enum class OptInFileState
{
    off,     ///< nothing, or a folder: the log is simply off
    usable,  ///< a regular file
    unusable ///< anything else (a FIFO, a device, a socket): it would block or swallow the lines
};

OptInFileState getOptInFileState (const juce::File& file);

/** Appends the line and CR LF (any line break inside it also becomes CR LF) to a file that
    already exists, as UTF-8 without byte-order mark, in one write. Never creates the file: opt-in
    logs are switched on only by the user creating them. Never blocks: only a regular file is
    written, opened without waiting (a FIFO in its place would wait for a reader). False when the
    file is missing, not a regular file, or cannot be written. */
bool appendLineToExistingFile (const juce::File& file, const juce::String& line);
} // namespace qvf
