#include "qvf_plugin/common/Vst3ComponentState.h"

#include "qvf_core/LogMessage.h"

#include <cstring>
#include <limits>

namespace qvf
{
namespace
{
// The layouts' fixed parts. Sizes in the VST2-compatible headers are big-endian, those of a
// preset file little-endian.
constexpr size_t vstwPrefixSize = 8; // "VstW", then the size of the header's remaining fields
constexpr size_t bankHeaderSize = 160;
constexpr size_t bankFxMagicOffset = 8;
constexpr size_t bankChunkSizeOffset = 156;
constexpr size_t presetHeaderSize = 48;
constexpr size_t presetListOffsetOffset = 40;
constexpr size_t presetListHeaderSize = 8;
constexpr size_t presetEntrySize = 20;
constexpr const char privateDataMarker[] = "JUCEPrivateData";
constexpr size_t privateDataMarkerSize = sizeof (privateDataMarker) - 1;
constexpr size_t chunkPadding = 4;

/** A range of the host's bytes. Every read names its bounds, checked by the caller with has(). */
struct HostStateBytes
{
    const char* data = nullptr;
    size_t size = 0;

    bool has (size_t offset, size_t length) const { return offset <= size && length <= size - offset; }

    bool holdsAt (size_t offset, const char* marker, size_t length = 4) const
    {
        return has (offset, length) && std::memcmp (data + offset, marker, length) == 0;
    }

    HostStateBytes part (size_t offset, size_t length) const { return { data + offset, length }; }
    juce::uint32 bigEndian32 (size_t offset) const { return juce::ByteOrder::bigEndianInt (data + offset); }
    juce::uint32 littleEndian32 (size_t offset) const { return juce::ByteOrder::littleEndianInt (data + offset); }
    juce::uint64 littleEndian64 (size_t offset) const { return juce::ByteOrder::littleEndianInt64 (data + offset); }
};

/** The chunk or, when there is none, why. */
struct ChunkSearch
{
    std::optional<HostStateBytes> chunk;
    juce::String refusal;
};

ChunkSearch refused (const juce::String& reason)
{
    return { std::nullopt, reason };
}

ChunkSearch readBank (HostStateBytes bank)
{
    if (! bank.has (0, bankHeaderSize))
        return refused ("its bank header is cut short (" + juce::String (bank.size) + " of 160 bytes)");

    if (! bank.holdsAt (0, "CcnK") || ! bank.holdsAt (bankFxMagicOffset, "FBCh"))
        return refused ("its bank header holds no chunk");

    const auto declared = (juce::int32) bank.bigEndian32 (bankChunkSizeOffset);

    if (declared < 0 || ! bank.has (bankHeaderSize, (size_t) declared))
        return refused ("its chunk's size (" + juce::String (declared) + ") does not fit the "
                        + juce::String (bank.size - bankHeaderSize) + " bytes after the bank header");

    return { bank.part (bankHeaderSize, (size_t) declared), {} };
}

ChunkSearch readVstwBlock (HostStateBytes block)
{
    if (! block.has (0, vstwPrefixSize) || ! block.holdsAt (0, "VstW"))
        return refused ("its header is cut short or missing");

    const auto remainingHeader = (size_t) block.bigEndian32 (4);

    if (! block.has (vstwPrefixSize, remainingHeader))
        return refused ("its header's size (" + juce::String (remainingHeader) + ") exceeds the bytes given");

    const auto bankOffset = vstwPrefixSize + remainingHeader;
    return readBank (block.part (bankOffset, block.size - bankOffset));
}

ChunkSearch readPresetFile (HostStateBytes file)
{
    if (! file.has (0, presetHeaderSize))
        return refused ("its preset header is cut short");

    const auto listOffset = (size_t) file.littleEndian32 (presetListOffsetOffset);

    if (! file.has (listOffset, presetListHeaderSize) || ! file.holdsAt (listOffset, "List"))
        return refused ("its preset's chunk list lies outside the bytes given");

    const auto entryCount = file.littleEndian32 (listOffset + 4);

    // Ends at the first entry past the end, so never runs longer than the bytes allow.
    for (juce::uint32 i = 0; i < entryCount; ++i)
    {
        const auto entryOffset = listOffset + presetListHeaderSize + (size_t) i * presetEntrySize;

        if (! file.has (entryOffset, presetEntrySize))
            break;

        if (file.holdsAt (entryOffset, "Comp"))
        {
            const auto offset = (size_t) file.littleEndian64 (entryOffset + 4);
            const auto length = (size_t) file.littleEndian64 (entryOffset + 12);

            if (! file.has (offset, length))
                return refused ("its preset's component entry lies outside the bytes given");

            return readVstwBlock (file.part (offset, length));
        }
    }

    return refused ("its preset holds no component state");
}

/** JUCE's client takes its private data off the chunk's end: the data, its size, the marker,
    and eight bytes before the data. Checks that what it would take off fits. */
ChunkSearch checkPrivateData (HostStateBytes chunk)
{
    const auto trailerSize = privateDataMarkerSize + sizeof (juce::uint64);

    if (! chunk.has (0, trailerSize)
        || ! chunk.holdsAt (chunk.size - privateDataMarkerSize, privateDataMarker, privateDataMarkerSize))
        return { chunk, {} };

    const auto privateSize = chunk.littleEndian64 (chunk.size - trailerSize);

    if (! chunk.has (sizeof (juce::uint64), trailerSize) || privateSize > chunk.size - trailerSize - sizeof (juce::uint64))
        return refused ("its private data's size (" + juce::String (privateSize) + ") exceeds the chunk");

    return { chunk, {} };
}

ChunkSearch findChunk (HostStateBytes bytes)
{
    if (bytes.holdsAt (0, "VstW"))
        return readVstwBlock (bytes);

    if (bytes.holdsAt (0, "CcnK"))
        return readBank (bytes);

    if (bytes.holdsAt (0, "VST3"))
        return readPresetFile (bytes);

    return { bytes, {} };
}
} // namespace

std::optional<Vst3ComponentState::Chunk> Vst3ComponentState::findProcessorChunk (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    auto search = findChunk ({ static_cast<const char*> (data), size });

    if (search.chunk.has_value())
        search = checkPrivateData (*search.chunk);

    if (! search.chunk.has_value())
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Refused the state the host restored: %s.", search.refusal);
        return std::nullopt;
    }

    Chunk chunk;
    chunk.size = (int) search.chunk->size;
    chunk.bytes.setSize (search.chunk->size + chunkPadding, true);
    chunk.bytes.copyFrom (search.chunk->data, 0, search.chunk->size);
    return chunk;
}
} // namespace qvf
