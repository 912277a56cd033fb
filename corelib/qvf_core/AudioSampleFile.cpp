#include "qvf_core/AudioSampleFile.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/ProductIdentity.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qvf
{
namespace
{
const juce::Identifier sampleDataId ("sample_data");
const juce::Identifier sampleFileNameId ("sample_filename");
const juce::Identifier sampleRateId ("sample_rate");

constexpr int bitsPerWrittenSample = 24;

// The broadcast-wave originator: the maker's trading name and the product's name. The field holds
// 32 characters; a longer text is cut there by the writer.
juce::String getOriginator()
{
    const auto& identity = getProductIdentity();
    return identity.makerTradingName + " " + identity.name;
}

juce::uint32 readLittleEndian32 (const juce::uint8* bytes)
{
    return juce::ByteOrder::littleEndianInt (bytes);
}

/** Decodes JUCE's base-64 text ("<byte count>.<characters>") after checking that the count is a
    plain number within the cap and that the characters can fill it: JUCE's decoder would allocate
    whatever count the text claims. Returns the reason for a refusal, or an empty text. */
juce::String decodeWavText (const juce::String& text, juce::MemoryBlock& block)
{
    const auto dot = text.indexOfChar ('.');

    if (dot <= 0 || dot > 12 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return "its data does not start with a byte count";

    const auto numBytes = (juce::uint64) text.substring (0, dot).getLargeIntValue();

    if (numBytes > AudioSampleFile::maxWavBytes)
        return "its data claims " + juce::String (numBytes) + " bytes, more than the limit of "
               + juce::String (AudioSampleFile::maxWavBytes);

    const auto numCharacters = (juce::uint64) (text.length() - dot - 1);

    if (numCharacters * 6 < numBytes * 8)
        return "its data is truncated";

    if (! block.fromBase64Encoding (text))
        return "its data cannot be decoded";

    return {};
}

bool isXmlChunk (const juce::uint8* id)
{
    const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (id), 4);
    return name.equalsIgnoreCase ("iXML") || name.equalsIgnoreCase ("axml");
}

/** Checks a format chunk's body: a channel count JUCE's reader and this class take, and for
    WAVE_FORMAT_EXTENSIBLE a channel mask of speaker positions only. JUCE turns every bit of the
    mask into a channel type; the WAV format defines the lowest 18, which are JUCE's first 18
    types, and the top bit ("all speakers") is the sign of the int JUCE keeps the mask in. */
juce::String checkFormatChunk (const juce::uint8* format, juce::uint64 length)
{
    constexpr juce::uint16 extensibleFormatTag = 0xfffe;
    constexpr juce::uint64 extensibleFormatLength = 40;
    constexpr juce::uint32 speakerPositionBits = (1u << 18) - 1;

    if (length < 16)
        return "its WAV format chunk is too short";

    const auto channels = (int) juce::ByteOrder::littleEndianShort (format + 2);

    if (channels < 1 || channels > AudioSampleFile::maxChannels)
        return "its WAV file has " + juce::String (channels) + " channels";

    if (juce::ByteOrder::littleEndianShort (format) == extensibleFormatTag && length >= extensibleFormatLength)
    {
        const auto mask = readLittleEndian32 (format + 20);

        if ((mask & ~speakerPositionBits) != 0)
            return "its WAV channel mask 0x" + juce::String::toHexString ((juce::int64) mask) + " names speakers the WAV format does not define";
    }

    return {};
}

/** Checks the RIFF structure before JUCE's reader sees it: a RIFF (not RF64) WAVE file whose every
    chunk, header and body, lies inside the RIFF chunk, with a format chunk that checkFormatChunk
    accepts and a data chunk. JUCE sizes some of its allocations by the lengths a chunk header claims. Every other
    chunk is renamed "JUNK", which the reader passes over: only the format and the samples are
    kept, and metadata JUCE would parse (its XML chunks recursively, however deep) is never
    read; the names of skipped XML chunks go to xmlChunks. Returns the reason for a refusal, or
    an empty text; dataBytes receives the data chunk's size. */
juce::String checkWavLayout (juce::MemoryBlock& block, juce::uint64& dataBytes, juce::StringArray& xmlChunks)
{
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    const auto size = (juce::uint64) block.getSize();

    if (size < 12 || std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return "its data is not a RIFF WAVE file";

    const auto riffEnd = 8 + (juce::uint64) readLittleEndian32 (bytes + 4);

    if (riffEnd > size)
        return "its WAV file is truncated";

    bool foundFormat = false, foundData = false;

    // The same walk as JUCE's reader, which reads a chunk wherever one starts before the RIFF end,
    // taking its header and body from whatever bytes follow, inside the RIFF chunk or not.
    for (juce::uint64 position = 12; position < riffEnd;)
    {
        if (riffEnd - position < 8)
            return "its WAV file ends inside a chunk header";

        auto* chunk = bytes + position;
        const auto length = (juce::uint64) readLittleEndian32 (chunk + 4);
        const auto body = position + 8;

        if (length > riffEnd - body)
            return "a chunk of its WAV file is larger than the file";

        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (auto reason = checkFormatChunk (bytes + body, length); reason.isNotEmpty())
                return reason;

            foundFormat = true;
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            dataBytes = length;
            foundData = true;
        }
        else
        {
            if (isXmlChunk (chunk))
                xmlChunks.add (juce::String::fromUTF8 (reinterpret_cast<const char*> (chunk), 4));

            std::memcpy (chunk, "JUNK", 4);
        }

        position = body + length + (length & 1);
    }

    if (! foundFormat || ! foundData)
        return "its WAV file lacks a format or data chunk";

    return {};
}

/** The WAV file create writes: 24-bit broadcast-wave, at most maxChannels channels, as JUCE's
    base-64 text. Empty, with the reason in refusal, when it would be larger than a reader takes or
    cannot be written. */
juce::String encodeWav (const juce::AudioBuffer<float>& samples, double sampleRate, const juce::String& fileName, juce::String& refusal)
{
    // The writer's headers and metadata take a few kilobytes: larger sample data alone is refused
    // before anything is written.
    const auto numChannels = juce::jmin (samples.getNumChannels(), AudioSampleFile::maxChannels);
    const auto sampleBytes = (juce::uint64) samples.getNumSamples() * (juce::uint64) numChannels * (bitsPerWrittenSample / 8);
    const auto tooLarge = [] (juce::uint64 bytes)
    {
        return "its WAV file would hold " + juce::String (bytes) + " bytes, more than the limit of " + juce::String (AudioSampleFile::maxWavBytes);
    };

    if (sampleBytes > AudioSampleFile::maxWavBytes)
    {
        refusal = tooLarge (sampleBytes);
        return {};
    }

    juce::MemoryBlock block;
    auto stream = std::make_unique<juce::MemoryOutputStream> (block, false);
    const auto metadata = juce::WavAudioFormat::createBWAVMetadata (fileName,
                                                                    getOriginator(),
                                                                    "Originator Ref",
                                                                    juce::Time::getCurrentTime(),
                                                                    0,
                                                                    "Coding History");

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerWrittenSample, metadata, 0));

    if (writer == nullptr)
    {
        refusal = "it cannot be written as a WAV file at the rate " + juce::String (sampleRate);
        return {};
    }

    stream.release(); // the writer owns it now
    const auto wrote = writer->writeFromFloatArrays (samples.getArrayOfReadPointers(), numChannels, samples.getNumSamples());
    writer.reset(); // completes the header and flushes into the block

    if (! wrote)
    {
        refusal = "its WAV file could not be written";
        return {};
    }

    if (block.getSize() > AudioSampleFile::maxWavBytes)
    {
        refusal = tooLarge (block.getSize());
        return {};
    }

    return block.toBase64Encoding();
}
} // namespace

