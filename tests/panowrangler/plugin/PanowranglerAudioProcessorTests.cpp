// The product processor on the framework base: its answers to the host, the scheme colours it
// writes, the "Default" preset it starts from, and its state going through its preset target.
#include "panowrangler/dsp/StereoChainModel.h"
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_core/AudioSampleFile.h"
#include "qvf_core/GarbageCollector.h"
#include "qvf_core/OutsideNames.h"
#include "qvf_core/OutsideXml.h"
#include "qvf_core/SerializedObjects.h"
#include "qvf_plugin/presets/LibraryLocation.h"
#include "qvf_plugin/store/ValueTreeCopy.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include "corelib/qvf_plugin/store/StoreTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/HostileDocuments.h"
#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class PanowranglerAudioProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (qvf::test::freeCopiesLetGo()) << qvf::ValueTreeCopy::getNumLive() << " copies of states let go are still held";
    }

    juce::File getUserPresetFolder() const
    {
        return home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main");
    }

    static juce::ValueTree current (PanowranglerAudioProcessor& p) { return p.store.getCurrent().getNode(); }

    static double storedValue (PanowranglerAudioProcessor& p, int index)
    {
        return qvf::PluginParameterDatabase::getParameterValue (p.store, index).getValue();
    }

    /** Builds an instance, which reads the settings file and the "Default" preset, and tells
        whether it took no longer and no more memory than a reader of outside input of this size
        may take on top of what an instance takes itself. */
    ::testing::AssertionResult builtInGoodTime (std::optional<PanowranglerAudioProcessor>& built, size_t documentSize)
    {
        if (instanceBytes < 0)
        {
            const qvf::test::AllocationCounter memory;
            PanowranglerAudioProcessor plain;
            instanceBytes = memory.getPeakBytes();
        }

        const auto start = qvf::test::HostileDocuments::processorMs();
        const qvf::test::AllocationCounter memory;
        built.emplace();
        const auto took = qvf::test::HostileDocuments::processorMs() - start;
        const auto extraBytes = memory.getPeakBytes() - instanceBytes;

        if (took > qvf::test::HostileDocuments::answerBoundMs || extraBytes > qvf::test::HostileDocuments::peakBytesBound (documentSize))
            return ::testing::AssertionFailure() << took << " ms, " << extraBytes << " bytes beyond an instance's own";

        return ::testing::AssertionSuccess();
    }

    /** Writes each hostile document with the root element into the file an instance reads at
        construction: the instance is built in good time, starts from its built-in state with
        nothing of the document, logs the refusal, and leaves the file as it was. */
    void expectEveryHostileDocumentRefusedAtConstruction (const juce::File& file, const juce::String& root)
    {
        const qvf::test::HostileDocuments hostile;

        for (const auto& document : hostile.documents (root))
        {
            SCOPED_TRACE (document.name);
            ASSERT_TRUE (file.replaceWithText (document.text));
            const auto bytes = file.loadFileAsString();
            qvf::test::takePendingErrors();

            std::optional<PanowranglerAudioProcessor> built;
            EXPECT_TRUE (builtInGoodTime (built, (size_t) file.getSize()));

            EXPECT_EQ (storedValue (*built, 0), 1.0);
            EXPECT_FALSE (built->store.getRoot().toXmlString().contains (qvf::test::HostileDocuments::secret));
            EXPECT_FALSE (qvf::test::takePendingErrors().empty());
            built.reset();
            EXPECT_EQ (file.loadFileAsString(), bytes);
        }
    }

    qvf::test::ScopedTemporaryHome home;
    long long instanceBytes = -1;
};
} // namespace

// The fixed answers to the host (MIDI, tail, buses) are checked through a real host in the
// end-to-end tests; here, what the instance is built from.
TEST_F (PanowranglerAudioProcessorTest, anInstanceCarriesTheProductsNameParametersAndPresetTarget)
{
    PanowranglerAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "PanoWrangler Keystone");

    EXPECT_EQ (processor.getNumParameters(), 3);
    EXPECT_EQ (processor.getParameterName (0), "Stereo Width");
    EXPECT_EQ (processor.getParameterName (1), "Stereo Rotation");
    EXPECT_EQ (processor.getParameterName (2), "Stereo Pan");

    EXPECT_EQ (processor.configurationTargets.findByInstanceTag ("plugin_presets"), &processor.getPresetTarget());
    EXPECT_EQ (processor.getPresetTarget().getTypeTag(), "PanoWrangler Keystone_plugin_presets");
}

TEST_F (PanowranglerAudioProcessorTest, everyInstanceWritesTheProductTextColoursIntoTheScheme)
{
    for (int instance = 0; instance < 2; ++instance)
    {
        qvf::schemeText = juce::Colours::red;
        qvf::schemeTextBright = juce::Colours::red;

        PanowranglerAudioProcessor processor;
        EXPECT_EQ (qvf::schemeText.getARGB(), 0xffb2b2b2u);
        EXPECT_EQ (qvf::schemeTextBright.getARGB(), 0xffe6e6e6u);
    }
}

TEST_F (PanowranglerAudioProcessorTest, whatOneInstanceWritesReachesNoOther)
{
    // Instances take the steps of their paths and the text of their bounds from what the process
    // keeps, and find the shared listening handles of their fixations through one index: each
    // instance's state, definition and bindings must still be its own.
    PanowranglerAudioProcessor first, second;
    const auto routingOf = [] (PanowranglerAudioProcessor& p)
    { return current (p).getChildWithName ("other").getChildWithName ("input_routing"); };
    const auto firstElementOf = [] (PanowranglerAudioProcessor& p)
    { return p.store.getDefinitionTree().getChild (0).getChildWithName ("gui"); };

    const auto secondBefore = second.store.getRoot().toXmlString();
    routingOf (first).setProperty ("channel_input_routing", 3, nullptr);
    firstElementOf (first).setProperty ("bounds", "1, 2, 3, 4", nullptr);
    qvf::PluginParameterDatabase::getParameterValue (first.store, 1).setValue (0.25);
    EXPECT_EQ (second.store.getRoot().toXmlString(), secondBefore);

    // The first instance's state replaced as a preset load replaces it: the second's bindings
    // stay with its own tree.
    auto replacement = current (first).createCopy();
    replacement.getChildWithName ("other").getChildWithName ("input_routing").setProperty ("channel_input_routing", 2, nullptr);
    ASSERT_TRUE (first.store.getCurrent().replaceWith (replacement));
    EXPECT_EQ ((int) routingOf (first)["channel_input_routing"], 2);
    EXPECT_EQ (second.store.getRoot().toXmlString(), secondBefore);

    const auto firstBefore = first.store.getRoot().toXmlString();
    routingOf (second).setProperty ("channel_input_routing", 4, nullptr);
    qvf::PluginParameterDatabase::getParameterValue (second.store, 1).setValue (0.75);
    EXPECT_EQ (first.store.getRoot().toXmlString(), firstBefore);
    EXPECT_EQ (storedValue (second, 1), 0.75);
    EXPECT_EQ (storedValue (first, 1), 0.25);
}

