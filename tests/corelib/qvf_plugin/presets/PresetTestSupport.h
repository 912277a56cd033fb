#pragma once

#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "support/TestProductIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvf::test
{
/** The plug-in preset target of the framework's test product, named as a product names its own. */
inline ConfigurationTarget::Options makeTestPresetTargetOptions()
{
    ConfigurationTarget::Options options;
    options.name = "Plugin Presets";
    options.typeTag = getTestProductIdentity().name + "_plugin_presets";
    options.instanceTag = "plugin_presets";
    options.extension = "preset";
    options.metadataTag = 4;
    return options;
}

/** Makes the library see every place inside the given folders as read-only, for its lifetime.
    Tests run as root, for whom the file system would grant every write. */
class ScopedReadOnlyFolders
{
public:
    ScopedReadOnlyFolders (std::initializer_list<juce::File> folderList)
    {
        const juce::Array<juce::File> folders (folderList);
        LibraryDiskFile::setWriteAccessCheck ([folders] (const juce::File& place)
                                              {
            for (const auto& folder : folders)
                if (place == folder || place.isAChildOf (folder))
                    return false;

            return true; });
    }

    ~ScopedReadOnlyFolders() { LibraryDiskFile::setWriteAccessCheck ({}); }

    JUCE_DECLARE_NON_COPYABLE (ScopedReadOnlyFolders)
};

/** A library node that lives in memory only: what a move onto a node of another kind writes. */
class MemoryLibraryFile : public LibraryFile
{
public:
    MemoryLibraryFile() : LibraryFile (nullptr) {}

    bool isFolder() const override { return false; }
    bool isReadOnly() const override { return false; }
    bool isTopLevel() const override { return false; }
    juce::String getFileName() const override { return "memory"; }
    Ptr withName (const juce::String&) const override { return new MemoryLibraryFile(); }
    juce::Result create() override { return juce::Result::ok(); }
    bool exists() const override { return true; }
    void getSubFolders (List&) override {}
    void getFiles (List&, const juce::String&) override {}
    Ptr getChild (const juce::String&) override { return nullptr; }
    juce::Result read (juce::String& out) const override
    {
        out = text;
        return juce::Result::ok();
    }
    juce::Result write (const juce::String& newText) override
    {
        text = newText;
        return juce::Result::ok();
    }
    juce::Result moveTo (const Ptr&) override { return juce::Result::fail ("no"); }
    juce::Result erase() override { return juce::Result::ok(); }
    juce::Result createFolder() override { return juce::Result::ok(); }
    juce::String getDescription() const override { return "memory"; }
    Ptr withExtension (const juce::String&) const override { return new MemoryLibraryFile(); }
    bool isSameAs (const Ptr& other) const override { return other.get() == this; }

    juce::String text;
};

/** The names of the nodes, in order. */
inline std::vector<juce::String> fileNamesOf (const LibraryFile::List& nodes)
{
    std::vector<juce::String> names;

    for (auto* node : nodes)
        names.push_back (node->getFileName());

    return names;
}

/** Every path below the folder (files and folders, hidden ones too), relative to it, sorted:
    a fingerprint that shows whether anything appeared, vanished or moved. */
inline juce::StringArray listTree (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*",
                                                            juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (folder));

    paths.sort (false);
    return paths;
}

/** listTree with each file's text after its path and "=": what a copy or a move left where. */
inline juce::StringArray contentOf (const juce::File& folder)
{
    auto paths = listTree (folder);

    for (auto& path : paths)
        if (const auto file = folder.getChildFile (path); file.existsAsFile())
            path += "=" + file.loadFileAsString();

    return paths;
}

/** The file's bytes exactly as they are on disk. */
inline std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return std::string (static_cast<const char*> (data.getData()), data.getSize());
}
} // namespace qvf::test