AudioSampleFile::AudioSampleFile (std::unique_ptr<juce::AudioBuffer<float>> samples, double rate, juce::ValueTree node, int version)
    : buffer (std::move (samples)),
      sampleRate (rate),
      written (std::move (node)),
      writtenVersion (version),
      fileName (written[sampleFileNameId].toString())
{
}

AudioSampleFile::~AudioSampleFile() = default;

AudioSampleFile::Ptr AudioSampleFile::create (juce::AudioBuffer<float> samples, double sampleRate, const juce::String& fileName)
{
    juce::String dataText;
    std::unique_ptr<juce::AudioBuffer<float>> kept;

    if (samples.getNumChannels() > 0)
    {
        juce::String refusal;
        dataText = encodeWav (samples, sampleRate, fileName, refusal);

        if (dataText.isEmpty())
        {
            QVF_LOG_MESSAGE (LogLevel::error, "An audio sample could not be made: %s.", refusal);
            return nullptr;
        }

        kept = std::make_unique<juce::AudioBuffer<float>> (std::move (samples));
    }

    juce::ValueTree node (serializedObjectType);
    node.setProperty (sampleDataId, dataText, nullptr);
    node.setProperty (sampleFileNameId, fileName, nullptr);
    node.setProperty (sampleRateId, sampleRate, nullptr);
    return new AudioSampleFile (std::move (kept), sampleRate, std::move (node), serializedVersion);
}

juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> AudioSampleFile::createFromTree (const juce::ValueTree& node, juce::String& refusal)
{
    for (const auto& id : { sampleDataId, sampleFileNameId, sampleRateId })
    {
        if (! node.hasProperty (id))
        {
            refusal = "it has no \"" + id.toString() + "\"";
            return nullptr;
        }
    }

    const auto dataText = node[sampleDataId].toString();

    // Empty data is how a sample without samples is written: nothing to restore, nothing wrong.
    if (dataText.isEmpty())
        return nullptr;

    juce::MemoryBlock block;
    juce::uint64 dataBytes = 0;
    juce::StringArray xmlChunks;

    if (refusal = decodeWavText (dataText, block); refusal.isNotEmpty())
        return nullptr;

    if (refusal = checkWavLayout (block, dataBytes, xmlChunks); refusal.isNotEmpty())
        return nullptr;

    // Never written here: such a chunk was put into the data by someone else.
    if (! xmlChunks.isEmpty())
        QVF_LOG_MESSAGE (LogLevel::error, "An audio sample's XML metadata was skipped: %s.", xmlChunks.joinIntoString (", "));

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (block, false), true));

    if (reader == nullptr)
    {
        refusal = "its WAV file cannot be read";
        return nullptr;
    }

    const auto numChannels = (int) reader->numChannels;
    const auto bytesPerFrame = (juce::uint64) numChannels * juce::jmax (1u, (reader->bitsPerSample + 7) / 8);

    if (numChannels < 1 || numChannels > maxChannels)
    {
        refusal = "its WAV file has " + juce::String (numChannels) + " channels";
        return nullptr;
    }

    if (reader->lengthInSamples < 0 || (juce::uint64) reader->lengthInSamples > dataBytes / bytesPerFrame)
    {
        refusal = "its WAV file claims more frames than its data holds";
        return nullptr;
    }

    const auto numFrames = (int) reader->lengthInSamples;
    auto samples = std::make_unique<juce::AudioBuffer<float>> (numChannels, numFrames);
    reader->read (samples.get(), 0, numFrames, 0, true, true);

    // Written again as it came: its text is shared with the node's, not copied.
    const auto version = node.hasProperty (serializedObjectVersion) ? (int) node[serializedObjectVersion] : serializedVersion;
    return new AudioSampleFile (std::move (samples), reader->sampleRate, node.createCopy(), version);
}

void AudioSampleFile::serialize (juce::ValueTree& node, int& version, juce::String& typeName) const
{
    typeName = serializedTypeName;
    version = writtenVersion;
    node.copyPropertiesAndChildrenFrom (written, nullptr);
}

juce::String AudioSampleFile::getDescription() const
{
    if (buffer == nullptr)
        return "AudioSampleFile (null buffer)";

    return "AudioSampleFile: fn=" + fileName + juce::String (buffer->getNumSamples());
}
} // namespace qvf