TEST_F (PanowranglerAudioProcessorTest, aNewInstanceStartsFromTheDefaultPresetWhenTheLibraryHasOne)
{
    {
        PanowranglerAudioProcessor withoutPreset;
        EXPECT_EQ (storedValue (withoutPreset, 0), 1.0);
    }

    getUserPresetFolder().createDirectory();
    getUserPresetFolder().getChildFile ("Default.preset").replaceWithText ("<current><params><0><value value=\"2.5\"/></0></params>"
                                                                           "<__ident type_tag=\"PanoWrangler Keystone_plugin_presets\" instance_tag=\"plugin_presets\"/></current>");

    PanowranglerAudioProcessor processor;
    EXPECT_EQ (storedValue (processor, 0), 2.5);
    EXPECT_FLOAT_EQ (processor.getParameter (0), 2.5f / 3.0f);
}

// The "Default" preset is read at every construction, so a hostile one would take down every
// instance in every project: it is refused and logged, the instance starts from the built-in
// state, and the file is left as it was.
TEST_F (PanowranglerAudioProcessorTest, aHostileDefaultPresetIsRefusedAtConstructionAndLeftAlone)
{
    const auto defaultPreset = getUserPresetFolder().getChildFile ("Default.preset");
    getUserPresetFolder().createDirectory();

    expectEveryHostileDocumentRefusedAtConstruction (defaultPreset, "current");

    // Names that stand for no preset file: a FIFO would block its reader, /dev/zero never ends.
    const std::function<bool()> makers[] = {
        [&]
        { return ::mkfifo (defaultPreset.getFullPathName().toRawUTF8(), 0600) == 0; },
        [&]
        { return juce::File ("/dev/zero").createSymbolicLink (defaultPreset, true); },
    };

    for (const auto& make : makers)
    {
        defaultPreset.deleteFile();
        ASSERT_TRUE (make());

        PanowranglerAudioProcessor processor;
        EXPECT_EQ (storedValue (processor, 0), 1.0);
    }

    defaultPreset.deleteFile();
}

// The settings file is read at every construction too: a hostile one is refused in good time,
// the instance starts with the settings it has built in, and the file is left as it was.
TEST_F (PanowranglerAudioProcessorTest, aHostileSettingsFileIsRefusedAtConstructionAndLeftAlone)
{
    const auto settings = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/settings.dat");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory().wasOk());
    expectEveryHostileDocumentRefusedAtConstruction (settings, "config");
    settings.deleteFile();
}

// The bounds on outside documents must never refuse what the product writes: its largest files, a
// preset with a name of 64 characters of other scripts, the settings file with every setting (an
// address of 2,000 such characters among them) and the host's state carrying that preset's name,
// read back through the readers as they were written, far within every bound.
TEST_F (PanowranglerAudioProcessorTest, theLargestFilesTheProductWritesReadBackAsTheyWere)
{
    const auto name = juce::String::fromUTF8 ("\xc3\x9c"
                                              "ber & \xce\xa9mega 'Pad' \xe6\x97\xa5\xe6\x9c\xac ")
                      + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9\xe6\x97\xa5"), 21);
    ASSERT_EQ (name.length(), 64);
    const auto longPath = "/" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 2000);
    getUserPresetFolder().createDirectory();

    juce::ValueTree settings;
    juce::MemoryBlock state;
    {
        PanowranglerAudioProcessor writer;
        writer.setParameter (0, 0.5f);
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return storedValue (writer, 0) == 1.5; }));
        ASSERT_TRUE (writer.getPresetTarget().saveToFile (writer.getPresetTarget().getLibrary()->getChild ("main")->getChild (name)).wasOk());

        auto& config = writer.store.getGlobalConfig();
        auto node = config.getConfigTree();
        node.setProperty ("RunTourOnOpen", juce::String::repeatedString ("tour ", 20), nullptr);
        node.setProperty ("SPLASH_SCREEN_DATE", juce::Time::getCurrentTime().toMilliseconds(), nullptr);
        // Where the library is already: the preset is read back from it.
        node.setProperty ("library_directory", qvf::LibraryLocation::getDefaultUserLibraryDirectory(), nullptr);
        node.setProperty ("send_crash_reports", true, nullptr);
        node.setProperty ("crash_report_url", "https://example.invalid/" + longPath, nullptr);
        config.saveToFile();
        settings = node.createCopy();
        writer.getStateInformation (state);
    }

    const auto presetFile = getUserPresetFolder().getChildFile (name + ".preset");
    const juce::String texts[] = {
        presetFile.loadFileAsString(),
        home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/settings.dat").loadFileAsString(),
        juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9),
    };

    for (const auto& text : texts)
    {
        ASSERT_TRUE (text.contains ("&#233;")) << text; // JUCE writes other scripts as references
        const auto xml = qvf::OutsideXml::parse (text, "a file the product wrote");
        ASSERT_NE (xml, nullptr) << text;

        int elements = 0, attributes = 0;
        std::set<juce::String> names;
        const std::function<void (const juce::XmlElement&)> count = [&] (const juce::XmlElement& element)
        {
            ++elements;
            attributes += element.getNumAttributes();
            names.insert (element.getTagName());

            for (int i = 0; i < element.getNumAttributes(); ++i)
                names.insert (element.getAttributeName (i));

            for (const auto* child : element.getChildIterator())
                count (*child);
        };
        count (*xml);
        EXPECT_LE (elements * 8, qvf::OutsideXml::maximumElements);
        EXPECT_LE (attributes * 8, qvf::OutsideXml::maximumAttributesInAll);
        EXPECT_LE ((int) names.size() * 4, qvf::OutsideNames::maximumNewNamesInDocument) << names.size() << " names";
    }

    qvf::test::takePendingErrors();
    PanowranglerAudioProcessor reader;
    EXPECT_TRUE (reader.store.getGlobalConfig().getConfigTree().isEquivalentTo (settings));

    reader.setParameter (0, 0.0f);
    ASSERT_TRUE (reader.getPresetTarget().loadFile (reader.getPresetTarget().getLibrary()->getChild ("main")->getChild (name + ".preset")).wasOk());
    EXPECT_EQ (storedValue (reader, 0), 1.5);

    reader.setParameter (0, 0.0f);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedValue (reader, 0) == 0.0; }));
    reader.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (storedValue (reader, 0), 1.5);
    EXPECT_EQ (current (reader).getChildWithName ("__metadata")["name"].toString(), name);
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

