/*
 * Tests how an AudioSampleFile is stored in a ValueTree node and rebuilt from one: its samples go
 * into "sample_data" as base64 WAV text, next to a file name and a rate, and createFromTree either
 * returns a sample or fills a refusal string. The helpers build ramp buffers, nodes and
 * hand-patched WAV bytes, and the damaged files are fed both to createFromTree directly and
 * through deserializeObjectsInTree, which must log each refusal exactly once. Later tests send
 * documents through repeated read-and-save cycles and require the stored bytes to stay unchanged.
 * SetUp clears the pending-error log, so each test's takePendingErrors sees only that test's log
 * lines.
 */
#include "qvf_core/AudioSampleFile.h"
#include "qvf_core/SerializedObjects.h"

#include "support/HostileDocuments.h"
#include "support/PendingErrors.h"
#include "support/WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
// One step of a 24-bit sample (2^-23). The first test checks that samples are written at 24 bits
// per sample, so each round-tripped value may differ from the original by that much.
constexpr float tolerance24Bit = 1.0f / 8388608.0f;

// Each channel starts at (c + 1) * 0.1 and falls by 0.05 per frame, so channels differ at every
// frame and a dropped or swapped channel shows. For example, channel 1 at frame 4 is 0.2 - 0.2 =
// 0.
juce::AudioBuffer<float> makeRamp (int channels, int frames)
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, (float) (c + 1) * 0.1f - (float) i * 0.05f);

    return buffer;
}

using qvf::test::writeWav;

// Builds the three properties createFromTree reads. With valid data, the defaults make a node that
// is accepted.
juce::ValueTree makeNode (const juce::String& data, const juce::String& fileName = "kick.wav", double rate = 44100.0)
{
    juce::ValueTree node (qvf::serializedObjectType);
    node.setProperty ("sample_data", data, nullptr);
    node.setProperty ("sample_filename", fileName, nullptr);
    node.setProperty ("sample_rate", rate, nullptr);
    return node;
}

// createFromTree returns a base object, and the dynamic_cast yields null both when the node is
// refused and when the object has another type.
juce::ReferenceCountedObjectPtr<qvf::AudioSampleFile> readNode (const juce::ValueTree& node, juce::String& refusal)
{
    auto object = qvf::AudioSampleFile::createFromTree (node, refusal);
    return dynamic_cast<qvf::AudioSampleFile*> (object.get());
}

// Checks the reader's contract on every call: the result is null exactly when a refusal is given
// or the data is empty, because empty data means no sample rather than an error.
juce::ReferenceCountedObjectPtr<qvf::AudioSampleFile> readNode (const juce::ValueTree& node)
{
    juce::String refusal;
    auto sample = readNode (node, refusal);
    EXPECT_EQ (sample == nullptr, refusal.isNotEmpty() || node["sample_data"].toString().isEmpty()) << refusal;
    return sample;
}

// The reader takes ownership of the stream. The result is null when the bytes are not a WAV file
// that JUCE can open.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::MemoryBlock& block)
{
    juce::WavAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (new juce::MemoryInputStream (block, true), true));
}

class AudioSampleFileTest : public ::testing::Test
{
protected:
    // Drains log lines left by earlier tests, so the empty-log checks below count only this test's
    // lines.
    void SetUp() override { qvf::test::takePendingErrors(); }
};

