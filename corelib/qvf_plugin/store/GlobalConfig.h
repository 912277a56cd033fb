#pragma once

#include "qvf_plugin/store/ValueTreeFixation.h"

#include <juce_events/juce_events.h>

namespace qvf
{
/** Binds a store's "config" node to the settings file "settings.dat" in the per-user data folder,
    which all plug-in instances of the process share: reads the file at construction, marks itself
    dirty on any change below the node, and every 500 ms either writes a dirty node or, when the
    file was written by someone else since it was last read or written here, reads it again.
    The later writer wins: a dirty instance does not read before it writes.

    Other code reads and writes the node's properties directly (getConfigTree()) and never calls
    the settings object. Owned by the store.

    Message thread only: construction, the timer, reading, writing and destruction.
*/
class GlobalConfig : private juce::Timer
{
public:
    /** Persisted names. */
    static constexpr const char* settingsFileName = "settings.dat";
    static constexpr int timerIntervalMs = 500;

    /** Binds to the node at the location (creating it when missing), reads the settings file into
        it and starts the timer. */
    explicit GlobalConfig (ValueTreeLocation location);

    /** Writes the node once more when it has unsaved changes. */
    ~GlobalConfig() override;

    /** The settings node. Its identity changes whenever the file is read again. */
    juce::ValueTree getConfigTree() const { return configFixation.getNode(); }

    /** Replaces the settings node by the file's content. No file: nothing happens. A file that is
        not valid settings (not XML, a root other than the node's type, objects that cannot be
        rebuilt) is logged and left alone until it changes again. */
    void loadFromFile();

    /** Writes the settings node to the file, replacing it whole. A failed write is logged (once
        while the failure lasts) and leaves the node dirty, so the next tick tries again. */
    void saveToFile();

    /** True while the node has changes not yet written. */
    bool isDirty() const noexcept { return dirty; }

    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    /** One tick of the 500 ms timer: reads the file when another writer changed it and this node
        is clean, then writes the node when it is dirty. */
    void timerCallback() override;

private:
    /** Whether the file is the one last read or written here. */
    bool fileIsUnchanged() const;
    void rememberFileState();

    bool dirty = false;
    ValueTreeFixation configFixation;
    const juce::File settingsFile;
    juce::int64 lastModified = 0;
    juce::uint64 lastInode = 0;
    bool saveFailing = false;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfig)
};
} // namespace qvf