// What JUCE's parser pays for by the byte (names, references) is bounded by bytes. A state or
// preset within the bounds is taken in good time and keeps what this edition does not know (a
// later edition's settings survive a save here), so a save afterwards costs no more than the read
// did; one beyond them is refused in good time and changes nothing. Host state and preset file
// alike, each followed by the host's save.
TEST_F (PanowranglerAudioProcessorTest, aDocumentWithinTheByteBoundsIsTakenAndSavedInGoodTimeAndOneBeyondThemIsRefused)
{
    const auto names = [] (const juce::String& before, int count, int length, const juce::String& after)
    {
        juce::MemoryOutputStream text;

        for (int i = 0; i < count; ++i)
            text << before << juce::String::repeatedString ("n", length - juce::String (i).length()) << i << after;

        return text.toString();
    };

    struct Shape
    {
        const char* what;
        std::function<juce::String (int count)> unknownContent; // put into "other"
        int within, beyond;
    };
    const Shape shapes[] = {
        { "distinct element names of 1,900 bytes", [&] (int count)
          { return names ("<", count, 1900, "/>"); },
          400, 16000 },
        { "distinct attribute names of 500 bytes", [&] (int count)
          { return juce::String::repeatedString ("<e" + names (" ", 1000, 500, "=\"\"") + "/>", count); },
          1, 32 },
        // Spread over values short enough for JUCE to copy each at every reference in time.
        { "references in attribute values", [] (int count)
          { return juce::String::repeatedString ("<t v=\"" + juce::String::repeatedString ("&lt;", 64) + "\"/>", count / 64); },
          qvf::OutsideXml::maximumReferences / 2, qvf::OutsideXml::maximumReferences + 64 },
        { "character references in an attribute", [] (int count)
          { return "<t v=\"" + juce::String::repeatedString ("&#128512;", count) + "\"/>"; },
          2000, 2 << 20 },
    };

    PanowranglerAudioProcessor processor;
    processor.setParameter (0, 0.5f);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedValue (processor, 0) == 1.5; }));
    juce::MemoryBlock own;
    processor.getStateInformation (own);
    const auto ownText = juce::String::fromUTF8 (static_cast<const char*> (own.getData()) + 8, (int) own.getSize() - 9);
    ASSERT_TRUE (ownText.contains ("<other"));
    getUserPresetFolder().createDirectory();
    const auto presetFile = getUserPresetFolder().getChildFile ("Bounds.preset");
    auto& target = processor.getPresetTarget();

    enum class Reader
    {
        hostState,
        preset
    };

    for (const auto& shape : shapes)
    {
        for (const auto count : { shape.within, shape.beyond })
        {
            for (const auto reader : { Reader::hostState, Reader::preset })
            {
                const bool taken = count == shape.within;
                SCOPED_TRACE (juce::String (shape.what) + (taken ? ", within" : ", beyond") + (reader == Reader::hostState ? ", host state" : ", preset"));
                const auto text = ownText.replaceFirstOccurrenceOf ("<other", "<other><unknown>" + shape.unknownContent (count) + "</unknown></other><other");
                const auto documentBytes = (size_t) text.getNumBytesAsUTF8();
                juce::MemoryBlock chunk;

                // The chunk as the processor writes it (magic, length, text and a zero byte), made
                // without JUCE's parser, which would take minutes over some of these texts.
                if (reader == Reader::hostState)
                {
                    juce::MemoryOutputStream out (chunk, false);
                    out.write (own.getData(), 4);
                    out.writeInt ((int) documentBytes);
                    out << text;
                    out.writeByte (0);
                }
                else
                    ASSERT_TRUE (presetFile.replaceWithText (text.replace ("</current>", "<__ident type_tag=\"" + target.getTypeTag() + "\"/></current>")));

                processor.setParameter (0, 0.0f);
                ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                                   { return storedValue (processor, 0) == 0.0; }));
                current (processor).getChildWithName ("other").removeAllChildren (nullptr);
                const auto before = current (processor).createCopy();
                qvf::test::takePendingErrors();

                {
                    const auto start = qvf::test::HostileDocuments::processorMs();
                    const qvf::test::AllocationCounter memory;

                    if (reader == Reader::hostState)
                    {
                        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                    }
                    else
                    {
                        // A refused preset is the load's failure, for its caller to report.
                        const auto loaded = target.loadFile (target.getLibrary()->getChild ("main")->getChild ("Bounds.preset"));
                        EXPECT_EQ (loaded.wasOk(), taken) << loaded.getErrorMessage();
                        EXPECT_EQ (loaded.getErrorMessage().isEmpty(), taken);
                    }

                    EXPECT_LT (qvf::test::HostileDocuments::processorMs() - start, qvf::test::HostileDocuments::answerBoundMs);
                    EXPECT_LE (memory.getPeakBytes(), qvf::test::HostileDocuments::peakBytesBound (documentBytes));
                }

                const auto unknown = current (processor).getChildWithName ("other").getChildWithName ("unknown");
                EXPECT_EQ (storedValue (processor, 0), taken ? 1.5 : 0.0);
                EXPECT_EQ (unknown.isValid(), taken);
                EXPECT_EQ (qvf::test::takePendingErrors().empty(), taken || reader == Reader::preset);

                if (! taken)
                {
                    EXPECT_TRUE (current (processor).isEquivalentTo (before));
                }

                const auto start = qvf::test::HostileDocuments::processorMs();
                const qvf::test::AllocationCounter memory;
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                EXPECT_LT (qvf::test::HostileDocuments::processorMs() - start, qvf::test::HostileDocuments::answerBoundMs);
                EXPECT_LE (memory.getPeakBytes(), qvf::test::HostileDocuments::peakBytesBound (documentBytes));
                EXPECT_LE (saved.getSize(), documentBytes + own.getSize());
                EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9).contains ("<unknown>"), taken);
            }
        }
    }

    presetFile.deleteFile();
}