TEST_F (AudioSampleFileTest, aStereoSampleRoundTripsWithItsMetadata)
{
    const auto ramp = makeRamp (2, 10);
    const auto sample = qvf::AudioSampleFile::create (ramp, 44100.0, "kick.wav");

    juce::ValueTree node (qvf::serializedObjectType);
    int version = 0;
    juce::String typeName;
    // serialize fills the node and reports the version and type name through its reference
    // arguments.
    sample->serialize (node, version, typeName);

    EXPECT_EQ (typeName, "audiosamplefile");
    EXPECT_EQ (version, 1);
    // The property order is fixed: data, file name, rate.
    ASSERT_EQ (node.getNumProperties(), 3);
    EXPECT_EQ (node.getPropertyName (0).toString(), "sample_data");
    EXPECT_EQ (node.getPropertyName (1).toString(), "sample_filename");
    EXPECT_EQ (node.getPropertyName (2).toString(), "sample_rate");
    EXPECT_EQ (node["sample_filename"], juce::var ("kick.wav"));
    EXPECT_TRUE (node["sample_rate"].isDouble());

    juce::MemoryBlock wav;
    ASSERT_TRUE (wav.fromBase64Encoding (node["sample_data"].toString()));
    const auto reader = openWav (wav);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 10);
    // These broadcast-wave fields come from the writer. The description carries the sample's file
    // name.
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavDescription], "kick.wav");
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginator], "TestMaker Framework Test Product");
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginatorRef], "Originator Ref");
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavCodingHistory], "Coding History");

    const auto restored = readNode (node);
    ASSERT_NE (restored, nullptr);
    ASSERT_NE (restored->getBuffer(), nullptr);
    EXPECT_EQ (restored->getFileName(), "kick.wav");
    EXPECT_EQ (restored->getSampleRate(), 44100.0);
    ASSERT_EQ (restored->getBuffer()->getNumChannels(), 2);
    ASSERT_EQ (restored->getBuffer()->getNumSamples(), 10);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR (restored->getBuffer()->getSample (c, i), ramp.getSample (c, i), tolerance24Bit);

    // The description joins the file name and the sample count with no separator: "kick.wav"
    // followed by 10.
    EXPECT_EQ (restored->getDescription(), "AudioSampleFile: fn=kick.wav10");
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

TEST_F (AudioSampleFileTest, atMostTwoChannelsAreWrittenAndReadBack)
{
    struct Row
    {
        int channelsIn, channelsOut;
    };

    // Only the first two channels are kept, in order: four channels in give two out, and fewer are
    // kept as they are.
    for (const auto row : { Row { 1, 1 }, Row { 2, 2 }, Row { 4, 2 } })
    {
        SCOPED_TRACE (row.channelsIn);
        const auto ramp = makeRamp (row.channelsIn, 5);
        juce::ValueTree node (qvf::serializedObjectType);
        int version = 0;
        juce::String typeName;
        qvf::AudioSampleFile::create (ramp, 48000.0, "x.wav")->serialize (node, version, typeName);

        const auto restored = readNode (node);
        ASSERT_NE (restored, nullptr);
        ASSERT_EQ (restored->getBuffer()->getNumChannels(), row.channelsOut);

        for (int c = 0; c < row.channelsOut; ++c)
            EXPECT_NEAR (restored->getBuffer()->getSample (c, 4), ramp.getSample (c, 4), tolerance24Bit);
    }
}

TEST_F (AudioSampleFileTest, theWavFilesOwnRateWins)
{
    // The node claims 48000 but the WAV header says 44100, and the header is the one used.
    const auto node = makeNode (writeWav (makeRamp (1, 3), 44100.0).toBase64Encoding(), "a.wav", 48000.0);

    const auto restored = readNode (node);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getSampleRate(), 44100.0);
}

TEST_F (AudioSampleFileTest, aNodeMissingAPropertyGivesNoObject)
{
    const auto valid = makeNode (writeWav (makeRamp (2, 3), 44100.0).toBase64Encoding());

    // Each property is removed in turn. Without "sample_data" the data reads as empty, so readNode
    // accepts a null result with no refusal; without either of the other two, a refusal is
    // required.
    for (const auto* missing : { "sample_data", "sample_filename", "sample_rate" })
    {
        SCOPED_TRACE (missing);
        auto node = valid.createCopy();
        node.removeProperty (missing, nullptr);
        EXPECT_EQ (readNode (node), nullptr);
    }

    EXPECT_NE (readNode (valid), nullptr);
}

