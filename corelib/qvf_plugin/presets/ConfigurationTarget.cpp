#include "qvf_plugin/presets/ConfigurationTarget.h"

#include "qvf_plugin/interthread/MessageNames.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideNames.h"
#include "qvf_core/OutsideTree.h"
#include "qvf_core/OutsideXml.h"
#include "qvf_core/ReportAnonymiser.h"
#include "qvf_core/SerializedObjects.h"
#include "qvf_plugin/presets/ConfigurationTargetList.h"
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/presets/LibraryLocation.h"
#include "qvf_plugin/presets/LibraryRootLocation.h"
#include "qvf_plugin/presets/PresetFileFormat.h"
#include "qvf_plugin/store/Store.h"

namespace qvf
{
using namespace PresetFileFormat;

namespace
{
constexpr const char* superRootName = "root";
constexpr const char* defaultPresetName = "Default";

// The texts callers show the user.
constexpr const char* noData = "getDataFromPlugin()";
constexpr const char* notXml = "This preset file could not be read: ";
// Nothing read from a refused file goes into the message: it reaches error reports.
constexpr const char* wrongRoot = "This file is not a preset: its outermost element is not \"current\".";

void removeAllChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type)
{
    for (auto child = tree.getChildWithName (type); child.isValid(); child = tree.getChildWithName (type))
        tree.removeChild (child, nullptr);
}
} // namespace

//==============================================================================
ConfigurationTarget::RefreshTrigger::RefreshTrigger (ConfigurationTarget* targetToWatch, std::function<void()> function)
    : target (targetToWatch),
      callback (std::move (function))
{
    jassert (target != nullptr && callback != nullptr); // a trigger always watches something and calls something
    target->addListener (this);
}

ConfigurationTarget::RefreshTrigger::~RefreshTrigger()
{
    target->removeListener (this);
}

void ConfigurationTarget::RefreshTrigger::libraryChanged()
{
    callback();
}

//==============================================================================
ConfigurationTarget::ConfigurationTarget (MessageRouter& router,
                                          Store& storeToUse,
                                          ConfigurationTargetList& list,
                                          const Options& options)
    : library (new LibrarySuperRoot (superRootName)),
      store (storeToUse),
      walk (options.extension),
      metadataTag (options.metadataTag),
      name (options.name),
      typeTag (options.typeTag),
      instanceTag (options.instanceTag),
      extension (options.extension),
      targetList (list),
      messageHandler (router)
{
    JUCE_ASSERT_MESSAGE_THREAD

    targetList.add (this);
    ReportAnonymiser::addReadableExtension (extension);

    // What a preset file adds around the plug-in's state (whose names the processor holds) is
    // the program's own, however many names other documents bring.
    if (const auto written = makeFileTree (juce::ValueTree (rootType), {}).createXml())
        OutsideNames::holdOwnNames (*written);
    messageHandler.insertHandler (MessageNames::refreshPresets, "rebuild every view of the preset library",
                                  [this] (const Msg&)
                                  { refresh(); });
}

ConfigurationTarget::~ConfigurationTarget()
{
    jassert (listeners.isEmpty()); // listeners unregister before the target goes

    // The roots hold the super root as their parent: let go of them to break the cycle.
    library->clearRoots();
    targetList.remove (this);
}

bool ConfigurationTarget::isReadOnly() const
{
    LibraryFile::List roots;
    library->getSubFolders (roots);

    for (auto* root : roots)
        if (! root->isReadOnly())
            return false;

    return true;
}

LibraryFile::Ptr ConfigurationTarget::findDefaultPreset()
{
    JUCE_ASSERT_MESSAGE_THREAD

    LibraryFile::List roots;
    library->getSubFolders (roots);
    LibraryFile::Ptr readOnlyDefault;

    for (auto* root : roots)
    {
        LibraryFile::List files;
        root->getFiles (files, extension);

        for (auto* file : files)
        {
            if (! file->getName().equalsIgnoreCase (defaultPresetName))
                continue;

            // The user's own default wins over the factory's.
            if (! root->isReadOnly())
                return LibraryFile::Ptr (file);

            readOnlyDefault = file;
        }
    }

    return readOnlyDefault;
}