// The gate judges a document by what it costs read and by what it costs once JUCE's writer has
// saved it, which writes every character markup reserves or that is not printable ASCII as a
// reference (six bytes for a quote). So whatever the host's state or a preset brings, the program
// either refuses it at the first read, saying why and changing nothing, or takes it, saves it (the
// host's save, Save Preset) and takes that save again, equal to what it held.
TEST_F (PanowranglerAudioProcessorTest, everyDocumentTakenIsSavedInAFormTakenAgainAndEqualAndAnyOtherIsRefusedAtOnce)
{
    const auto repeated = [] (const char* utf8, int count)
    { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), count); };

    PanowranglerAudioProcessor writer;
    juce::MemoryBlock own;
    writer.getStateInformation (own);
    const auto ownText = juce::String::fromUTF8 (static_cast<const char*> (own.getData()) + 8, (int) own.getSize() - 9);
    const auto withUnknown = [&] (const juce::String& content)
    { return ownText.replaceFirstOccurrenceOf ("<other", "<other>" + content + "</other><other"); };
    // Content that makes the whole document exactly the cap's size.
    const auto valueFillingTheCap = [&] (const char* character, const char* quote)
    {
        const auto frame = (int) withUnknown (juce::String ("<u v=") + quote + quote + "/>").getNumBytesAsUTF8();
        return juce::String ("<u v=") + quote + repeated (character, (int) qvf::OutsideXml::maximumDocumentBytes - frame) + quote + "/>";
    };

    struct Row
    {
        juce::String what, content;
        bool taken;
    };
    std::vector<Row> rows {
        { "8,200 quotes in one value in single quotes", "<u v='" + repeated ("\"", 8200) + "'/>", false },
        { "8,000 quotes in one value in single quotes", "<u v='" + repeated ("\"", 8000) + "'/>", true },
        { "6,000 accented letters in one value", "<u v=\"" + repeated ("\xc3\xa9", 6000) + "\"/>", false },
        { "32,000 values of 9 accented letters", [&]
          {
              juce::String element ("<u");

              for (int i = 0; i < 1000; ++i)
                  element << " a" << i << "=\"" << repeated ("\xc3\xa9", 9) << "\"";

              return juce::String::repeatedString (element + "/>", 32);
          }(),
          false },
        { "one value of 16 MiB of quotes", "<u v='" + repeated ("\"", 16 << 20) + "'/>", false },
        { "one value of quotes at the cap", valueFillingTheCap ("\"", "'"), false },
        { "one plain value at the cap", valueFillingTheCap ("A", "\""), false },
    };

    // Every class of character JUCE writes as a reference, as the reader takes each in a value;
    // in text, which the program's tree does not hold, each is refused.
    struct Character
    {
        const char* what;
        const char* inValue;
        const char* inText;
    };
    const Character characters[] = {
        { "quotes", "&quot;", "\"" },
        { "less-than signs", "<", "&lt;" },
        { "greater-than signs", ">", ">" },
        { "ampersands", "&amp;", "&amp;" },
        { "tabs", "\t", "\t" },
        { "carriage returns", "\r", "\r" },
        { "line feeds", "\n", "\n" },
        { "control characters", "\x01", "\x01" },
        { "deletes", "\x7f", "\x7f" },
        { "ASCII JUCE does not list", "`^", "`^" },
        { "accented letters", "\xc3\xa9", "\xc3\xa9" },
        { "CJK", "\xe6\x97\xa5", "\xe6\x97\xa5" },
        { "characters beyond the basic plane", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80" },
    };

    for (const auto& c : characters)
    {
        rows.push_back ({ juce::String ("a value of ") + c.what, "<u v=\"x" + repeated (c.inValue, 100) + "x\"/>", true });
        rows.push_back ({ juce::String ("text of ") + c.what, "<u>x" + repeated (c.inText, 100) + "x</u>", false });
    }

    getUserPresetFolder().createDirectory();
    const auto node = writer.getPresetTarget().getLibrary()->getChild ("main")->getChild ("Shape.preset");
    const auto presetFile = getUserPresetFolder().getChildFile ("Shape.preset");

    enum class Reader
    {
        hostState,
        preset
    };

    for (const auto& row : rows)
    {
        for (const auto reader : { Reader::hostState, Reader::preset })
        {
            SCOPED_TRACE (row.what + (reader == Reader::hostState ? ", host state" : ", preset"));
            const auto text = withUnknown (row.content);

            // Reads the document (a host's chunk, or the preset file) into the processor; true when
            // it was taken. Why one was refused is logged, or for a preset said by the load, for
            // its caller to report.
            juce::String reason;
            const auto read = [&] (PanowranglerAudioProcessor& p, const juce::MemoryBlock& chunk)
            {
                if (reader == Reader::hostState)
                {
                    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
                    return current (p).getChildWithName ("other").getChildWithName ("u").isValid();
                }

                const auto loaded = p.getPresetTarget().loadFile (node);
                reason = loaded.getErrorMessage();
                return loaded.wasOk();
            };

            juce::MemoryBlock chunk;

            if (reader == Reader::hostState)
            {
                juce::MemoryOutputStream out (chunk, false);
                out.write (own.getData(), 4);
                out.writeInt ((int) text.getNumBytesAsUTF8());
                out << text;
                out.writeByte (0);
            }
            else
                ASSERT_TRUE (presetFile.replaceWithText (text.replace ("</current>", "<__ident type_tag=\"" + writer.getPresetTarget().getTypeTag() + "\"/></current>")));

            PanowranglerAudioProcessor first;
            const auto before = current (first).createCopy();
            qvf::test::takePendingErrors();

            if (! row.taken)
            {
                EXPECT_FALSE (read (first, chunk));
                EXPECT_TRUE (current (first).isEquivalentTo (before));

                juce::String logged;

                for (const auto& error : qvf::test::takePendingErrors())
                    logged << error.message;

                if (reader == Reader::hostState)
                    EXPECT_TRUE (logged.contains ("Refused to read") || logged.contains ("too large")) << logged;
                else
                    EXPECT_TRUE (reason.isNotEmpty() && ! logged.contains ("Refused to read")) << reason << " / " << logged;

                continue;
            }

            ASSERT_TRUE (read (first, chunk));
            EXPECT_TRUE (qvf::test::takePendingErrors().empty());

            juce::MemoryBlock saved;

            if (reader == Reader::hostState)
                first.getStateInformation (saved);
            else
                ASSERT_TRUE (first.getPresetTarget().saveToFile (node).wasOk());

            PanowranglerAudioProcessor second;
            ASSERT_TRUE (read (second, saved));
            EXPECT_TRUE (qvf::test::takePendingErrors().empty());
            EXPECT_TRUE (current (second).isEquivalentTo (current (first)));
        }
    }

    presetFile.deleteFile();
}

// A host state over the cap is refused before its text is checked, decoded or copied: it costs
// nothing beyond the bytes the host gave, and changes nothing.
TEST_F (PanowranglerAudioProcessorTest, aHostStateOverTheCapIsRefusedBeforeItIsDecodedOrCopied)
{
    PanowranglerAudioProcessor processor;
    const auto before = current (processor).createCopy();
    const auto textBytes = qvf::OutsideXml::maximumDocumentBytes + 1;
    juce::MemoryBlock chunk ((size_t) textBytes + 9, false);
    const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356), juce::ByteOrder::swapIfBigEndian ((juce::uint32) textBytes) };
    chunk.copyFrom (header, 0, sizeof (header));
    const auto text = "<current v=\"" + juce::String::repeatedString ("A", (int) textBytes - 15) + "\"/>";
    chunk.copyFrom (text.toRawUTF8(), 8, (size_t) textBytes);
    chunk[(int) textBytes + 8] = 0;
    qvf::test::takePendingErrors();

    {
        const qvf::test::AllocationCounter memory;
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_LT (memory.getPeakBytes(), 1 << 20);
    }

    EXPECT_TRUE (current (processor).isEquivalentTo (before));
    const auto errors = qvf::test::takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (errors[0].message.contains ("larger than")) << errors[0].message;
}