TEST_F (AudioSampleFileTest, aSampleWithoutSamplesWritesEmptyDataThatReadsAsNothing)
{
    // An empty buffer gives a sample with no buffer. It writes "sample_data" as an empty string,
    // and reading that back yields no object, with no refusal and no log line.
    const auto sample = qvf::AudioSampleFile::create ({}, 44100.0, "none.wav");
    EXPECT_EQ (sample->getBuffer(), nullptr);
    EXPECT_EQ (sample->getDescription(), "AudioSampleFile (null buffer)");

    juce::ValueTree node (qvf::serializedObjectType);
    int version = 0;
    juce::String typeName;
    sample->serialize (node, version, typeName);

    EXPECT_TRUE (node.hasProperty ("sample_data"));
    EXPECT_EQ (node["sample_data"].toString(), "");
    juce::String refusal;
    EXPECT_EQ (qvf::AudioSampleFile::createFromTree (node, refusal), nullptr);
    EXPECT_EQ (refusal, "") << "no samples is not an error";
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

// Applies a patch to the bytes of a valid stereo WAV file of four frames, then encodes the result
// as base64 text.
juce::String patchedWavText (const std::function<void (juce::MemoryBlock&)>& patch)
{
    auto wav = writeWav (makeRamp (2, 4), 44100.0);
    patch (wav);
    return wav.toBase64Encoding();
}

// Scans from byte 12, past "RIFF", its size and "WAVE", and returns the offset of the first
// four-byte match. A chunk's size field is at that offset + 4 and its body at + 8. If nothing
// matches, it records a test failure and returns 0.
size_t findChunk (const juce::MemoryBlock& wav, const char* id)
{
    const auto* bytes = static_cast<const char*> (wav.getData());

    for (size_t i = 12; i + 4 <= wav.getSize(); ++i)
        if (std::memcmp (bytes + i, id, 4) == 0)
            return i;

    ADD_FAILURE() << "no chunk " << id;
    return 0;
}

void setLittleEndian32 (juce::MemoryBlock& wav, size_t offset, juce::uint32 value)
{
    // JUCE writes only the low three bytes, so the top byte is written separately. For example,
    // 0x7ffffff0 becomes f0 ff ff 7f.
    juce::ByteOrder::littleEndian24BitToChars ((int) (value & 0xffffff), static_cast<char*> (wav.getData()) + offset);
    static_cast<juce::uint8*> (wav.getData())[offset + 3] = (juce::uint8) (value >> 24);
}

/** The body of a 16-bit WAVE_FORMAT_EXTENSIBLE format chunk holding PCM. */
juce::MemoryBlock extensibleFormatBody (juce::uint32 channelMask, int channels = 2)
{
    // The body is 40 bytes: 16 bytes of base fields, a two-byte extension size, and a 22-byte
    // extension of valid bits (2), mask (4) and sub-format (16). Byte rate and block align assume
    // two bytes per sample for each channel.
    juce::MemoryOutputStream out;
    out.writeShort ((short) 0xfffe);
    out.writeShort ((short) channels);
    out.writeInt (44100);
    out.writeInt (44100 * 2 * channels);
    out.writeShort ((short) (2 * channels));
    out.writeShort (16);
    out.writeShort (22); // the extension's size
    out.writeShort (16); // valid bits
    out.writeInt ((int) channelMask);
    const juce::uint8 pcmSubFormat[] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    out.write (pcmSubFormat, sizeof (pcmSubFormat));
    return out.getMemoryBlock();
}

/** A stereo WAVE_FORMAT_EXTENSIBLE file of two silent frames. */
juce::MemoryBlock makeExtensibleWav (juce::uint32 channelMask)
{
    const auto format = extensibleFormatBody (channelMask);
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size is only known once every chunk is written.
    out.writeInt (0); // set below
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt ((int) format.getSize());
    out << format;
    out.write ("data", 4);
    // An 8-byte data chunk holds two stereo frames of 16-bit silence.
    out.writeInt (8);
    out.writeInt64 (0);

    auto wav = out.getMemoryBlock();
    // The RIFF size counts everything after its own eight-byte header. For this layout that is 76
    // - 8 = 68.
    setLittleEndian32 (wav, 4, (juce::uint32) wav.getSize() - 8);
    return wav;
}

/** The WAV file followed by one more chunk whose header the RIFF chunk only begins: the RIFF size
    takes in its name, while its size field and body follow outside the RIFF chunk. */
juce::MemoryBlock withHeaderCutByTheRiffEnd (juce::MemoryBlock wav, const char* id, juce::uint32 claimedSize, const juce::MemoryBlock& body = {})
{
    wav.append (id, 4);
    // The RIFF size is set right after the ID is appended, so the RIFF chunk ends there. The
    // claimed size and the body are appended after that end.
    setLittleEndian32 (wav, 4, (juce::uint32) wav.getSize() - 8);
    const auto sizeBytes = juce::ByteOrder::swapIfBigEndian (claimedSize);
    wav.append (&sizeBytes, 4);
    wav.append (body.getData(), body.getSize());
    return wav;
}

TEST_F (AudioSampleFileTest, hostileOrDamagedDataIsRefusedWithALogLineAndNoObject)
{
    // JUCE's base64 text is "<byte count>.<data>", which is why the rows below splice a new count
    // in front of the text after the first dot.
    const auto validText = writeWav (makeRamp (2, 4), 44100.0).toBase64Encoding();

    struct Row
    {
        const char* description;
        juce::String data;
        // With the default empty reason, startsWith accepts any refusal.
        const char* reason = ""; // the refusal's start, where it matters which check refused
    };

    const Row rows[] = {
        // Each of these would make JUCE allocate what the text claims.
        { "byte count far beyond the cap", "999999999999." + validText.fromFirstOccurrenceOf (".", false, false) },
        { "byte count just beyond the cap", juce::String (qvf::AudioSampleFile::maxWavBytes + 1) + ".abc" },
        { "negative byte count", "-5." + validText.fromFirstOccurrenceOf (".", false, false) },
        { "no byte count", "garbage without a count" },
        { "truncated text", validText.dropLastCharacters (20) },
        { "not a WAV file", juce::MemoryBlock ("RIFX0000WAVEfmt ", 16).toBase64Encoding() },
        { "RIFF size beyond the data", patchedWavText ([] (juce::MemoryBlock& w)
                                                       { setLittleEndian32 (w, 4, 0x7ffffff0); }) },
        { "data chunk beyond the data", patchedWavText ([] (juce::MemoryBlock& w)
                                                        { setLittleEndian32 (w, findChunk (w, "data") + 4, 0xfffffff0); }) },
        { "format chunk beyond the data", patchedWavText ([] (juce::MemoryBlock& w)
                                                          { setLittleEndian32 (w, findChunk (w, "fmt ") + 4, 0xfffffff0); }) },
        { "four channels", writeWav (makeRamp (4, 4), 44100.0).toBase64Encoding() },
        { "zero channels", patchedWavText ([] (juce::MemoryBlock& w)
                                           { static_cast<juce::uint8*> (w.getData())[findChunk (w, "fmt ") + 10] = 0; }) },
        // JUCE's reader reads a chunk that starts before the RIFF end from the bytes that follow:
        // a metadata chunk claiming 4 GB (which it would allocate) and a second format chunk of
        // 512 channels (whose layout runs past JUCE's channel types).
        { "a header cut by the RIFF end claiming 4 GB",
          withHeaderCutByTheRiffEnd (writeWav (makeRamp (2, 4), 44100.0), "bext", 0xfffffff0).toBase64Encoding(),
          "its WAV file ends inside a chunk header" },
        { "a format chunk of 512 channels past the RIFF end",
          withHeaderCutByTheRiffEnd (writeWav (makeRamp (2, 4), 44100.0), "fmt ", 40, extensibleFormatBody (0x3, 512)).toBase64Encoding(),
          "its WAV file ends inside a chunk header" },
        { "a channel mask of all speakers", makeExtensibleWav (0x80000000).toBase64Encoding(), "its WAV channel mask 0x80000000" },
        { "a channel mask with a reserved bit", makeExtensibleWav (1u << 18).toBase64Encoding(), "its WAV channel mask 0x40000" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);

        juce::String refusal;
        // Called directly, createFromTree only returns the refusal. Nothing is logged.
        EXPECT_EQ (qvf::AudioSampleFile::createFromTree (makeNode (row.data), refusal), nullptr);
        EXPECT_TRUE (refusal.isNotEmpty());
        EXPECT_TRUE (refusal.startsWith (row.reason)) << refusal;
        EXPECT_TRUE (qvf::test::takePendingErrors().empty()) << "the reader of the tree logs the refusal";

        // Read in a tree, the node stays as it came and the refusal is logged once.
        juce::ValueTree parent ("lfo");
        auto node = makeNode (row.data);
        node.setProperty (qvf::serializedObjectTypeName, "audiosamplefile", nullptr);
        node.setProperty (qvf::serializedObjectProperty, "wave", nullptr);
        parent.appendChild (node, nullptr);
        const auto asRead = parent.createCopy();
        qvf::deserializeObjectsInTree (parent);
        // A refused node is left in the tree as it was read, not removed or altered.
        EXPECT_TRUE (parent.isEquivalentTo (asRead));

        const auto pending = qvf::test::takePendingErrors();
        ASSERT_EQ (pending.size(), 1u);
        // The log line has level 2 and ends with the refusal text followed by a full stop.
        EXPECT_EQ (pending[0].level, 2);
        EXPECT_TRUE (pending[0].message.endsWith (": " + refusal + ".")) << pending[0].message;
    }
}

TEST_F (AudioSampleFileTest, anExtensibleFileWhoseMaskNamesSpeakerPositionsIsRestored)
{
    // Masks using bits 0 to 17 (up to 0x3ffff), and a zero mask, are accepted. The hostile rows
    // show bit 18 and bit 31 being refused.
    for (const juce::uint32 mask : { 0x0u, 0x3u, 0x4u, 0x3ffffu })
    {
        SCOPED_TRACE (mask);
        const auto sample = readNode (makeNode (makeExtensibleWav (mask).toBase64Encoding()));

        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->getBuffer()->getNumChannels(), 2);
        EXPECT_EQ (sample->getBuffer()->getNumSamples(), 2);
        EXPECT_TRUE (qvf::test::takePendingErrors().empty());
    }
}