void ConfigurationTarget::loadDefaultPreset()
{
    const auto file = findDefaultPreset();

    if (file == nullptr)
        return;

    // Nobody asked for it, so nobody else reports it: the user who put it there learns why the
    // instance started from its built-in state.
    const auto loaded = loadFile (file);

    if (loaded.failed())
        QVF_LOG_MESSAGE (LogLevel::error, "Could not load the Default preset %s", quotedPath (file->getDescription()) + ": " + loaded.getErrorMessage());
}

juce::Result ConfigurationTarget::loadFile (const LibraryFile::Ptr& file)
{
    return OutsideXml::readGuarded ("a preset file", juce::Result::fail (notXml + juce::String (OutsideXml::failedReadReason)),
                                    [&]
                                    { return readPresetFile (file); });
}

juce::Result ConfigurationTarget::readPresetFile (const LibraryFile::Ptr& file)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (file == nullptr)
        return juce::Result::fail (noPresetMessage);

    juce::String text;
    const auto readResult = file->read (text);

    if (readResult.failed())
        return readResult;

    juce::String reason;
    const auto source = "the preset file " + quotedPath (file->getDescription());
    const auto xml = OutsideXml::parse (text, source, &reason);

    if (xml == nullptr)
        return juce::Result::fail (notXml + reason);

    auto tree = OutsideTree::fromXml (*xml);

    if (! tree.hasType (rootType))
        return juce::Result::fail (wrongRoot);

    if (tree.getChildWithName (identType).getProperty (typeTagProperty).toString() != typeTag)
        QVF_LOG_MESSAGE (LogLevel::error, wrongKindMessage, {});

    removeAllChildrenOfType (tree, identType);

    if (const auto refused = findStoredObjectRefusal (tree, store.getSettingNames()); refused.isNotEmpty())
        return juce::Result::fail (notXml + refused);

    deserializeObjectsInTree (tree);

    // The name shown is always the file's, whatever the file says.
    tree.getOrCreateChildWithName (metadataType, nullptr).setProperty (nameProperty, file->getName(), nullptr);

    const auto applied = applyPreset (tree);

    if (applied.isNotEmpty())
        return juce::Result::fail (applied);

    currentFile = file;
    return juce::Result::ok();
}

LibraryFile::Ptr ConfigurationTarget::withPresetExtension (const LibraryFile::Ptr& file) const
{
    jassert (file != nullptr); // a preset always has a place

    const auto fileName = file->getFileName();
    const int dot = fileName.lastIndexOfChar ('.');

    if (dot < 0 || (dot > 0 && fileName.substring (dot + 1).equalsIgnoreCase (extension)))
        return file->withExtension (extension);

    // withExtension replaces whatever follows the last dot: hand it that text back in front of ours.
    return file->withExtension (fileName.substring (dot + 1) + "." + extension);
}

juce::ValueTree ConfigurationTarget::makeFileTree (juce::ValueTree data, const juce::String& presetName) const
{
    data.getOrCreateChildWithName (metadataType, nullptr).setProperty (nameProperty, presetName, nullptr);

    // Objects are written from a copy: the live state keeps its objects.
    auto copy = data.createCopy();
    serializeObjectsInTree (copy);

    juce::ValueTree ident (identType);
    ident.setProperty (typeTagProperty, typeTag, nullptr);
    ident.setProperty (instanceTagProperty, instanceTag, nullptr);
    ident.setProperty (pluginNameProperty, getPluginName(), nullptr);
    copy.appendChild (ident, nullptr);
    return copy;
}