// The one large thing a document of the product's may carry is a stored sample, as one base-64
// value: a preset holding one of nearly AudioSampleFile::maxWavBytes loads in good time and
// little memory, its samples as they were, and saves again byte for byte as it was (the WAV
// file's metadata carries the time it was made, not that of the save).
TEST_F (PanowranglerAudioProcessorTest, aPresetCarryingAStoredSampleNearItsBoundLoadsAndSavesAsItWas)
{
    // 24-bit stereo frames, with room for the WAV file's headers and metadata.
    const int frames = (int) ((qvf::AudioSampleFile::maxWavBytes - 4096) / 6);
    juce::AudioBuffer<float> samples (2, frames);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            samples.setSample (ch, i, (float) ((i * (ch + 3)) % 8192 - 4096) / 8388608.0f); // exact in 24 bits

    const auto sampleIn = [] (PanowranglerAudioProcessor& p)
    {
        return dynamic_cast<qvf::AudioSampleFile*> (current (p).getChildWithName ("other")["sample"].getObject());
    };

    getUserPresetFolder().createDirectory();
    const auto presetFile = getUserPresetFolder().getChildFile ("Sampled.preset");
    juce::String written;
    {
        PanowranglerAudioProcessor writer;
        auto other = current (writer).getChildWithName ("other");
        other.setProperty ("sample", juce::var (qvf::AudioSampleFile::create (samples, 48000.0, "long.wav").get()), nullptr);
        other.setProperty ("shift_lrswap", 0, nullptr); // as a loaded preset holds it
        auto& target = writer.getPresetTarget();
        ASSERT_TRUE (target.saveToFile (target.getLibrary()->getChild ("main")->getChild ("Sampled")).wasOk());
        written = presetFile.loadFileAsString();
    }

    ASSERT_GT (presetFile.getSize(), (juce::int64) (qvf::AudioSampleFile::maxWavBytes - 8192) * 4 / 3);
    ASSERT_LT (presetFile.getSize(), qvf::OutsideXml::maximumDocumentBytes);

    PanowranglerAudioProcessor reader;
    auto& target = reader.getPresetTarget();
    const auto node = target.getLibrary()->getChild ("main")->getChild ("Sampled.preset");
    qvf::test::takePendingErrors();

    {
        const auto start = qvf::test::HostileDocuments::processorMs();
        const qvf::test::AllocationCounter memory;
        ASSERT_TRUE (target.loadFile (node).wasOk());
        EXPECT_LT (qvf::test::HostileDocuments::processorMs() - start, qvf::test::HostileDocuments::largestDocumentBoundMs);
        EXPECT_LE (memory.getPeakBytes(), qvf::test::HostileDocuments::peakBytesBound ((size_t) presetFile.getSize()));
    }

    const auto* loaded = sampleIn (reader);
    ASSERT_NE (loaded, nullptr);
    ASSERT_NE (loaded->getBuffer(), nullptr);
    ASSERT_EQ (loaded->getBuffer()->getNumChannels(), 2);
    ASSERT_EQ (loaded->getBuffer()->getNumSamples(), frames);

    for (int ch = 0; ch < 2; ++ch)
        ASSERT_EQ (std::memcmp (loaded->getBuffer()->getReadPointer (ch), samples.getReadPointer (ch), sizeof (float) * (size_t) frames), 0) << "channel " << ch;

    {
        const auto start = qvf::test::HostileDocuments::processorMs();
        ASSERT_TRUE (target.saveToFile (node).wasOk());
        EXPECT_LT (qvf::test::HostileDocuments::processorMs() - start, qvf::test::HostileDocuments::largestDocumentBoundMs);
    }

    const auto rewritten = presetFile.loadFileAsString();
    EXPECT_EQ (rewritten.length(), written.length());
    EXPECT_TRUE (rewritten == written) << "the text is too long to print";
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
    presetFile.deleteFile();
}

// The nesting limit on outside documents must never refuse what the product writes: its deepest
// tree, the whole store with the interface definition, stays well within it.
TEST_F (PanowranglerAudioProcessorTest, theDeepestTreeTheProductWritesIsFarWithinTheNestingLimit)
{
    PanowranglerAudioProcessor processor;

    const std::function<int (const juce::XmlElement&)> depthOf = [&] (const juce::XmlElement& element)
    {
        int deepest = 0;

        for (const auto* child : element.getChildIterator())
            deepest = juce::jmax (deepest, depthOf (*child));

        return deepest + 1;
    };

    const auto whole = processor.store.getRoot().createXml();
    ASSERT_NE (whole, nullptr);

    const auto deepest = depthOf (*whole);
    EXPECT_GT (deepest, 8) << "the definition tree is part of the store";
    EXPECT_LE (deepest * 2, qvf::OutsideXml::maximumDepth) << "deepest tree: " << deepest;

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    juce::String reason;
    EXPECT_NE (qvf::OutsideXml::parse (text, "the product's state", &reason), nullptr) << reason;
}

namespace
{
/** The processor's own state with as many elements of names no other document holds under
    "other" (numbered from first down, so that each sorts before the names of every document made
    before it), as a host chunk. */
juce::String newName (int number)
{
    return "n" + juce::String::toHexString (number).paddedLeft ('0', 8);
}

/** The text as a host chunk of the processor's state. */
juce::MemoryBlock chunkOf (const juce::String& text)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt ((int) qvf::VeltraneProcessor::stateChunkMagic);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return chunk;
}

juce::MemoryBlock stateWithNewNames (const juce::MemoryBlock& own, int first, int count)
{
    juce::MemoryOutputStream names;

    for (int i = 0; i < count; ++i)
        names << "<" << newName (first - i) << "/>";

    const auto ownText = juce::String::fromUTF8 (static_cast<const char*> (own.getData()) + 8, (int) own.getSize() - 9);
    return chunkOf (ownText.replaceFirstOccurrenceOf ("<other", "<other><unknown>" + names.toString() + "</unknown></other><other"));
}

/** As many new names as a state may bring beside the names of the processor's own state. */
constexpr int perState = qvf::OutsideNames::maximumNewNamesInDocument - 64;

/** Whether the state holds new names, and those from first when given. */
bool holdsNewNames (PanowranglerAudioProcessor& p, std::optional<int> first = {})
{
    const auto unknown = p.store.getCurrent().getNode().getChildWithName ("other").getChildWithName ("unknown");
    return unknown.isValid() && (! first.has_value() || unknown.getChild (0).hasType (newName (*first)));
}

/** Whether the audio thread's copy of the state holds new names. */
bool audioCopyHoldsNewNames (PanowranglerAudioProcessor& p)
{
    const auto copy = p.store.getCriticalThreadValueTree().getCriticalRoot().getChild (0);
    return copy.getChildWithName ("other").getChildWithName ("unknown").isValid();
}

/** Until the audio thread's copies of states let go are freed. */
void collectGarbage()
{
    for (int pass = 0; pass < 3; ++pass)
        qvf::GarbageCollector::getInstance()->runCollectionPass();
}
} // namespace

// JUCE keeps every name of every document in one pool for the process, whose inserts and sweeps
// cost what the whole pool holds: instances each restoring their own state of many names took
// longer one after another (the 20th over 20 s), and a small state after one of them let go took
// as long. The names from outside that the process holds are bounded: instances take states of
// new names until the bound, then one is refused with its reason and changes nothing; once an
// instance lets go, the room is there again. A state of more new names than one document may
// bring is refused however much room is left.
TEST_F (PanowranglerAudioProcessorTest, instancesTakeStatesOfNewNamesUpToTheProcessBoundAndTheRoomComesBackWhenOneLetsGo)
{
    juce::MemoryBlock own;
    PanowranglerAudioProcessor().getStateInformation (own);

    std::vector<std::unique_ptr<PanowranglerAudioProcessor>> instances;
    int first = 1 << 28;
    qvf::test::takePendingErrors();

    const auto restoreNewNames = [&] (PanowranglerAudioProcessor& p, int count)
    {
        const auto chunk = stateWithNewNames (own, first, count);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_LE (qvf::OutsideNames::getNumHeld(), qvf::OutsideNames::maximumNamesHeld);
        const bool taken = holdsNewNames (p, first);
        first -= count;
        return taken;
    };

    for (;;)
    {
        ASSERT_LE ((int) instances.size(), qvf::OutsideNames::maximumNamesHeld / perState) << "no bound for the process";
        instances.push_back (std::make_unique<PanowranglerAudioProcessor>());

        if (! restoreNewNames (*instances.back(), perState))
            break;
    }

    // Refused for the room the process has left, with that reason, changing nothing.
    const auto errors = qvf::test::takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (errors[0].message.contains ("element and attribute names from other documents")) << errors[0].message;
    EXPECT_GT (qvf::OutsideNames::getNumHeld() + perState, qvf::OutsideNames::maximumNamesHeld);
    EXPECT_FALSE (holdsNewNames (*instances.back()));
    EXPECT_EQ (storedValue (*instances.back(), 0), 1.0);

    // The first instance lets go of its state: its room serves the next document.
    instances.front().reset();
    collectGarbage();
    EXPECT_TRUE (restoreNewNames (*instances.back(), perState));
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());

    // A small state afterwards is taken as it comes.
    const auto start = qvf::test::HostileDocuments::processorMs();
    instances.back()->setStateInformation (own.getData(), (int) own.getSize());
    EXPECT_LT (qvf::test::HostileDocuments::processorMs() - start, qvf::test::HostileDocuments::answerBoundMs);
    EXPECT_FALSE (holdsNewNames (*instances.back()));

    // One name more than a document may bring is refused, with room or without.
    instances.clear();
    collectGarbage();
    PanowranglerAudioProcessor alone;
    EXPECT_FALSE (restoreNewNames (alone, qvf::OutsideNames::maximumNewNamesInDocument + 1));
    const auto refusal = qvf::test::takePendingErrors();
    ASSERT_EQ (refusal.size(), 1u);
    EXPECT_TRUE (refusal[0].message.contains ("names new to this process")) << refusal[0].message;
    EXPECT_TRUE (restoreNewNames (alone, perState));
}

