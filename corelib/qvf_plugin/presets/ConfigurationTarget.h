#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouter.h"
#include "qvf_plugin/presets/ConfigMetadataLive.h"
#include "qvf_plugin/presets/LibraryFile.h"
#include "qvf_plugin/presets/LibrarySuperRoot.h"
#include "qvf_plugin/presets/PresetWalk.h"
#include "qvf_plugin/store/ValueTreeLocation.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace qvf
{
class ConfigurationTargetList;
class Store;

/** Ties one part of the plug-in's state tree to a library of preset files. It owns the library
    (a super root and its roots), knows which file was loaded or saved last (the current file),
    finds the default preset, tells its listeners when the library may have changed, reads and
    writes preset files, and hands a loaded tree to the plug-in through applyPreset.

    A preset file is UTF-8 XML with "\r\n" line ends: the declaration, an empty line, then the
    state node ("current") with its children, "__metadata" (the preset's name) where the state has
    it and "__ident" (what kind of preset this is) last. The live state never holds "__ident".

    Owned by the processor, which builds it after its store and router and destroys it first.
    Everything here runs on the message thread.
*/
class ConfigurationTarget
{
public:
    /** Told when the library may have changed (a save, "notify/refresh_presets", a file operation
        of the library manager). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void libraryChanged() = 0;
    };

    /** A listener that calls a function; it registers itself with the target for its lifetime.
        Widgets that show the library hold one and rebuild themselves from its callback. */
    class RefreshTrigger : public Listener
    {
    public:
        RefreshTrigger (ConfigurationTarget* target, std::function<void()> callback);
        ~RefreshTrigger() override;

        void libraryChanged() override;

    private:
        ConfigurationTarget* target;
        std::function<void()> callback;

        JUCE_DECLARE_NON_COPYABLE (RefreshTrigger)
    };

    /** What a target is called and how its files are marked. The type tag reaches every file it
        writes, so it never changes once a product has shipped. */
    struct Options
    {
        /** Shown to the user, e.g. "Plugin Presets". */
        juce::String name;
        /** Written into each file's "__ident": the product's name, "_" and the instance tag. */
        juce::String typeTag;
        /** The target's key in the list, e.g. "plugin_presets". */
        juce::String instanceTag;
        /** The preset files' extension, without the dot. */
        juce::String extension;
        int metadataTag = 0;
    };

    /** Builds the (still empty) library, adds the target to the list and subscribes it to
        "notify/refresh_presets", which calls refresh. Roots are added with addLibraryRoot. */
    ConfigurationTarget (MessageRouter& router, Store& store, ConfigurationTargetList& list, const Options& options);

    /** Listeners must have unregistered before. */
    virtual ~ConfigurationTarget();

    /** True when no root of the library may be written (also with no roots at all). */
    virtual bool isReadOnly() const;

    /** Tells the listeners that the library may have changed (notifyListeners). */
    virtual void refresh() = 0;

    /** The preset named "Default" (in any letter case) directly inside a root: the first one in a
        writable root, else the last one in a read-only root, else null. */
    virtual LibraryFile::Ptr findDefaultPreset();

    /** Loads the "Default" preset (findDefaultPreset), as a new instance starts from it. One that
        cannot be loaded is logged at error level, naming the file, with the reason; the live
        state stays as it was. */
    void loadDefaultPreset();

    /** Sets out to a copy of the target's part of the live state; empty text on success. */
    virtual juce::String getDataFromPlugin (juce::ValueTree& out) = 0;

    /** Puts a state tree into the plug-in; empty text on success, else a sentence for the user.
        Leaves the current file alone. */
    virtual juce::String applyPreset (const juce::ValueTree& preset) = 0;

    /** Where the target's part of the state lives in the store. */
    virtual ValueTreeLocation getLocation() const = 0;

    /** Reads the preset file and makes it the live state and the current file. On failure the
        live state and the current file are as they were, and the result says why: the caller
        reports it (a refusal of the file's text is not logged on the way). */
    juce::Result loadFile (const LibraryFile::Ptr& file);

    /** Writes the live state as a preset file. The file is the preset's place in the library,
        named after the preset, with or without the extension. On success the file is the current
        file, the listeners were told and the live state carries the file's name. A failed write
        changes nothing and leaves an older file of that name intact. */
    juce::Result saveToFile (const LibraryFile::Ptr& file);

    /** The preset file for a place in the library: its name keeps all of its own text and gets
        the extension appended, unless it ends in it already ("Vol. 2" becomes "Vol. 2.preset",
        not "Vol.preset"; ".hidden" becomes ".hidden.preset": a leading dot starts no extension). */
    LibraryFile::Ptr withPresetExtension (const LibraryFile::Ptr& file) const;

    /** Loads the preset after the current file in menu order (a folder's sub-folders before its
        own presets, the roots in order), wrapping from the last preset of the library to the
        first. With no current file, or one that is gone, it starts from the first root. A failed
        load changes nothing and is logged (loadErrorMessage). */
    void loadNext();

    /** Loads the preset before the current file in menu order; nothing before the first preset.
        With no current file it loads the last preset of the library (the one loadNext reaches
        last). A failed load changes nothing and is logged (loadErrorMessage). */
    void loadPrevious();

    /** A watcher of the live state ("getLocation") that the caller owns; the top bars show the
        name of its metadata from its onChange. */
    std::unique_ptr<ConfigMetadataLive> createMetadataLive() const;

    /** The metadata of the live state; renaming through it renames the live state. */
    ConfigMetadata getCurrentMetadata() const;

    /** The host-state restore's job: applyPreset, whose message is not shown anywhere. */
    void applyStateJob (const juce::ValueTree& state);

    /** Registers a library root: expands the location template (see LibraryLocation), makes a
        top-level node for it under the library, lets a LibraryRootLocation create or report its
        folder as the flags say, and adds it. Roots are walked in registration order. */
    void addLibraryRoot (const juce::String& locationTemplate, const juce::String& displayName, int flags);

    /** Makes again, quietly, the folder of every root registered to be made when missing that
        has gone since (deleted while the plug-in ran): a save finds its place as at start.
        saveToFile calls it; so does whoever picks a root to save into. */
    void recreateMissingRoots();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    const juce::ReferenceCountedObjectPtr<LibrarySuperRoot>& getLibrary() const noexcept { return library; }
    const LibraryFile::Ptr& getCurrentFile() const noexcept { return currentFile; }
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getTypeTag() const noexcept { return typeTag; }
    const juce::String& getInstanceTag() const noexcept { return instanceTag; }
    const juce::String& getExtension() const noexcept { return extension; }
    int getMetadataTag() const noexcept { return metadataTag; }
    Store& getStore() const noexcept { return store; }

    /** The product's name as written into "plugin_name": the type tag is that name followed by
        "_" and the instance tag. */
    juce::String getPluginName() const;

    /** The failure of a load with no file. */
    static constexpr const char* noPresetMessage = "No preset(s)";

    /** Logged, at level ERROR, with the failure's text, when a preset the user chose does not
        load. */
    static constexpr const char* loadErrorMessage = "Error loading (%s).";

    /** Logged, at level ERROR, when a loaded file carries another type tag or none. */
    static constexpr const char* wrongKindMessage = "File does not appear to be the right kind of preset.  Will try and load anyway.";

protected:
    /** Forgets what next and previous knew of the library, then calls libraryChanged on every
        listener, the last registered first; a listener may unregister itself (or another) from
        its callback. */
    void notifyListeners();

private:
    /** loadFile, whose failure it logs. */
    void loadOrReport (const LibraryFile::Ptr& file);
    /** The tree a preset file holds for the data: its name in the metadata (set in the data too),
        objects serialised, and the ident. */
    juce::ValueTree makeFileTree (juce::ValueTree data, const juce::String& presetName) const;
    /** loadFile, which may throw when memory runs out. */
    juce::Result readPresetFile (const LibraryFile::Ptr& file);

    juce::ReferenceCountedObjectPtr<LibrarySuperRoot> library;
    Store& store;
    // Next and previous; it keeps the listing of the folder it looked at last until the library
    // changes.
    PresetWalk walk;
    int metadataTag;
    juce::ListenerList<Listener> listeners;
    juce::String name, typeTag, instanceTag;
    LibraryFile::Ptr currentFile;
    juce::String extension;
    // The folders of the roots that are made when missing; paths, not nodes, which would hold
    // the library alive.
    juce::Array<juce::File> foldersMadeWhenMissing;
    ConfigurationTargetList& targetList;
    AutoMessageHandler<MessageRouter> messageHandler;

    JUCE_DECLARE_NON_COPYABLE (ConfigurationTarget)
};
} // namespace qvf
