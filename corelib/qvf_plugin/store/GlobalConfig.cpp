#include "qvf_plugin/store/GlobalConfig.h"

#include "qvf_core/AtomicFileWriter.h"
#include "qvf_core/BoundedFileReader.h"
#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideNames.h"
#include "qvf_core/OutsideTree.h"
#include "qvf_core/OutsideXml.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/SerializedObjects.h"
#include "qvf_plugin/store/Current.h"

namespace qvf
{
GlobalConfig::GlobalConfig (ValueTreeLocation location, juce::StringArray settingNamesToRefuse)
    : configFixation (location),
      settingNames (std::move (settingNamesToRefuse)),
      settingsFile (getUserDataFolderPath().getChildFile (settingsFileName))
{
    JUCE_ASSERT_MESSAGE_THREAD

    loadFromFile();

    configFixation.childAddedActions.add ([this] (juce::ValueTree&, juce::ValueTree&)
                                          { noteChildrenChanged(); });
    configFixation.childRemovedActions.add ([this] (juce::ValueTree&, juce::ValueTree&)
                                            { noteChildrenChanged(); });
    configFixation.childOrderActions.add ([this] (juce::ValueTree&)
                                          { noteChildrenChanged(); });
    configFixation.propertyActions.add ([this] (juce::ValueTree& tree, const juce::Identifier& name)
                                        { noteChange (tree, name); });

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
    if (readPostponed && ++ticksPostponed < postponedReadTicks)
        return;

    if (! dirty && ! fileIsUnchanged())
        loadFromFile();

    if (dirty)
        saveToFile();
}

bool GlobalConfig::fileIsUnchanged() const
{
    // Two writes in the same clock tick can share a modification time; the inode, new with every
    // replacing write, still tells them apart.
    return getFileStamp (settingsFile) == lastStamp;
}

void GlobalConfig::rememberFileState()
{
    lastStamp = getFileStamp (settingsFile);
}

void GlobalConfig::forgetFileState()
{
    lastStamp = {};
}

juce::MemoryBlock GlobalConfig::toFileBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream bytes;

    // Default format: UTF-8 declaration, lines wrapped at 60, CR LF.
    if (const auto xml = tree.createXml())
        xml->writeTo (bytes);

    return bytes.getMemoryBlock();
}

void GlobalConfig::noteChange (const juce::ValueTree& tree, const juce::Identifier& name)
{
    if (tree == configFixation.getNode())
        changedKeys.addIfNotAlreadyThere (name);
    else
        childrenChanged = true;

    dirty = true;
}

void GlobalConfig::noteChildrenChanged()
{
    childrenChanged = true;
    dirty = true;
}

juce::ValueTree GlobalConfig::parseFileTree (const juce::Identifier& type, Refusal* refusal) const
{
    const auto refuse = [refusal] (const juce::String& reason)
    {
        if (refusal != nullptr)
            refusal->reason = reason;

        return juce::ValueTree();
    };

    // Read from its text, never through juce::File: the parser would open any file a document
    // type names. Only a regular file the XML gate could take is read, without blocking.
    juce::MemoryBlock data;
    juce::String text;
    BoundedFileReader::Options options;
    options.maximumBytes = OutsideXml::maximumDocumentBytes;
    const auto outcome = BoundedFileReader::read (settingsFile, data, options);

    if (outcome != BoundedFileReader::Outcome::read)
        return refuse (BoundedFileReader::describe (outcome, options));

    // A UTF-16 file grows as it is decoded: it is judged by the size of its text.
    if (BoundedFileReader::textBytes (data) > OutsideXml::maximumDocumentBytes)
        return refuse (BoundedFileReader::describe (BoundedFileReader::Outcome::tooLarge, options));

    juce::String reason;

    if (! BoundedFileReader::decodeText (data, text, &reason))
        return refuse (reason);

    const auto xml = OutsideXml::parse (text, "the settings file " + quotedPath (settingsFile.getFullPathName()), &reason);

    if (xml == nullptr)
    {
        // What the reader refused for the room other documents' names take, or for memory, the
        // process kept from being read: the file may be sound.
        const bool threw = reason == OutsideXml::failedReadReason;

        if (refusal != nullptr)
            refusal->byProcess = threw || OutsideNames::isRefusalForRoom (reason);

        // A read that threw was logged as it threw.
        return threw ? juce::ValueTree() : refuse (reason);
    }

    // A root of another type would be grafted into the store beside the settings node.
    // (Compared exactly: JUCE's hasTagName ignores case.)
    if (xml->getTagName() != type.toString())
        return refuse ("its root element is not \"" + type.toString() + "\"");

    return OutsideTree::fromXml (*xml);
}