// A host that loads project after project, or lets the user try preset after preset, while
// stopped: each state replaced is let go at once, though no block runs to take the audio thread's
// copy of it, so its names are let go too and the room for names never runs out.
TEST_F (PanowranglerAudioProcessorTest, statesReplacedWhileNoAudioRunsAreLetGo)
{
    PanowranglerAudioProcessor processor;
    juce::MemoryBlock own;
    processor.getStateInformation (own);
    const int restores = 2 * qvf::OutsideNames::maximumNamesHeld / perState;
    int mostCopies = 0;

    for (int restore = 0; restore < restores; ++restore)
    {
        const auto first = (restores - restore) * perState;
        const auto chunk = stateWithNewNames (own, first, perState);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        ASSERT_TRUE (holdsNewNames (processor, first)) << "restore " << restore;

        // The copy for the audio thread is built at the next tick.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return ! processor.store.getCriticalThreadValueTree().isRebuildPending(); }));
        collectGarbage();
        mostCopies = juce::jmax (mostCopies, qvf::ValueTreeCopy::getNumLive());
    }

    // The copy waiting for the first block, and one the collector has still to free.
    EXPECT_LE (mostCopies, 2);
}

// Instances holding states of many names of their own cannot make another refuse its own state,
// whose names are the program's, nor a state of a later edition with a few dozen names this one
// does not know, and once they take a plain state, with audio running, never run or stopped by the
// host after a block, the names of the states they held make room again.
TEST_F (PanowranglerAudioProcessorTest, othersHoldingManyNamesNeverMakeAnInstanceRefuseItsOwnOrALaterEditionsStateAndTheirPlainStatesFreeTheRoom)
{
    juce::MemoryBlock own;
    {
        PanowranglerAudioProcessor source;
        qvf::PluginParameterDatabase::getParameterValue (source.store, 0) = 2.0;
        source.getStateInformation (own);
    }

    // The others' states hold none of the program's names but the root's and "other"'s.
    const auto bare = chunkOf ("<current><other/></current>");
    std::vector<std::unique_ptr<PanowranglerAudioProcessor>> others;
    int first = 1 << 26;

    const auto restoreNewNames = [&] (PanowranglerAudioProcessor& p, const juce::MemoryBlock& base, int count)
    {
        const auto chunk = stateWithNewNames (base, first, count);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        const bool taken = holdsNewNames (p, first);
        first -= count;
        return taken;
    };

    PanowranglerAudioProcessor late;

    for (bool taken = true; taken;)
    {
        ASSERT_LE ((int) others.size(), qvf::OutsideNames::maximumNamesHeld / perState) << "no bound for the process";
        others.push_back (std::make_unique<PanowranglerAudioProcessor>());
        taken = restoreNewNames (*others.back(), bare, perState);
    }

    // Half of the instances run audio: their audio thread takes its copy of the state. A quarter
    // run one block and are then deactivated by the host, which runs none after it.
    const auto copiesBuilt = [&]
    {
        return qvf::test::pumpUntil ([&]
                                     { return std::none_of (others.begin(), others.end(), [] (const auto& p)
                                                            { return p->store.getCriticalThreadValueTree().isRebuildPending(); }); });
    };

    const auto runsAudio = [] (size_t i)
    { return i % 2 == 0; };
    const auto stopsAfterABlock = [] (size_t i)
    { return i % 4 == 1; };

    const auto runBlocks = [&] (const auto& which)
    {
        for (size_t i = 0; i < others.size(); ++i)
        {
            if (! which (i))
                continue;

            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            others[i]->processBlock (buffer, midi);
        }
    };

    for (size_t i = 0; i < others.size(); ++i)
        if (runsAudio (i) || stopsAfterABlock (i))
            others[i]->prepareToPlay (48000.0, 64);

    ASSERT_TRUE (copiesBuilt());
    runBlocks ([&] (size_t i)
               { return runsAudio (i) || stopsAfterABlock (i); });

    for (size_t i = 0; i < others.size(); ++i)
        if (stopsAfterABlock (i))
            others[i]->releaseResources();

    // Documents the test holds take what room is left, beside the room kept for small ones, and
    // then that room too.
    std::deque<std::string> texts;
    std::vector<std::unique_ptr<qvf::OutsideNames>> held;

    const auto hold = [&] (int count)
    {
        auto names = std::make_unique<qvf::OutsideNames>();

        for (int i = 0; i < count; ++i)
        {
            const auto& name = texts.emplace_back (newName (first--).toStdString());
            names->add (name.data(), name.data() + name.size());
        }

        const bool taken = names->admit().isEmpty();

        if (taken)
            held.push_back (std::move (names));

        return taken;
    };

    hold (qvf::OutsideNames::maximumNamesHeld - qvf::OutsideNames::getNumHeld());
    ASSERT_EQ (qvf::OutsideNames::getNumHeld(), qvf::OutsideNames::maximumNamesHeld);
    const auto sharedFull = held.size();

    while (hold (qvf::OutsideNames::namesKeptPerInstance))
        ASSERT_LE (held.size(), sharedFull + others.size() + 1) << "no bound for the process";

    hold (qvf::OutsideNames::maximumNamesHeld + qvf::OutsideNames::namesKeptPerInstance * (int) (others.size() + 1) - qvf::OutsideNames::getNumHeld());
    qvf::test::takePendingErrors();

    // The instance's own state, as it saved it.
    late.setStateInformation (own.getData(), (int) own.getSize());
    EXPECT_EQ (storedValue (late, 0), 2.0);
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());

    // A later edition's state: the few dozen names it adds take the room kept for them.
    held.resize (sharedFull);
    EXPECT_TRUE (restoreNewNames (late, own, 40));
    EXPECT_EQ (storedValue (late, 0), 2.0);
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());

    // The others take a plain state, with audio or without: the names they held make room.
    held.clear();

    for (auto& other : others)
    {
        other->setStateInformation (own.getData(), (int) own.getSize());
        ASSERT_FALSE (holdsNewNames (*other));
    }

    ASSERT_TRUE (copiesBuilt());
    runBlocks (runsAudio);

    // No copy on the audio side, taken by a block or not, keeps the names of a state.
    EXPECT_TRUE (std::none_of (others.begin(), others.end(), [] (const auto& p)
                               { return audioCopyHoldsNewNames (*p); }));
    collectGarbage();
    EXPECT_TRUE (restoreNewNames (late, own, perState));
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());

    // Taken where the room was needed, the names of the others' states are all let go.
    EXPECT_TRUE (restoreNewNames (late, own, qvf::OutsideNames::maximumNewNamesInDocument - 64));
    EXPECT_LE (qvf::OutsideNames::getNumHeld(), qvf::OutsideNames::maximumNewNamesInDocument * 2);
}

