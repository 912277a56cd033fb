// The fuzz targets' dictionaries (tests/fuzz/dictionaries) held to what the product writes: each
// "written" entry stands in a save through the target's reader, and every element and attribute
// name such a save holds has its entry there, so that a name the program renames or adds cannot
// leave a dictionary that steers the fuzzer to names no save holds.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/state/PanoWranglerStoreIds.h"

#include "qvf_core/AudioSampleFile.h"
#include "qvf_core/CrashSubmitter.h"
#include "qvf_plugin/common/VeltranePluginEditor.h"
#include "qvf_plugin/presets/LibraryLocation.h"
#include "qvf_plugin/wizards/PluginTour.h"
#include "qvf_plugin/xci/widgets/MainMenu.h"
#include "qvf_plugin/xci/windows/XciSplashScreen.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** The bytes of each entry of a libFuzzer dictionary with the given name ("written" or "read"); a
    line that is neither an entry nor a comment, or an entry libFuzzer would not use, fails the
    case. */
std::vector<std::string> readEntries (const juce::File& file, const std::string& entryName)
{
    std::vector<std::string> entries;
    juce::StringArray lines;
    file.readLines (lines);

    for (const auto& line : lines)
    {
        const auto text = line.trim().toStdString();

        if (text.empty() || text[0] == '#')
            continue;

        const auto open = text.find ("=\"");

        if (open == std::string::npos || text.back() != '"' || text.size() < open + 3)
        {
            ADD_FAILURE() << file.getFileName() << ": not an entry: " << text;
            continue;
        }

        std::string bytes;

        for (auto i = open + 2; i + 1 < text.size(); ++i)
        {
            if (text[i] != '\\')
                bytes += text[i];
            else if (text[i + 1] == 'x')
            {
                bytes += (char) std::stoi (text.substr (i + 2, 2), nullptr, 16);
                i += 3;
            }
            else
                bytes += text[++i];
        }

        // libFuzzer drops a longer entry without a word.
        if (bytes.size() > 64)
            ADD_FAILURE() << file.getFileName() << ": an entry of more than 64 bytes: " << text;

        if (text.substr (0, open) == entryName)
            entries.push_back (bytes);
    }

    return entries;
}

/** Every element and attribute name of a document, as the entries that stand for them: "<name"
    for an element, " name=\"" for an attribute. */
void collectNames (const juce::XmlElement& element, std::vector<std::string>& names)
{
    names.push_back ("<" + element.getTagName().toStdString());

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.push_back (" " + element.getAttributeName (i).toStdString() + "=\"");

    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            collectNames (*child, names);
}

/** An instance whose saves hold every name the program writes there: a stored sample under
    "other" beside the state a new instance has, and in the settings every setting the program
    keeps, with a stored sample too. */
class ProductSaves
{
public:
    ProductSaves()
    {
        juce::AudioBuffer<float> samples (2, 4);
        samples.clear();
        const juce::var sample (qvf::AudioSampleFile::create (samples, 48000.0, "kick.wav").get());
        processor.store.getCurrent().getNode().getChildWithName ("other").setProperty ("sample", sample, nullptr);

        auto settings = processor.store.getGlobalConfig().getConfigTree();

        for (const auto* name : { qvf::VeltranePluginEditor::sendCrashReportsSetting, qvf::VeltranePluginEditor::widthSetting,
                                  qvf::VeltranePluginEditor::heightSetting, qvf::PluginTour::finishedToursSetting,
                                  qvf::LibraryLocation::libraryDirectorySetting, qvf::qvf::XciSplashScreen::shownDaySetting,
                                  qvf::MainMenu::siteAddressSetting, qvf::CrashSubmitter::endpointSettingName })
            settings.setProperty (name, "1", nullptr);

        settings.setProperty ("sample", sample, nullptr);
    }