juce::ValueTree GlobalConfig::readFileTree (const juce::Identifier& type, const FileStamp* stampBeforeRead, Refusal* refusal)
{
    // The last tree parsed in this process, with the file and stamp it was read at. Used on the
    // message thread only, as every settings object is.
    struct LastParse
    {
        juce::File file;
        FileStamp stamp;
        juce::ValueTree tree;
    };

    static LastParse last;
    juce::ValueTree tree;

    if (stampBeforeRead != nullptr && last.tree.hasType (type) && last.file == settingsFile && last.stamp == *stampBeforeRead)
    {
        tree = last.tree.createCopy();
    }
    else
    {
        tree = parseFileTree (type, refusal);

        // A file written in the last moments is read again each time.
        if (stampBeforeRead != nullptr && stampBeforeRead->isSettled() && tree.isValid())
            last = { settingsFile, *stampBeforeRead, tree.createCopy() };
    }

    if (! tree.isValid())
        return {};

    // Judged for this instance's names, whichever instance parsed the file.
    if (const auto reason = findStoredObjectRefusal (tree, settingNames); reason.isNotEmpty())
    {
        if (refusal != nullptr)
            refusal->reason = reason;

        return {};
    }

    deserializeObjectsInTree (tree);
    return tree;
}

juce::ValueTree GlobalConfig::readGuardedFileTree (const juce::Identifier& type, const FileStamp* stampBeforeRead, Refusal& refusal)
{
    bool threw = true;
    auto tree = OutsideXml::readGuarded ("the settings file", juce::ValueTree(), [&]
                                         {
                                             auto read = readFileTree (type, stampBeforeRead, &refusal);
                                             threw = false;
                                             return read; });

    // A read that threw (memory running out) is the process's failure, not the file's.
    if (threw)
        refusal.byProcess = true;

    return tree;
}

void GlobalConfig::loadFromFile()
{
    // Taken before reading: a write landing while we read is seen as a change at the next tick.
    const auto stampBeforeRead = getFileStamp (settingsFile);

    if (! stampBeforeRead.isFile)
        return;

    const auto node = configFixation.getNode();
    Refusal refusal;
    auto newTree = node.isValid() ? readGuardedFileTree (node.getType(), &stampBeforeRead, refusal) : juce::ValueTree();

    if (! node.isValid())
        refusal.reason = "the settings have no place in the store";

    if (! newTree.isValid())
        reportRefusal (refusal);

    if (! newTree.isValid() && refusal.byProcess)
        return postponeRead();

    // A broken file is not read (and reported) again at every tick; a new write is.
    lastStamp = stampBeforeRead;
    lastReadRefused = ! newTree.isValid();
    readPostponed = false;

    if (! newTree.isValid())
        return;

    // The swap holds every observer's callbacks until the new node is in place; it changes
    // nothing below the settings node as far as the dirty actions are concerned.
    Current::swapTree (configFixation, node, newTree, {});
}

void GlobalConfig::reportRefusal (const Refusal& refusal) const
{
    // A read that threw was logged as it threw, with no reason here.
    if (refusal.reason.isNotEmpty())
        QVF_LOG_MESSAGE (LogLevel::error, "Refused to read %s.", "the settings file " + quotedPath (settingsFile.getFullPathName()) + ": " + refusal.reason);
}

void GlobalConfig::postponeRead()
{
    if (! readPostponed)
        QVF_LOG_MESSAGE (LogLevel::info, "The settings file %s is left as it is, and read again later.", quotedPath (settingsFile.getFullPathName()));

    readPostponed = true;
    ticksPostponed = 0;

    // Not the file last read: the next read, or a save, reads it again.
    forgetFileState();
}