TEST_F (AudioSampleFileTest, aSampleInATreeTravelsAsASerializedObject)
{
    juce::ValueTree node ("lfo");
    node.appendChild (juce::ValueTree ("other"), nullptr);
    // The sample is held in the node as an object property.
    node.setProperty ("wave", juce::var (qvf::AudioSampleFile::create (makeRamp (2, 8), 22050.0, "wave.wav").get()), nullptr);

    // Moves the object property into a child named "serialized_object", appended after the
    // existing child, which is why it is child 1.
    qvf::serializeObjectsInTree (node);

    ASSERT_EQ (node.getNumChildren(), 2);
    const auto stored = node.getChild (1);
    ASSERT_TRUE (stored.hasType ("serialized_object"));
    // The sample's own properties come first, followed by the three properties that
    // serializeObjectsInTree adds.
    const char* expectedOrder[] = { "sample_data", "sample_filename", "sample_rate", "object_type", "object_version", "object_property_name" };
    ASSERT_EQ (stored.getNumProperties(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (stored.getPropertyName (i).toString(), expectedOrder[i]);

    EXPECT_EQ (stored["object_type"], juce::var ("audiosamplefile"));
    EXPECT_EQ (stored["object_version"], juce::var (1));
    EXPECT_EQ (stored["object_property_name"], juce::var ("wave"));

    // Through XML, as presets and host state travel.
    auto reread = juce::ValueTree::fromXml (node.toXmlString());
    qvf::deserializeObjectsInTree (reread);

    // After reading, the property holds a rebuilt sample object again.
    auto* restored = dynamic_cast<qvf::AudioSampleFile*> (reread["wave"].getObject());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getFileName(), "wave.wav");
    EXPECT_EQ (restored->getSampleRate(), 22050.0);
    EXPECT_EQ (restored->getBuffer()->getNumSamples(), 8);
}

/** The WAV file with one more chunk at its end, the RIFF size grown to hold it. */
juce::MemoryBlock withChunk (juce::MemoryBlock wav, const char* id, const juce::String& text)
{
    // The size field holds the unpadded text length.
    const auto size = (juce::uint32) text.getNumBytesAsUTF8();
    wav.append (id, 4);
    const auto sizeBytes = juce::ByteOrder::swapIfBigEndian (size);
    wav.append (&sizeBytes, 4);
    wav.append (text.toRawUTF8(), size);

    // RIFF chunks are padded to an even length, so odd text gets one extra zero byte that the size
    // field does not count.
    if ((size & 1) != 0)
        wav.append ("", 1);

    // The RIFF size is grown to take in the new chunk.
    setLittleEndian32 (wav, 4, (juce::uint32) wav.getSize() - 8);
    return wav;
}
} // namespace

