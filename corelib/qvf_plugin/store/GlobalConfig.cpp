#include "qvf_plugin/store/GlobalConfig.h"

#include "qvf_core/BoundedFileReader.h"
#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideXml.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/SerializedObjects.h"
#include "qvf_plugin/store/Current.h"

namespace qvf
{
GlobalConfig::GlobalConfig (ValueTreeLocation location)
    : configFixation (location),
      settingsFile (getUserDataFolder().getChildFile (settingsFileName))
{
    JUCE_ASSERT_MESSAGE_THREAD

    loadFromFile();

    configFixation.childAddedActions.add ([this] (juce::ValueTree&, juce::ValueTree&)
                                          { dirty = true; });
    configFixation.childRemovedActions.add ([this] (juce::ValueTree&, juce::ValueTree&)
                                            { dirty = true; });
    configFixation.childOrderActions.add ([this] (juce::ValueTree&)
                                          { dirty = true; });
    configFixation.propertyActions.add ([this] (juce::ValueTree&, const juce::Identifier&)
                                        { dirty = true; });

    startTimer (timerIntervalMs);
}

GlobalConfig::~GlobalConfig()
{
    JUCE_ASSERT_MESSAGE_THREAD

    stopTimer();

    if (dirty)
        saveToFile();
}

void GlobalConfig::timerCallback()
{
    if (! dirty && ! fileIsUnchanged())
        loadFromFile();

    if (dirty)
        saveToFile();
}

bool GlobalConfig::fileIsUnchanged() const
{
    // Two writes in the same clock tick can share a modification time; the inode, new with every
    // replacing write, still tells them apart.
    return getFileModificationTimeMs (settingsFile) == lastModified && getFileInode (settingsFile) == lastInode;
}

void GlobalConfig::rememberFileState()
{
    lastModified = getFileModificationTimeMs (settingsFile);
    lastInode = getFileInode (settingsFile);
}

void GlobalConfig::loadFromFile()
{
    if (settingsFile.getFullPathName().isEmpty() || ! settingsFile.existsAsFile())
        return;

    // Taken before reading: a write landing while we read is seen as a change at the next tick.
    const auto modifiedBeforeRead = getFileModificationTimeMs (settingsFile);
    const auto inodeBeforeRead = getFileInode (settingsFile);

    const auto rejectFile = [&]
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Error reading file %s. Invalid format.", settingsFile.getFullPathName());

        // The same broken file is not read (and reported) again at every tick; a new write is.
        lastModified = modifiedBeforeRead;
        lastInode = inodeBeforeRead;
    };

    // Read from its text, never through juce::File: the parser would open any file a document
    // type names. Only a regular file of sensible size is read, without blocking.
    juce::MemoryBlock data;
    juce::String text;

    if (BoundedFileReader::read (settingsFile, data, {}) != BoundedFileReader::Outcome::read
        || ! BoundedFileReader::decodeText (data, text))
    {
        rejectFile();
        return;
    }

    const auto xml = OutsideXml::parse (text, "the settings file " + settingsFile.getFullPathName());
    const auto node = configFixation.getNode();

    // A root of another type would be grafted into the store beside the settings node.
    // (Compared exactly: JUCE's hasTagName ignores case.)
    if (xml == nullptr || ! node.isValid() || xml->getTagName() != node.getType().toString())
    {
        rejectFile();
        return;
    }

    auto newTree = juce::ValueTree::fromXml (*xml);

    if (! newTree.isValid() || ! deserializeObjectsInTree (newTree))
    {
        rejectFile();
        return;
    }

    removeSerializedObjects (newTree);

    // The swap holds every observer's callbacks until the new node is in place; it changes
    // nothing below the settings node as far as the dirty actions are concerned.
    Current::swapTree (configFixation, node, newTree, {});

    lastModified = modifiedBeforeRead;
    lastInode = inodeBeforeRead;
}

void GlobalConfig::saveToFile()
{
    auto copy = configFixation.getNode().createCopy();
    serializeObjectsInTree (copy);

    const auto xml = copy.createXml();

    if (xml == nullptr)
    {
        QVF_LOG_MESSAGE (LogLevel::serious, "Serious Error", {});
        return;
    }

    // Default format: UTF-8 declaration, lines wrapped at 60, CR LF. JUCE writes a temporary file
    // beside the target and renames it, so a failed write leaves the old file whole.
    if (! xml->writeTo (settingsFile))
    {
        if (! saveFailing)
            QVF_LOG_MESSAGE (LogLevel::error, "Could not write to configuration file %s", settingsFile.getFullPathName());

        saveFailing = true;
        return;
    }

    saveFailing = false;
    dirty = false;
    rememberFileState();
}
} // namespace qvf