void GlobalConfig::applyOwnChanges (juce::ValueTree& fileTree) const
{
    const auto node = configFixation.getNode();

    for (const auto& key : changedKeys)
    {
        if (node.hasProperty (key))
            fileTree.setProperty (key, node[key], nullptr);
        else
            fileTree.removeProperty (key, nullptr);
    }

    if (! childrenChanged)
        return;

    fileTree.removeAllChildren (nullptr);

    for (const auto& child : node)
        fileTree.appendChild (child.createCopy(), nullptr);
}

void GlobalConfig::saveToFile()
{
    const auto node = configFixation.getNode();

    if (! node.isValid())
    {
        QVF_LOG_MESSAGE (LogLevel::serious, "Serious Error", {});
        return;
    }

    // Other instances share the file: unless it is still what this instance last read or wrote,
    // only this instance's own changes go over its current content, so theirs survive.
    const bool unchanged = fileIsUnchanged();
    Refusal refusal;
    auto written = unchanged ? juce::ValueTree() : readGuardedFileTree (node.getType(), nullptr, refusal);
    const bool merged = written.isValid();

    // A file the process could not read may hold settings of its own: it is not written over.
    if (! merged && refusal.byProcess)
        return postponeRead();

    // A file that could not be read is replaced only once it is kept aside. Why it was not read
    // is told here, unless a tick told it already.
    const bool replacesUnreadFile = unchanged ? lastReadRefused : (! merged && getFileStamp (settingsFile).isFile);

    if (replacesUnreadFile && ! unchanged)
        reportRefusal (refusal);

    if (replacesUnreadFile && ! keepUnreadFileAside())
        return;

    if (merged)
        applyOwnChanges (written);
    else
        written = node.createCopy();

    // The live node keeps its objects: only the copy's are serialised.
    serializeObjectsInTree (written);
    const auto bytes = toFileBytes (written);

    // The data folder is made when first written into; a failure shows as the failed write.
    settingsFile.getParentDirectory().createDirectory();
    const auto result = AtomicFileWriter::replace (settingsFile, bytes);

    if (result.failed())
    {
        // The node stays dirty, its changes recorded, and the next tick tries again.
        if (! saveFailing)
            QVF_LOG_MESSAGE (LogLevel::error, "Could not write to configuration file %s", quotedPath (settingsFile.getFullPathName()));

        saveFailing = true;
        return;
    }

    saveFailing = false;
    lastReadRefused = false;
    readPostponed = false;
    dirty = false;
    childrenChanged = false;
    changedKeys.clear();

    auto own = node.createCopy();
    serializeObjectsInTree (own);

    // What others wrote reaches this node by reading the file again at the next clean tick.
    if (merged && toFileBytes (own) != bytes)
        forgetFileState();
    else
        rememberFileState();
}

bool GlobalConfig::keepUnreadFileAside()
{
    juce::File aside;

    for (int number = 1; number <= maximumFilesKeptAside && aside == juce::File(); ++number)
    {
        const auto candidate = settingsFile.getSiblingFile (settingsFile.getFileName() + refusedFileSuffix
                                                            + (number > 1 ? "-" + juce::String (number) : juce::String()));

        // A dangling link is a name taken too.
        if (! candidate.exists() && ! candidate.isSymbolicLink())
            aside = candidate;
    }

    if (aside == juce::File() || ! settingsFile.moveFileTo (aside))
    {
        if (! saveFailing)
            QVF_LOG_MESSAGE (LogLevel::error, "Could not keep the unreadable settings file %s aside: it is not replaced.",
                             quotedPath (settingsFile.getFullPathName())
                                 + (aside == juce::File() ? " (" + juce::String (maximumFilesKeptAside) + " such files are kept beside it already)" : juce::String()));

        saveFailing = true;
        return false;
    }

    QVF_LOG_MESSAGE (LogLevel::info, "The settings file that could not be read is kept as %s.", quotedPath (aside.getFullPathName()));
    return true;
}
} // namespace qvf
