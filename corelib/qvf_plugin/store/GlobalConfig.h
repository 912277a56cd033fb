#pragma once

#include "qvf_core/PlatformFolders.h"
#include "qvf_core/SharedTimer.h"
#include "qvf_plugin/store/ValueTreeFixation.h"

#include <juce_events/juce_events.h>

namespace qvf
{
/** Binds a store's "config" node to the settings file "settings.dat" in the per-user data folder,
    which all plug-in instances of the process share: reads the file at construction, records
    which of the node's properties change (and whether anything below its children does), and
    every 500 ms either writes a dirty node or, when the file was written by someone else since it
    was last read or written here, reads it again.

    A dirty instance does not read before it writes, but when someone else wrote the file since,
    it writes only its own changes over the file's current content: two instances that change
    different settings keep both. For one setting, the later writer wins; changed children
    replace the file's children as a whole. A write replaces the file whole or not at all.

    Other code reads and writes the node's properties directly (getConfigTree()) and never calls
    the settings object. Owned by the store.

    Message thread only: construction, the timer, reading, writing and destruction.
*/
class GlobalConfig : private SharedTimer
{
public:
    /** Persisted names. */
    static constexpr const char* settingsFileName = "settings.dat";
    static constexpr int timerIntervalMs = 500;

    /** A settings file that could not be read is kept beside the settings file under its name
        followed by this, then this and "-2", "-3"...: an earlier one is never replaced. Persisted. */
    static constexpr const char* refusedFileSuffix = ".refused";

    /** Files kept so at most: with this many, a file that could not be read is not replaced,
        and its settings not saved, until the user removes one (logged). */
    static constexpr int maximumFilesKeptAside = 16;

    /** Ticks between reads of a file the process could not read for its own state (room for its
        names, memory), not for the file's. */
    static constexpr int postponedReadTicks = 20;

    /** Binds to the node at the location (creating it when missing), reads the settings file into
        it and starts the timer. A file holding a stored object that stands for one of
        settingNames, the settings the program reads by name, is refused
        (findStoredObjectRefusal). */
    explicit GlobalConfig (ValueTreeLocation location, juce::StringArray settingNames = {});

    /** Writes the node once more when it has unsaved changes. */
    ~GlobalConfig() override;

    /** The settings node. Its identity changes whenever the file is read again. */
    juce::ValueTree getConfigTree() const { return configFixation.getNode(); }

    /** Replaces the settings node by the file's content. No file: nothing happens. A file that is
        not valid settings (not text, a document the XML reader refuses, a root other than the
        node's type, a stored object standing for a setting) is logged and left alone until it
        changes again; stored objects that cannot be rebuilt are kept in the node as they came.
        A file the process cannot read for its own state (the names of other documents leave no
        room for the file's, memory runs out) is logged too, never replaced or moved, and read
        again every postponedReadTicks ticks; meanwhile the node keeps the settings it had. */
    void loadFromFile();

    /** Writes the settings node to the file, or only its recorded changes over the file's content
        when another writer changed the file since it was last read or written here (the merged
        file is read back at the next clean tick). A failed write (a full disk) leaves the old
        file as it was, is logged (once while the failure lasts) and keeps the node dirty with its
        changes, so the next tick tries again. */
    void saveToFile();

    /** True while the node has changes not yet written. */
    bool isDirty() const noexcept { return dirty; }

    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    /** One tick of the 500 ms timer: reads the file when another writer changed it and this node
        is clean, then writes the node when it is dirty. While a read is postponed, only every
        postponedReadTicks ticks. */
    void timerCallback() override;

private:
    /** Whether the file is the one last read or written here. */
    bool fileIsUnchanged() const;
    void rememberFileState();
    void forgetFileState();

    void noteChange (const juce::ValueTree& tree, const juce::Identifier& name);
    void noteChildrenChanged();

    /** Why a file was not taken. */
    struct Refusal
    {
        /** Why, as part of a sentence; empty for a read that threw, which was logged then. */
        juce::String reason;
        /** The process's state kept the file from being read, not the file's content. */
        bool byProcess = false;
    };

    /** The file's settings, objects restored; invalid when the file holds no valid settings of
        the type. Refusal, when given, receives why the file was not taken, for the caller to
        report (reportRefusal); only a read that threw is logged here. Given the stamp the file
        had before it was read, a tree this process parsed from the same file at the same stamp
        is used again instead of reading and parsing the file: instances made one after another,
        as a host opening a session makes them, read an unchanged file once. The stamp is what
        the timer already goes by to tell a changed file. Each caller still gets its own copy,
        with objects of its own. Not const: a parse at a settled stamp replaces the process's
        remembered one, which every settings object shares. */
    juce::ValueTree readFileTree (const juce::Identifier& type,
                                  const FileStamp* stampBeforeRead = nullptr,
                                  Refusal* refusal = nullptr);

    /** readFileTree, where an exception thrown (memory running out) is logged and refuses the
        file for the process's state. */
    juce::ValueTree readGuardedFileTree (const juce::Identifier& type, const FileStamp* stampBeforeRead, Refusal& refusal);

    /** The file's text parsed into a tree of the type, objects not yet restored; invalid when it
        is not one, refusal then as readFileTree's. */
    juce::ValueTree parseFileTree (const juce::Identifier& type, Refusal* refusal) const;

    /** After a read the process could not make: the file stays as it is, and is read again at a
        later tick. */
    void postponeRead();
    /** Logs why the file was not taken, at error level, naming it. */
    void reportRefusal (const Refusal& refusal) const;

    /** Puts the node's recorded changes into a tree read from the file. */
    void applyOwnChanges (juce::ValueTree& fileTree) const;

    static juce::MemoryBlock toFileBytes (const juce::ValueTree& tree);

    /** Before a save replaces a file that could not be read, moves it beside the settings file
        under a name no file has (refusedFileSuffix), so that what the user had in it, or in a
        file kept before, is not lost. False, logged, when it cannot be moved or maximumFilesKeptAside
        are kept already: the save then waits, as a failed write does. */
    bool keepUnreadFileAside();

    bool dirty = false;
    juce::Array<juce::Identifier> changedKeys; // properties of the node itself
    bool childrenChanged = false;              // anything below the node's children
    ValueTreeFixation configFixation;
    const juce::StringArray settingNames;
    const juce::File settingsFile;
    FileStamp lastStamp;
    bool saveFailing = false;
    bool lastReadRefused = false; // the file under lastStamp is one that could not be read
    bool readPostponed = false;   // the process could not read the file: it is left alone
    int ticksPostponed = 0;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfig)
};
} // namespace qvf