    /** The processor's state chunk: its header, the document, a zero byte. */
    std::string hostState()
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return { static_cast<const char*> (chunk.getData()), chunk.getSize() };
    }

    std::string preset()
    {
        auto& target = processor.getPresetTarget();
        EXPECT_TRUE (target.saveToFile (target.getLibrary()->getChild ("main")->getChild ("Saved")).wasOk());
        return readFile (home.getDataFolder().getChildFile ("Library/Presets/main/Saved.preset"));
    }

    std::string settings()
    {
        auto& config = processor.store.getGlobalConfig();
        config.saveToFile();
        return readFile (config.getSettingsFile());
    }

private:
    static std::string readFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
    }

    qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor processor;
};

/** A fuzz target with a dictionary, and the save through its reader that the dictionary names. */
struct Target
{
    const char* name;
    std::function<std::string (ProductSaves&)> save;
};

const Target targets[] = {
    { "state_chunk", [] (ProductSaves& saves)
      { return saves.hostState(); } },
    // The component's save holds the processor's state chunk, inside the layouts of JUCE's client.
    { "vst3_component", [] (ProductSaves& saves)
      { return saves.hostState(); } },
    { "preset_file", [] (ProductSaves& saves)
      { return saves.preset(); } },
    { "settings_file", [] (ProductSaves& saves)
      { return saves.settings(); } },
};

juce::File dictionaryOf (const Target& target)
{
    return juce::File (QVF_TEST_SOURCE_DIR).getChildFile ("tests/fuzz/dictionaries").getChildFile (juce::String (target.name) + ".dict");
}

/** The document in a save: after the chunk's header, when it has one, and before its zero byte. */
std::unique_ptr<juce::XmlElement> parseDocument (std::string save)
{
    const auto header = (size_t) qvf::VeltraneProcessor::stateChunkHeaderSize;

    if (save.size() >= header && juce::ByteOrder::littleEndianInt (save.data()) == qvf::VeltraneProcessor::stateChunkMagic)
        save = save.substr (header);

    return juce::parseXML (juce::String::fromUTF8 (save.c_str()));
}
} // namespace

TEST (PanowranglerFuzzDictionaries, everyWrittenEntryStandsInTheSaveThroughItsTargetsReader)
{
    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.name);
        ProductSaves saves;
        const auto save = target.save (saves);
        const auto written = readEntries (dictionaryOf (target), "written");
        ASSERT_FALSE (written.empty()) << dictionaryOf (target).getFullPathName();

        for (const auto& entry : written)
            EXPECT_TRUE (save.find (entry) != std::string::npos) << "\"" << entry << "\" is in no save";
    }
}

TEST (PanowranglerFuzzDictionaries, everyNameTheSaveThroughATargetsReaderHoldsHasItsEntry)
{
    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.name);
        ProductSaves saves;
        const auto document = parseDocument (target.save (saves));
        ASSERT_NE (document, nullptr);
        const auto written = readEntries (dictionaryOf (target), "written");

        std::vector<std::string> names;
        collectNames (*document, names);

        for (const auto& name : names)
            EXPECT_TRUE (std::find (written.begin(), written.end(), name) != written.end()) << "no entry \"" << name << "\"";
    }
}

TEST (PanowranglerFuzzDictionaries, everySettingOfOtherTheEngineReadsHasItsEntryInTheStatesDictionaries)
{
    // A new instance's state holds none of these, yet the engine reads each: a stored object or a
    // value standing there is a shape the fuzzer should build.
    for (const auto* target : { "state_chunk", "vst3_component", "preset_file" })
    {
        SCOPED_TRACE (target);
        const auto read = readEntries (dictionaryOf ({ target, {} }), "read");

        for (const auto* name : { PanoWranglerStoreIds::fxSelection, PanoWranglerStoreIds::modDestinationA, PanoWranglerStoreIds::lfoShape,
                                  PanoWranglerStoreIds::outputMode, PanoWranglerStoreIds::isUsingPanBeforeWidth })
            EXPECT_TRUE (std::find (read.begin(), read.end(), " " + std::string (name) + "=\"") != read.end()) << "no entry for " << name;
    }
}
