// What the product writes, it reads back as it was: a host state and a preset file that an
// instance wrote, given to another instance and written again, come out byte for byte.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_core/AudioSampleFile.h"

#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::ValueTree current (PanowranglerAudioProcessor& p)
{
    return p.store.getCurrent().getNode();
}

juce::MemoryBlock hostState (PanowranglerAudioProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

/** A state an instance can be brought to, as a user or host would. */
struct StateCase
{
    const char* name;
    std::function<void (PanowranglerAudioProcessor&)> make;
};

const StateCase stateCases[] = {
    { "a new instance's", [] (PanowranglerAudioProcessor&) {} },
    { "every parameter and the routing moved", [] (PanowranglerAudioProcessor& p)
      {
          for (int index = 0; index < p.getNumParameters(); ++index)
              qvf::PluginParameterDatabase::getParameterValue (p.store, index) = 0.25 + 0.125 * index;

          current (p).getChildWithName ("other").getChildWithName ("input_routing").setProperty ("channel_input_routing", 3, nullptr);
      } },
    { "one holding a stored sample", [] (PanowranglerAudioProcessor& p)
      {
          juce::AudioBuffer<float> samples (2, 64);

          for (int ch = 0; ch < 2; ++ch)
              for (int i = 0; i < samples.getNumSamples(); ++i)
                  samples.setSample (ch, i, (float) ((i * (ch + 3)) % 64 - 32) / 128.0f); // exact in 16 bits

          current (p).getChildWithName ("other").setProperty ("sample", juce::var (qvf::AudioSampleFile::create (samples, 48000.0, "kick.wav").get()), nullptr);
      } },
};

class PanowranglerRoundTripTest : public ::testing::Test
{
protected:
    qvf::test::ScopedTemporaryHome home;
};
} // namespace

TEST_F (PanowranglerRoundTripTest, aHostStateTheProductSavedRestoresAndSavesAgainByteForByte)
{
    for (const auto& c : stateCases)
    {
        SCOPED_TRACE (c.name);
        PanowranglerAudioProcessor writer;
        c.make (writer);
        const auto written = hostState (writer);

        // On the message thread the restore is applied before the call returns.
        PanowranglerAudioProcessor reader;
        reader.setStateInformation (written.getData(), (int) written.getSize());
        const auto rewritten = hostState (reader);

        EXPECT_EQ (rewritten.getSize(), written.getSize());
        EXPECT_EQ (rewritten.toString(), written.toString());
    }
}

TEST_F (PanowranglerRoundTripTest, aPresetTheProductSavedLoadsAndSavesAgainByteForByte)
{
    for (const auto& c : stateCases)
    {
        SCOPED_TRACE (c.name);
        juce::String written;

        {
            PanowranglerAudioProcessor writer;
            c.make (writer);
            auto& target = writer.getPresetTarget();
            ASSERT_TRUE (target.saveToFile (target.getLibrary()->getChild ("main")->getChild ("Round Trip")).wasOk());
        }

        PanowranglerAudioProcessor reader;
        auto& target = reader.getPresetTarget();
        const auto node = target.getLibrary()->getChild ("main")->getChild ("Round Trip.preset");
        ASSERT_NE (node, nullptr);
        const auto file = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main/Round Trip.preset");
        written = file.loadFileAsString();
        ASSERT_TRUE (target.loadFile (node).wasOk());
        ASSERT_TRUE (target.saveToFile (node).wasOk());

        const auto rewritten = file.loadFileAsString();
        EXPECT_EQ (rewritten.getNumBytesAsUTF8(), written.getNumBytesAsUTF8());
        EXPECT_EQ (rewritten, written);
        ASSERT_TRUE (file.deleteFile());
    }
}