// A stored sample's WAV file is parsed by JUCE's reader, which reads its XML metadata chunks with
// its recursive XML parser. Those chunks are skipped, with a log line, and the samples kept.
TEST_F (AudioSampleFileTest, xmlMetadataInAStoredSampleIsSkippedLoggedAndTheSamplesKept)
{
    const auto ramp = makeRamp (2, 4);
    const qvf::test::HostileDocuments hostile;

    // Both XML chunk IDs are tried with every hostile XML document.
    for (const auto* id : { "iXML", "axml" })
    {
        for (const auto& document : hostile.documents ("BWFXML"))
        {
            SCOPED_TRACE (juce::String (id) + ": " + document.name);
            const auto sample = readNode (makeNode (withChunk (writeWav (ramp, 44100.0), id, document.text).toBase64Encoding()));

            ASSERT_NE (sample, nullptr);
            ASSERT_NE (sample->getBuffer(), nullptr);
            EXPECT_EQ (sample->getBuffer()->getNumSamples(), 4);
            EXPECT_NEAR (sample->getBuffer()->getSample (1, 3), ramp.getSample (1, 3), tolerance24Bit);

            const auto pending = qvf::test::takePendingErrors();
            // Each document gives exactly one log line, and it names the skipped chunk.
            ASSERT_EQ (pending.size(), 1u);
            EXPECT_TRUE (pending[0].message.contains (id)) << pending[0].message;
        }
    }
}