juce::Result ConfigurationTarget::saveToFile (const LibraryFile::Ptr& file)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (file == nullptr)
        return juce::Result::fail (noPresetMessage);

    juce::ValueTree data;

    if (getDataFromPlugin (data).isNotEmpty() || ! data.isValid())
        return juce::Result::fail (noData);

    recreateMissingRoots();

    const auto presetFile = withPresetExtension (file);
    const auto presetName = presetFile->getName();

    const auto xml = makeFileTree (data, presetName).createXml();

    if (xml == nullptr)
        return juce::Result::fail (noData);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";

    const auto written = presetFile->write (xml->toString (format));

    if (written.failed())
        return written;

    currentFile = presetFile->withExtension (extension);
    notifyListeners();

    auto live = getLocation().find();

    if (live.isValid())
        live.getOrCreateChildWithName (metadataType, nullptr).setProperty (nameProperty, presetName, nullptr);

    return juce::Result::ok();
}

void ConfigurationTarget::loadOrReport (const LibraryFile::Ptr& file)
{
    if (file == nullptr)
        return;

    if (const auto loaded = loadFile (file); loaded.failed())
        QVF_LOG_MESSAGE (LogLevel::error, loadErrorMessage, loaded.getErrorMessage());
}

void ConfigurationTarget::loadNext()
{
    JUCE_ASSERT_MESSAGE_THREAD
    loadOrReport (walk.findNext (currentFile, LibraryFile::Ptr (library.get())));
}

void ConfigurationTarget::loadPrevious()
{
    JUCE_ASSERT_MESSAGE_THREAD
    loadOrReport (walk.findPrevious (currentFile, LibraryFile::Ptr (library.get())));
}

std::unique_ptr<ConfigMetadataLive> ConfigurationTarget::createMetadataLive() const
{
    return std::make_unique<ConfigMetadataLive> (getLocation(), metadataTag);
}

ConfigMetadata ConfigurationTarget::getCurrentMetadata() const
{
    return ConfigMetadata (getLocation().find(), metadataTag);
}

void ConfigurationTarget::applyStateJob (const juce::ValueTree& state)
{
    applyPreset (state);
}

void ConfigurationTarget::addLibraryRoot (const juce::String& locationTemplate, const juce::String& displayName, int flags)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The folder names a template gives below its placeholder are the product's, not the user's:
    // reports may show them. (A template that is a whole path names a place someone chose.)
    if (locationTemplate.startsWithChar ('$'))
    {
        juce::StringArray templateNames;
        templateNames.addTokens (locationTemplate, "/", {});
        templateNames.add (LibraryLocation::libraryFolderName);

        for (const auto& templateName : templateNames)
            if (! templateName.containsChar ('$'))
                ReportAnonymiser::addReadableName (templateName);
    }

    const auto expanded = LibraryLocation (locationTemplate).expand();

    // A relative path would land wherever the host happens to run: such a root has no place and
    // is reported as missing.
    const auto folder = juce::File::isAbsolutePath (expanded) ? juce::File (expanded) : juce::File();
    ReportAnonymiser::addPrivateFolder (folder.getFullPathName());

    LibraryFile::Ptr root (new LibraryDiskFile (folder, displayName, library, true));
    const juce::ReferenceCountedObjectPtr<LibraryRootLocation> location (new LibraryRootLocation (root, flags));
    library->addRoot (root);

    if ((flags & LibraryRootLocation::createWhenMissing) != 0 && folder != juce::File())
        foldersMadeWhenMissing.add (folder);
}

void ConfigurationTarget::recreateMissingRoots()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A failure shows where the save fails: it names the folder that is not there.
    for (const auto& folder : foldersMadeWhenMissing)
        if (! folder.isDirectory())
            folder.createDirectory();
}

void ConfigurationTarget::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ConfigurationTarget::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

juce::String ConfigurationTarget::getPluginName() const
{
    const auto suffix = "_" + instanceTag;
    return typeTag.endsWith (suffix) ? typeTag.dropLastCharacters (suffix.length()) : typeTag;
}

void ConfigurationTarget::notifyListeners()
{
    // A preset added to the folder the walk kept would otherwise be passed over.
    walk.forget();
    listeners.call ([] (Listener& listener)
                    { listener.libraryChanged(); });
}
} // namespace qvf