TEST_F (PanowranglerAudioProcessorTest, aRestoredHostStateGoesThroughTheProductTargetAndItsUpgrade)
{
    PanowranglerAudioProcessor source;
    qvf::PluginParameterDatabase::getParameterValue (source.store, 1) = 0.5;
    current (source).getChildWithName ("other").removeProperty ("shift_lrswap", nullptr);

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    PanowranglerAudioProcessor destination;
    destination.setStateInformation (chunk.getData(), (int) chunk.getSize());

    // An older state without "shift_lrswap" gets it as it is applied.
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedValue (destination, 1) == 0.5; }));
    EXPECT_EQ (current (destination).getChildWithName ("other")["shift_lrswap"].toString(), "0");
    EXPECT_FLOAT_EQ (destination.getParameter (1), 0.75f);
}

// A preset from a newer edition may hold only the settings it uses: a missing on-switch must not
// silence its channel, whatever "enabled" says; a switch the state holds keeps its value.
TEST_F (PanowranglerAudioProcessorTest, aRestoredInputRoutingWithoutItsSwitchesPlaysWithTheirDefaults)
{
    // The last block of a tone through a processor restored with the given input routing (none:
    // the state as a new instance saves it).
    const auto playedWith = [] (const char* routingXml)
    {
        PanowranglerAudioProcessor source;
        auto state = current (source).createCopy();

        if (routingXml != nullptr)
        {
            auto other = state.getChildWithName ("other");
            other.removeChild (other.getChildWithName ("input_routing"), nullptr);
            other.appendChild (juce::ValueTree::fromXml (routingXml), nullptr);
        }

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*state.createXml(), chunk);

        PanowranglerAudioProcessor processor;
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // The audio thread's copy of the restored state, installed as audio starts.
        EXPECT_TRUE (processor.store.getCriticalThreadValueTree().rebuild());
        processor.setPlayConfigDetails (2, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            for (int i = 0; i < 256; ++i)
            {
                const auto phase = (float) (block * 256 + i) * 0.05f;
                buffer.setSample (0, i, 0.5f * std::sin (phase));
                buffer.setSample (1, i, 0.25f * std::cos (phase));
            }

            processor.processBlock (buffer, midi);
        }

        return buffer;
    };

    const auto reference = playedWith (nullptr);
    ASSERT_GT (reference.getRMSLevel (0, 0, 256) + reference.getRMSLevel (1, 0, 256), 0.1f);

    // Whether the restored routing plays as a new instance's does; a switch the state holds off
    // must still change the sound.
    const struct
    {
        const char* routing;
        bool asNew;
    } cases[] = {
        { "<input_routing enabled=\"1\"/>", true },
        { "<input_routing enabled=\"0\"/>", true },
        { "<input_routing/>", true },
        { "<input_routing enabled=\"1\" channel_l_on=\"1\" channel_input_routing=\"0\"/>", true },
        { "<input_routing enabled=\"1\" channel_l_on=\"0\"/>", false },
    };

    for (const auto& c : cases)
    {
        const auto played = playedWith (c.routing);
        bool same = true;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                same = same && played.getSample (channel, i) == reference.getSample (channel, i);

        EXPECT_EQ (same, c.asNew) << c.routing;
        EXPECT_GT (played.getRMSLevel (0, 0, 256) + played.getRMSLevel (1, 0, 256), 0.05f) << c.routing;
    }
}

TEST_F (PanowranglerAudioProcessorTest, theBlockRunsTheProductEngineOnTheHostParameters)
{
    PanowranglerAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    ASSERT_EQ (processor.audioStreams.size(), 2u);

    // Width 3 (all side), rotation 0.5, pan -0.5: far from the identity, so a pass-through or a
    // missing parameter shows at once.
    processor.setParameter (0, 1.0f);
    processor.setParameter (1, 0.75f);
    processor.setParameter (2, 0.25f);

    juce::AudioBuffer<float> buffer (2, 64);
    std::vector<float> left, right;

    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, (float) (i + 1) * 0.01f);
        buffer.setSample (1, i, (float) (i + 1) * -0.02f);
        left.push_back (buffer.getSample (0, i));
        right.push_back (buffer.getSample (1, i));
    }

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // The values move throughout the block: the engine follows the recurrence in double precision.
    panowrangler::test::PreciseStereoChainModel model;
    model.process (left, right, {}, 2, 0, { 3.0f, 0.5f, -0.5f });

    for (int i = 0; i < 64; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i), left[(size_t) i], 5.0e-5f) << i;
        ASSERT_NEAR (buffer.getSample (1, i), right[(size_t) i], 5.0e-5f) << i;
    }
}