namespace
{
/** The WAV file with its first sample's bytes replaced by the 24-bit value. */
juce::MemoryBlock withFirst24BitSample (juce::MemoryBlock wav, int value)
{
    // The first sample is the first three bytes of the data chunk body, eight bytes past its ID.
    juce::ByteOrder::littleEndian24BitToChars (value, static_cast<char*> (wav.getData()) + findChunk (wav, "data") + 8);
    return wav;
}

/** A tree holding the node as a stored sample under "wave", as a document has it. */
juce::String documentHolding (juce::ValueTree node)
{
    // Adds the three properties that deserializeObjectsInTree uses to rebuild the sample under
    // "wave" and that serializeObjectsInTree writes back.
    node.setProperty (qvf::serializedObjectTypeName, "audiosamplefile", nullptr);
    node.setProperty (qvf::serializedObjectVersion, qvf::AudioSampleFile::serializedVersion, nullptr);
    node.setProperty (qvf::serializedObjectProperty, "wave", nullptr);
    juce::ValueTree parent ("lfo");
    parent.appendChild (node, nullptr);
    return parent.toXmlString();
}

/** The document read, its sample rebuilt, and saved again. */
juce::String readAndSave (const juce::String& document)
{
    // The document goes through XML, then the sample is rebuilt and stored again, as it would be
    // when a document is opened and saved.
    auto tree = juce::ValueTree::fromXml (document);
    qvf::deserializeObjectsInTree (tree);
    EXPECT_NE (dynamic_cast<qvf::AudioSampleFile*> (tree["wave"].getObject()), nullptr) << "the sample is rebuilt";
    qvf::serializeObjectsInTree (tree);
    return tree.toXmlString();
}
} // namespace

// A stored sample is saved as it came, whatever wrote it: a save that wrote it anew (as 24-bit
// broadcast-wave, stamped with the time of the save) made a small sample several times its size,
// a large one larger than a reader takes, and moved a 24-bit sample a step at every save.
TEST_F (AudioSampleFileTest, aStoredSampleIsSavedByteForByteAsItCameAtEverySave)
{
    const auto ramp = makeRamp (2, 6);
    auto laterEdition = makeNode (writeWav (ramp, 44100.0).toBase64Encoding());
    laterEdition.setProperty ("sample_loop", "0 6", nullptr);

    struct Row
    {
        const char* description;
        juce::ValueTree node;
    };

    // The rows cover bit depths other than 24, a one-frame file, metadata, a stored rate that
    // differs from the file's, and an unknown property, each of which must be saved as it came.
    const Row rows[] = {
        { "a 16-bit sample", makeNode (writeWav (ramp, 44100.0, 16).toBase64Encoding()) },
        { "a one-frame 8-bit sample", makeNode (writeWav (makeRamp (1, 1), 22050.0, 8).toBase64Encoding()) },
        { "a 24-bit sample", makeNode (withFirst24BitSample (writeWav (ramp, 48000.0, 24), 5064255).toBase64Encoding()) },
        { "a sample with XML metadata", makeNode (withChunk (writeWav (ramp, 44100.0), "iXML", "<BWFXML/>").toBase64Encoding()) },
        { "a stored rate unlike the file's", makeNode (writeWav (ramp, 44100.0).toBase64Encoding(), "a.wav", 48000.0) },
        { "a property of a later edition", laterEdition },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        const auto document = documentHolding (row.node.createCopy());

        // The original document is read and saved three separate times, and each result must equal
        // it exactly.
        for (int save = 1; save <= 3; ++save)
            EXPECT_EQ (readAndSave (document), document) << "save " << save;
    }

    // The XML-metadata row logs its skipped chunk, and that line is drained here.
    qvf::test::takePendingErrors();
}