namespace
{
juce::String storedObjectXml (const juce::String& type, const juce::String& propertyName, const juce::String& data)
{
    juce::ValueTree node ("serialized_object");
    node.setProperty ("sample_data", data, nullptr);
    node.setProperty ("sample_filename", "stored.wav", nullptr);
    node.setProperty ("sample_rate", "44100.0", nullptr);
    node.setProperty ("object_type", type, nullptr);
    node.setProperty ("object_version", "1", nullptr);
    node.setProperty ("object_property_name", propertyName, nullptr);
    return node.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::String storedSampleXml (int channels, int frames, int bits, const juce::String& propertyName = "sample")
{
    juce::AudioBuffer<float> samples (channels, frames);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            samples.setSample (ch, i, (float) ((i * (ch + 3)) % 64 - 32) / 70.0f);

    return storedObjectXml ("audiosamplefile", propertyName, qvf::test::writeWav (samples, 44100.0, bits).toBase64Encoding());
}

/** What a document holds of stored objects, put into its "other" element. (One that names its
    property by a name the program does not write is refused at the read, with the document: the
    table of what JUCE's conversion would misread holds those.) */
struct StoredObjectsCase
{
    const char* name;
    std::function<juce::String()> elements;
};

const StoredObjectsCase storedObjectsCases[] = {
    { "a sample without samples", []
      { return storedObjectXml ("audiosamplefile", "sample", ""); } },
    { "an object of a later edition", []
      { return storedObjectXml ("later_object", "later", "data"); } },
    { "a 3-channel sample", []
      { return storedSampleXml (3, 16, 16); } },
    { "a 16-bit sample", []
      { return storedSampleXml (2, 4096, 16); } },
    { "a 24-bit sample", []
      { return storedSampleXml (2, 4096, 24); } },
    { "5,000 one-frame 8-bit samples", []
      {
          const auto one = "<s>" + storedSampleXml (1, 1, 8) + "</s>";
          return juce::String::repeatedString (one, 5000);
      } },
};

/** The document with the elements put first into its "other" element. */
juce::String documentWith (const juce::String& document, const juce::String& elements)
{
    const auto other = document.indexOf ("<other");
    const auto afterTag = document.indexOfChar (other, '>');
    return document.substring (0, afterTag + 1) + elements + document.substring (afterTag + 1);
}

juce::String singleLine (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** The children of the document's "other" element but its routing, in the form the elements
    are written in. */
juce::String elementsOfOther (const juce::String& document)
{
    const auto xml = juce::parseXML (document);
    const auto* other = xml != nullptr ? xml->getChildByName ("other") : nullptr;
    juce::String found;

    if (other != nullptr)
        for (const auto* child : other->getChildIterator())
            if (! child->hasTagName ("input_routing"))
                found << singleLine (*child);

    return found;
}

double widthIn (const juce::String& document)
{
    return juce::ValueTree::fromXml (document).getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"];
}

juce::String hostStateText (PanowranglerAudioProcessor& p)
{
    const auto chunk = hostState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr ? xml->toString() : juce::String ("<not XML/>");
}

juce::String savedAfterHostRestore (const juce::String& document)
{
    juce::MemoryBlock chunk;
    const auto xml = juce::parseXML (document);

    if (xml == nullptr)
        return "<not XML/>";

    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    PanowranglerAudioProcessor reader;
    reader.setStateInformation (chunk.getData(), (int) chunk.getSize());
    return hostStateText (reader);
}

/** A new instance's host state and preset file, as it writes them, and that file. */
struct PlainDocuments
{
    juce::File presetFile;
    juce::String state, preset;

    explicit PlainDocuments (const qvf::test::ScopedTemporaryHome& home)
        : presetFile (home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main/Stored.preset"))
    {
        PanowranglerAudioProcessor plain;
        state = hostStateText (plain);
        auto& target = plain.getPresetTarget();
        EXPECT_TRUE (target.saveToFile (target.getLibrary()->getChild ("main")->getChild ("Stored")).wasOk());
        preset = presetFile.loadFileAsString();
    }
};

/** The preset file's text after an instance loaded it and saved it again. */
juce::String savedAfterPresetLoad (const juce::File& presetFile)
{
    PanowranglerAudioProcessor reader;
    auto& target = reader.getPresetTarget();
    const auto node = target.getLibrary()->getChild ("main")->getChild (presetFile.getFileName());
    EXPECT_TRUE (node != nullptr && target.loadFile (node).wasOk() && target.saveToFile (node).wasOk());
    return presetFile.loadFileAsString();
}
} // namespace

// Stored objects the product cannot rebuild, and stored samples of any depth, are saved again as
// they came by the host's state and by presets: where a save wrote a null object as text under
// its name, dropped what it did not know, and wrote every sample anew as 24-bit broadcast-wave,
// a document lost objects, grew past what is read back, or set a parameter through a name.
TEST_F (PanowranglerRoundTripTest, storedObjectsAndSamplesAreSavedAgainAsTheyCame)
{
    const PlainDocuments plain (home);
    const auto& presetFile = plain.presetFile;
    const auto& plainState = plain.state;
    const auto& plainPreset = plain.preset;
    const auto width = widthIn (plainState);

    for (const auto& c : storedObjectsCases)
    {
        SCOPED_TRACE (c.name);
        const auto elements = c.elements();

        const auto firstState = savedAfterHostRestore (documentWith (plainState, elements));
        EXPECT_EQ (elementsOfOther (firstState), elements);
        EXPECT_EQ (widthIn (firstState), width);
        EXPECT_EQ (savedAfterHostRestore (firstState), firstState);

        ASSERT_TRUE (presetFile.replaceWithText (documentWith (plainPreset, elements)));
        const auto firstPreset = savedAfterPresetLoad (presetFile);
        EXPECT_EQ (elementsOfOther (firstPreset), elements);
        EXPECT_EQ (widthIn (firstPreset), width);
        EXPECT_EQ (savedAfterPresetLoad (presetFile), firstPreset);
    }
}

namespace
{
/** Whether the two documents hold the same elements and attributes, in the same order. */
bool sameDocument (const juce::String& a, const juce::String& b)
{
    const auto first = juce::parseXML (a), second = juce::parseXML (b);
    return first != nullptr && second != nullptr && first->isEquivalentTo (second.get(), false);
}

/** The channels of the sample the instance holds as "sample" of "other/h"; 0 for none. */
int channelsHeld (PanowranglerAudioProcessor& p)
{
    const auto* sample = dynamic_cast<qvf::AudioSampleFile*> (current (p).getChildWithName ("other").getChildWithName ("h")["sample"].getObject());
    return sample != nullptr && sample->getBuffer() != nullptr ? sample->getBuffer()->getNumChannels() : 0;
}
} // namespace

// A stored sample is saved where it stood, by the host's state and by presets, so that a document
// read and saved is saved as it came: a rebuilt sample moved after its element's other children,
// and of two naming one property the other was rebuilt at the next load, so that the two swapped
// at every load and save and the sample the plug-in held alternated.
TEST_F (PanowranglerRoundTripTest, storedSamplesKeepTheirPlacesThroughTheHostsStateAndPresets)
{
    const PlainDocuments plain (home);

    struct Row
    {
        const char* name;
        juce::String elements;
    };

    const Row documents[] = {
        { "a sample before the routing", storedSampleXml (2, 16, 24) },
        { "two samples naming one property", "<h>" + storedSampleXml (1, 16, 16) + storedSampleXml (2, 16, 16) + "</h>" },
    };

    for (const auto& row : documents)
    {
        SCOPED_TRACE (row.name);

        // In the writer's own form, as a host hands back what the plug-in saved.
        const auto state = juce::parseXML (documentWith (plain.state, row.elements))->toString();
        const auto firstState = savedAfterHostRestore (state);
        EXPECT_EQ (firstState, state);
        EXPECT_EQ (savedAfterHostRestore (firstState), state);

        const auto preset = documentWith (plain.preset, row.elements);
        ASSERT_TRUE (plain.presetFile.replaceWithText (preset));
        const auto firstPreset = savedAfterPresetLoad (plain.presetFile);
        EXPECT_TRUE (sameDocument (firstPreset, preset)) << firstPreset;
        EXPECT_EQ (savedAfterPresetLoad (plain.presetFile), firstPreset);
    }

    // Of two samples naming one property, the first is the one held, load after load.
    const auto twoOnOne = juce::parseXML (documentWith (plain.state, documents[1].elements))->toString();

    for (const auto& document : { twoOnOne, savedAfterHostRestore (twoOnOne) })
    {
        const auto chunk = [&]
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
            return block;
        }();

        PanowranglerAudioProcessor reader;
        reader.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (channelsHeld (reader), 1);
    }

    qvf::test::takePendingErrors();
}