// A stored object standing for a setting the program reads refuses the host's state, the preset or
// the settings file, with its reason, and nothing changes: named as the width's value, a sample set
// the width to 0 without a word; named as the routing's switch, it made the upgrade of older states
// take the state for one, drop the sample and write the routing's other settings over with empty
// text; named as the consent to send crash reports, it read as consent. Every setting of a new
// instance's state, and every one the engine reads, is such a name.
TEST_F (PanowranglerAudioProcessorTest, aDocumentWhoseStoredObjectStandsForASettingIsRefusedAndChangesNothing)
{
    PanowranglerAudioProcessor p;
    qvf::PluginParameterDatabase::getParameterValue (p.store, 0) = 2.0;
    current (p).getChildWithName ("other").getChildWithName ("input_routing").setProperty ("channel_input_routing", 3, nullptr);
    juce::MemoryBlock before;
    p.getStateInformation (before);
    const auto state = juce::AudioProcessor::getXmlFromBinary (before.getData(), (int) before.getSize());
    ASSERT_NE (state, nullptr);

    juce::AudioBuffer<float> samples (1, 4);
    samples.clear();
    const auto sample = qvf::AudioSampleFile::create (samples, 44100.0, "a.wav");

    /** The state with the element's setting replaced by a stored sample of its name. */
    const auto standingFor = [&] (const char* path, const char* setting)
    {
        auto tree = juce::ValueTree::fromXml (*state);
        auto element = tree;

        for (const auto& name : juce::StringArray::fromTokens (path, "/", ""))
            element = element.getChildWithName (name);

        element.removeProperty (setting, nullptr);
        element.setProperty (setting, juce::var (sample.get()), nullptr);
        qvf::serializeObjectsInTree (tree);
        return tree.createXml();
    };

    const auto routingOf = [&]
    { return current (p).getChildWithName ("other").getChildWithName ("input_routing").createCopy(); };
    const auto routing = routingOf();
    const auto expectUnchanged = [&] (const char* reader)
    {
        EXPECT_EQ (storedValue (p, 0), 2.0) << reader;
        EXPECT_TRUE (routingOf().isEquivalentTo (routing)) << reader << ": " << routingOf().toXmlString();
        juce::MemoryBlock after;
        p.getStateInformation (after);
        EXPECT_EQ (after, before) << reader;
    };

    getUserPresetFolder().createDirectory();
    const auto presetFile = getUserPresetFolder().getChildFile ("Standing.preset");
    auto& target = p.getPresetTarget();

    for (const auto& [path, setting] : { std::pair { "params/0/value", "value" }, std::pair { "other/input_routing", "enabled" } })
    {
        SCOPED_TRACE (setting);
        const auto document = standingFor (path, setting);
        const auto reason = juce::String ("a stored object stands for \"") + setting + "\", a setting the program reads";

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*document, chunk);
        qvf::test::takePendingErrors();
        EXPECT_FALSE (p.restoreHostState (chunk.getData(), (int) chunk.getSize()));
        expectUnchanged ("the host's state");

        ASSERT_TRUE (presetFile.replaceWithText (document->toString()));
        const auto loaded = target.loadFile (target.getLibrary()->getChild ("main")->getChild ("Standing.preset"));
        EXPECT_TRUE (loaded.failed());
        EXPECT_TRUE (loaded.getErrorMessage().endsWith (reason)) << loaded.getErrorMessage();
        expectUnchanged ("the preset");

        // Beside the line on a preset without the mark of its kind, which is loaded all the same.
        // The preset's refusal is the load's failure, which its caller reports.
        juce::StringArray refusals;

        for (const auto& error : qvf::test::takePendingErrors())
            if (error.message.startsWith ("Refused to read "))
                refusals.add (error.message);

        EXPECT_EQ (refusals, juce::StringArray ("Refused to read the state the host restored: " + reason + ".")) << refusals.joinIntoString ("\n");
    }

    const auto& names = p.store.getSettingNames();

    const std::function<void (const juce::XmlElement&)> expectEverySettingNamed = [&] (const juce::XmlElement& element)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            EXPECT_TRUE (names.contains (element.getAttributeName (i))) << element.getAttributeName (i);

        for (const auto* child : element.getChildIterator())
            expectEverySettingNamed (*child);
    };

    expectEverySettingNamed (*state);

    for (const auto* engineSetting : { "fxselection", "mod_dest_a", "lfo_shape", "output_mode", "is_using_pan_before_width" })
        EXPECT_TRUE (names.contains (engineSetting)) << engineSetting;

    presetFile.deleteFile();

    // Every setting the framework reads by name from the settings file, as it is stored there.
    const auto settingsFile = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/settings.dat");

    for (const auto* setting : { "send_crash_reports", "width_v2", "height_v2", "RunTourOnOpen", "SPLASH_SCREEN_DATE",
                                 "maker_site_address", "library_directory", "crash_report_url" })
    {
        SCOPED_TRACE (setting);
        juce::ValueTree settings ("config");
        settings.setProperty (setting, juce::var (sample.get()), nullptr);
        qvf::serializeObjectsInTree (settings);
        ASSERT_TRUE (settingsFile.replaceWithText (settings.toXmlString()));
        qvf::test::takePendingErrors();

        PanowranglerAudioProcessor reader;
        EXPECT_FALSE (reader.store.getGlobalConfig().getConfigTree().hasProperty (setting));
        const auto errors = qvf::test::takePendingErrors();
        ASSERT_EQ (errors.size(), 1u);
        EXPECT_TRUE (errors[0].message.endsWith (juce::String (": a stored object stands for \"") + setting + "\", a setting the program reads."))
            << errors[0].message;
        settingsFile.deleteFile();
    }
}

// A host loading a project restores instance after instance back to back. What the instances
// restored before let go, taking plain states in place of states of many names, is freed as they
// let it go, and the next instance's state is taken at once, with no timer tick in between:
// whether their audio runs (a block took the plain state), never ran, was deactivated by the host
// after a block, or is still active with the host's engine stopped after a block (processing
// switched off, no block since), as when a project is restored with the transport at rest. No copy
// the audio side holds keeps a name of a state from outside.
TEST_F (PanowranglerAudioProcessorTest, statesOthersJustLetGoMakeRoomForTheNextInstanceWithoutATimerTick)
{
    enum class Audio
    {
        neverRuns,
        runs,
        deactivatedAfterABlock,
        engineStoppedAfterABlock
    };

    const struct
    {
        const char* what;
        Audio audio;
    } cases[] = {
        { "audio never runs", Audio::neverRuns },
        { "audio runs", Audio::runs },
        { "audio deactivated after a block", Audio::deactivatedAfterABlock },
        { "engine stopped after a block, still active", Audio::engineStoppedAfterABlock },
    };

    juce::MemoryBlock own;
    PanowranglerAudioProcessor().getStateInformation (own);

    // Together the others' states fill the room that documents of many names may take.
    constexpr int instances = 16;
    constexpr int namesEach = 1000;
    static_assert (instances * namesEach <= qvf::OutsideNames::maximumNamesHeld
                   && (instances - 1) * namesEach + perState > qvf::OutsideNames::maximumNamesHeld);

    int first = 1 << 27;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        collectGarbage();

        std::vector<std::unique_ptr<PanowranglerAudioProcessor>> others;
        PanowranglerAudioProcessor next;

        for (int i = 0; i < instances; ++i)
        {
            auto& other = *others.emplace_back (std::make_unique<PanowranglerAudioProcessor>());

            if (c.audio != Audio::neverRuns)
                other.prepareToPlay (48000.0, 64);

            const auto chunk = stateWithNewNames (own, first, namesEach);
            other.setStateInformation (chunk.getData(), (int) chunk.getSize());
            ASSERT_TRUE (holdsNewNames (other, first)) << "instance " << i;
            first -= namesEach;
        }

        // The audio side's copies of the states: waiting for the first block, or taken by one.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return std::none_of (others.begin(), others.end(), [] (const auto& p)
                                                                  { return p->store.getCriticalThreadValueTree().isRebuildPending(); }); }));

        for (auto& other : others)
        {
            if (c.audio == Audio::neverRuns)
                continue;

            other->processBlock (buffer, midi);
            ASSERT_FALSE (audioCopyHoldsNewNames (*other));

            if (c.audio == Audio::deactivatedAfterABlock)
                other->releaseResources();
            else if (c.audio == Audio::engineStoppedAfterABlock)
                other->reset();
        }

        collectGarbage();
        qvf::test::takePendingErrors();

        for (auto& other : others)
        {
            other->setStateInformation (own.getData(), (int) own.getSize());

            if (c.audio == Audio::runs)
                other->processBlock (buffer, midi);
        }

        const auto chunk = stateWithNewNames (own, first, perState);
        next.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_TRUE (holdsNewNames (next, first));
        EXPECT_TRUE (qvf::test::takePendingErrors().empty());
        EXPECT_LE (qvf::OutsideNames::getNumHeld(), qvf::OutsideNames::maximumNamesHeld + qvf::OutsideNames::namesKeptPerInstance * (instances + 1));
        first -= perState;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