// The largest WAV file a reader takes, written without metadata, is taken and saved at its own
// size: written anew with metadata it grew past the bound, and the next read dropped it. (In the
// tree, without XML: JUCE's writer and parser take seconds over this much text.)
TEST_F (AudioSampleFileTest, theLargestSampleTakenSurvivesEverySave)
{
    juce::String text;

    {
        // The size of a stereo 48 kHz file with no frames is the header overhead.
        const auto headerBytes = writeWav (juce::AudioBuffer<float> (2, 0), 48000.0).getSize();
        // Two channels of three bytes each make six bytes per frame. Dividing the space left under
        // the cap by 6 puts the file within 6 bytes of maxWavBytes, which the next two assertions
        // check.
        juce::AudioBuffer<float> silence (2, (int) ((qvf::AudioSampleFile::maxWavBytes - headerBytes) / 6));
        silence.clear();
        const auto wav = writeWav (silence, 48000.0);
        ASSERT_GT (wav.getSize(), qvf::AudioSampleFile::maxWavBytes - 6);
        ASSERT_LE (wav.getSize(), qvf::AudioSampleFile::maxWavBytes);
        text = wav.toBase64Encoding();
    }

    // The node is built in the tree without going through XML, as the comment above explains.
    auto node = makeNode (text);
    node.setProperty (qvf::serializedObjectTypeName, "audiosamplefile", nullptr);
    node.setProperty (qvf::serializedObjectProperty, "wave", nullptr);
    juce::ValueTree tree ("lfo");
    tree.appendChild (node, nullptr);

    for (int save = 1; save <= 2; ++save)
    {
        SCOPED_TRACE (save);
        qvf::deserializeObjectsInTree (tree);
        ASSERT_NE (dynamic_cast<qvf::AudioSampleFile*> (tree["wave"].getObject()), nullptr);
        qvf::serializeObjectsInTree (tree);
        ASSERT_EQ (tree.getNumChildren(), 1);
        // The stored text must be unchanged after each save, so the file stays at its own size.
        EXPECT_TRUE (tree.getChild (0)["sample_data"].toString() == text);
    }

    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

// A sample made in the program is written when it is made: every save writes the same bytes,
// where each wrote the time of the save into the file's metadata.
TEST_F (AudioSampleFileTest, aSampleMadeInTheProgramWritesTheSameBytesAtEverySave)
{
    const auto sample = qvf::AudioSampleFile::create (makeRamp (2, 8), 44100.0, "made.wav");
    ASSERT_NE (sample, nullptr);

    // Each save stores the same sample object in a fresh tree and returns its XML.
    const auto save = [&]
    {
        juce::ValueTree node ("lfo");
        node.setProperty ("wave", juce::var (sample.get()), nullptr);
        qvf::serializeObjectsInTree (node);
        return node.toXmlString();
    };

    const auto firstSave = save();

    // The metadata's time has a resolution of a second: the next save comes in another one.
    const auto second = juce::Time::getCurrentTime().toMilliseconds() / 1000;

    // Waits in 10 ms steps, at most 1000 times (10 seconds), until the clock reaches the next
    // whole second.
    for (int wait = 0; wait < 1000 && juce::Time::getCurrentTime().toMilliseconds() / 1000 == second; ++wait)
        juce::Thread::sleep (10);

    ASSERT_NE (juce::Time::getCurrentTime().toMilliseconds() / 1000, second);
    // A save in a later second must match the first save byte for byte. Reading the first save and
    // saving it again must match it too.
    EXPECT_EQ (save(), firstSave);
    EXPECT_EQ (readAndSave (firstSave), firstSave);
}

// What a reader would refuse is never written: a sample whose WAV file would pass the bound is
// refused when it is made, with a log line.
TEST_F (AudioSampleFileTest, aSampleTooLargeToBeReadBackIsRefusedWhenItIsMade)
{
    // At six bytes per stereo 24-bit frame, these frames alone pass maxWavBytes: one frame more
    // than the cap divided by 6.
    const auto frames = (int) (qvf::AudioSampleFile::maxWavBytes / 6) + 1;
    const auto sample = qvf::AudioSampleFile::create (juce::AudioBuffer<float> (2, frames), 48000.0, "long.wav");

    // Refusal at creation gives a null pointer plus one log line, rather than a sample that could
    // not be read back.
    EXPECT_EQ (sample, nullptr);
    const auto pending = qvf::test::takePendingErrors();
    ASSERT_EQ (pending.size(), 1u);
    EXPECT_TRUE (pending[0].message.startsWith ("An audio sample could not be made: its WAV file would hold")) << pending[0].message;
}
