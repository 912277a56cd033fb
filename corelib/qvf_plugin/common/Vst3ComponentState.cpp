#include "qvf_plugin/common/Vst3ComponentState.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideXml.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qvf
{
namespace
{
// The layouts' fixed parts. Sizes in the VST2-compatible headers are big-endian, those of a
// preset file and of JUCE's XML-to-binary chunk little-endian.
constexpr size_t markerSize = 4;
constexpr size_t vstwPrefixSize = 8; // "VstW", then the size of the header's remaining fields
constexpr size_t bankHeaderSize = 160;
constexpr size_t bankFxMagicOffset = 8;
constexpr size_t bankChunkSizeOffset = 156;
constexpr size_t presetHeaderSize = 48;
constexpr size_t presetListOffsetOffset = 40;
constexpr size_t presetListHeaderSize = 8;
constexpr size_t presetEntrySize = 20;
constexpr size_t textChunkHeaderSize = 8; // "VC2!", then the length of the text that follows
constexpr const char privateDataMarker[] = "JUCEPrivateData";
constexpr size_t privateDataMarkerSize = sizeof (privateDataMarker) - 1;
constexpr size_t chunkPadding = 4;

/** A range of the host's bytes: the whole state, or a block its headers declare. Every read names
    its bounds, checked by the caller with has().

    A stream being read has given only the state's first bytes: a range of them may be the known
    start of a block the stream has not given whole (whole is false), where a field outside the
    range is not missing but still to come. */
struct HostStateBytes
{
    const char* data = nullptr;
    size_t size = 0;
    size_t start = 0; // where the range lies in the host's state
    bool whole = true;

    bool has (size_t offset, size_t length) const { return offset <= size && length <= size - offset; }

    bool holdsAt (size_t offset, const char* marker, size_t length = markerSize) const
    {
        return has (offset, length) && std::memcmp (data + offset, marker, length) == 0;
    }

    /** The block of length bytes at offset, as far as it is known; offset lies within the range. */
    HostStateBytes part (size_t offset, size_t length) const
    {
        const auto known = std::min (length, size - offset);
        return { data + offset, known, start + offset, known == length };
    }

    /** The rest of the range from offset, which lies within it. */
    HostStateBytes from (size_t offset) const { return { data + offset, size - offset, start + offset, whole }; }

    juce::uint32 bigEndian32 (size_t offset) const { return juce::ByteOrder::bigEndianInt (data + offset); }
    juce::uint32 littleEndian32 (size_t offset) const { return juce::ByteOrder::littleEndianInt (data + offset); }
    juce::uint64 littleEndian64 (size_t offset) const { return juce::ByteOrder::littleEndianInt64 (data + offset); }
};

/** The chunk or, when there is none, why; or, for a state still being read, how much of it the
    walk over its headers needs next. */
struct ChunkSearch
{
    std::optional<HostStateBytes> chunk;
    juce::String refusal;
    /** The walk goes on once the state's first wanted bytes are known (0: it needs no more). */
    size_t wanted = 0;
    /** Whether the refusal is of a size a header declares past what any state taken holds. */
    bool declaredTooLarge = false;
};

ChunkSearch refused (const juce::String& reason)
{
    return { std::nullopt, reason };
}

ChunkSearch foundChunk (HostStateBytes chunk)
{
    return { chunk, {} };
}

/** Whether length bytes at offset of the range end past the most bytes a state may hold. */
bool endsPastTheBound (const HostStateBytes& bytes, size_t offset, size_t length)
{
    const auto bound = (size_t) Vst3ComponentState::maximumStateBytes;
    return bytes.start > bound || offset > bound - bytes.start || length > bound - bytes.start - offset;
}

ChunkSearch refusedAsDeclared (const juce::String& reason)
{
    return { std::nullopt, reason, 0, true };
}

ChunkSearch refusedPastTheBound (const juce::String& declaration)
{
    return refusedAsDeclared (declaration + " reaches past the " + juce::String (Vst3ComponentState::maximumStateBytes)
                              + " bytes a state may hold");
}

/** Where a field the walk reads lies past the bytes a stream has given so far: the walk waits for
    it, unless no state taken can hold it, which the declaration that put it there answers for.
    A field a header puts past the bound is refused here, before the stream is read further. */
ChunkSearch awaiting (const HostStateBytes& bytes, size_t offset, size_t length, const juce::String& declaration)
{
    if (endsPastTheBound (bytes, offset, length))
        return refusedPastTheBound (declaration);

    return { std::nullopt, {}, bytes.start + offset + length };
}

ChunkSearch refusedNotFitting (const HostStateBytes& bank, juce::int32 declared)
{
    return refused ("its chunk's size (" + juce::String (declared) + ") does not fit the "
                    + juce::String (bank.size - bankHeaderSize) + " bytes after the bank header");
}

ChunkSearch readBank (HostStateBytes bank)
{
    if (! bank.has (0, bankHeaderSize))
        return bank.whole ? refused ("its bank header is cut short (" + juce::String (bank.size) + " of 160 bytes)")
                          : awaiting (bank, 0, bankHeaderSize, "its bank header");

    if (! bank.holdsAt (0, "CcnK") || ! bank.holdsAt (bankFxMagicOffset, "FBCh"))
        return refused ("its bank header holds no chunk");

    const auto declared = (juce::int32) bank.bigEndian32 (bankChunkSizeOffset);

    if (declared < 0)
        return refusedNotFitting (bank, declared);

    // Of a bank still being read only the chunk's start is needed now.
    if (! bank.whole && endsPastTheBound (bank, bankHeaderSize, (size_t) declared))
        return refusedPastTheBound ("its chunk's size (" + juce::String (declared) + ")");

    // Whether the bank is whole or still being read: none of a chunk that no state taken can
    // hold is asked for.
    if (declared > Vst3ComponentState::maximumChunkBytes)
        return refusedAsDeclared ("its bank declares a chunk of " + juce::String (declared) + " bytes, more than the "
                                  + juce::String (Vst3ComponentState::maximumChunkBytes) + " bytes a chunk may hold");

    if (bank.whole && ! bank.has (bankHeaderSize, (size_t) declared))
        return refusedNotFitting (bank, declared);

    return foundChunk (bank.part (bankHeaderSize, (size_t) declared));
}

ChunkSearch readVstwBlock (HostStateBytes block)
{
    if (! block.whole && ! block.has (0, vstwPrefixSize))
        return awaiting (block, 0, vstwPrefixSize, "its header");

    if (! block.has (0, vstwPrefixSize) || ! block.holdsAt (0, "VstW"))
        return refused ("its header is cut short or missing");

    const auto remainingHeader = (size_t) block.bigEndian32 (4);

    if (! block.has (vstwPrefixSize, remainingHeader))
        return block.whole ? refused ("its header's size (" + juce::String (remainingHeader) + ") exceeds the bytes given")
                           : awaiting (block, vstwPrefixSize, remainingHeader, "its header's size (" + juce::String (remainingHeader) + ")");

    return readBank (block.from (vstwPrefixSize + remainingHeader));
}

ChunkSearch readPresetFile (HostStateBytes file)
{
    if (! file.has (0, presetHeaderSize))
        return file.whole ? refused ("its preset header is cut short") : awaiting (file, 0, presetHeaderSize, "its preset header");

    const auto listOffset = (size_t) file.littleEndian32 (presetListOffsetOffset);

    if (! file.whole && ! file.has (listOffset, presetListHeaderSize))
        return awaiting (file, listOffset, presetListHeaderSize, "its preset's chunk list (at " + juce::String (listOffset) + ")");

    if (! file.has (listOffset, presetListHeaderSize) || ! file.holdsAt (listOffset, "List"))
        return refused ("its preset's chunk list lies outside the bytes given");

    const auto entriesOffset = listOffset + presetListHeaderSize;
    const auto entryCount = file.littleEndian32 (listOffset + 4);

    // Ends at the first entry past the end, so never runs longer than the bytes allow.
    for (juce::uint32 i = 0; i < entryCount; ++i)
    {
        const auto entryOffset = entriesOffset + (size_t) i * presetEntrySize;

        if (! file.has (entryOffset, presetEntrySize))
        {
            if (file.whole)
                break;

            // Walked again once the whole list is known, not at each entry: walking the entries
            // known at each one would cost as the square of their count.
            auto search = awaiting (file, entryOffset, presetEntrySize, "its preset's chunk list");

            if (search.refusal.isEmpty())
                search.wanted = file.start + entriesOffset + (size_t) entryCount * presetEntrySize;

            return search;
        }

        if (file.holdsAt (entryOffset, "Comp"))
        {
            const auto offset = (size_t) file.littleEndian64 (entryOffset + 4);
            const auto length = (size_t) file.littleEndian64 (entryOffset + 12);
            const auto declaration = [&]
            { return "its preset's component entry (" + juce::String (length) + " bytes at " + juce::String (offset) + ")"; };

            if (file.whole && ! file.has (offset, length))
                return refused ("its preset's component entry lies outside the bytes given");

            if (! file.whole && endsPastTheBound (file, offset, length))
                return refusedPastTheBound (declaration());

            // Of a file still being read the entry may point past the bytes given so far.
            if (offset > file.size)
                return awaiting (file, offset, 0, declaration());

            return readVstwBlock (file.part (offset, length));
        }
    }

    return refused ("its preset holds no component state");
}

/** Reads the client's private data, a juce::ValueTree in the binary form of its writeToStream,
    as ValueTree::readFromStream reads it, step for step, building nothing. That reader trusts
    every count it finds (of properties, of children, of an array's elements, of a binary block's
    bytes) and loops or allocates by it even where the bytes have run out; here each count is
    checked against the bytes left first, and only data shaped exactly as the writer shapes it
    passes, so the reader never goes past its end, never meets one of its assertions and never
    recurses deeper than maximumDepth. */
class PrivateDataCheck
{
public:
    explicit PrivateDataCheck (HostStateBytes data) : bytes (data) {}

    /** Empty when the data is sound; else what is wrong with it. */
    juce::String run()
    {
        readTree (0);

        if (refusal.isEmpty() && position != bytes.size)
            refuse ("it holds bytes after its tree");

        return refusal;
    }

private:
    /** Deeper than the client writes (one tree, no children, no arrays). */
    static constexpr int maximumDepth = 16;

    // The markers of var::writeToStream.
    enum Marker : juce::uint8
    {
        intMarker = 1,
        trueMarker = 2,
        falseMarker = 3,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8,
        undefinedMarker = 9
    };

    HostStateBytes bytes;
    size_t position = 0;
    juce::String refusal;

    bool refuse (const juce::String& reason)
    {
        if (refusal.isEmpty())
            refusal = reason;

        return false;
    }

    size_t left() const noexcept { return bytes.size - position; }

    bool skip (size_t length)
    {
        if (length > left())
            return refuse ("it is cut short");

        position += length;
        return true;
    }

    /** A non-empty UTF-8 string and its terminating zero. */
    bool readName()
    {
        const auto* start = bytes.data + position;
        const auto* end = static_cast<const char*> (std::memchr (start, 0, left()));

        if (end == nullptr)
            return refuse ("a name in it never ends");

        if (end == start || ! juce::CharPointer_UTF8::isValidString (start, (int) (end - start)))
            return refuse ("a name in it is empty or not text");

        position += (size_t) (end - start) + 1;
        return true;
    }

    /** A count written by OutputStream::writeCompressedInt: a byte giving the number of bytes
        that follow (the top bit the sign), then the value's bytes, least significant first. */
    bool readCount (int& count)
    {
        if (left() < 1)
            return refuse ("it is cut short");

        const auto sizeByte = (juce::uint8) bytes.data[position++];
        const auto length = (size_t) (sizeByte & 0x7f);

        if (length > 4 || length > left())
            return refuse ("a count in it is malformed or cut short");

        juce::uint32 value = 0;

        for (size_t i = 0; i < length; ++i)
            value |= (juce::uint32) (juce::uint8) bytes.data[position + i] << (8 * i);

        position += length;

        if ((sizeByte & 0x80) != 0 || value > (juce::uint32) std::numeric_limits<int>::max())
            return refuse ("a count in it is negative");

        count = (int) value;
        return true;
    }

    /** Each of count items takes at least minimumSize of the bytes left. */
    bool fits (int count, size_t minimumSize)
    {
        if ((size_t) count > left() / minimumSize)
            return refuse ("it counts " + juce::String (count) + " items in " + juce::String (left()) + " bytes");

        return true;
    }

    bool enter (int depth)
    {
        if (depth > maximumDepth)
            return refuse ("it is nested deeper than " + juce::String (maximumDepth) + " levels");

        return true;
    }

    /** A type, then properties (a name and a value each), then child trees. */
    bool readTree (int depth)
    {
        int properties = 0, children = 0;

        if (! enter (depth) || ! readName() || ! readCount (properties) || ! fits (properties, 3))
            return false;

        for (int i = 0; i < properties; ++i)
            if (! readName() || ! readValue (depth + 1))
                return false;

        if (! readCount (children) || ! fits (children, 4))
            return false;

        for (int i = 0; i < children; ++i)
            if (! readTree (depth + 1))
                return false;

        return true;
    }

    /** A value's size in bytes, then (unless zero, a void value) its marker and its content,
        which must fill the size exactly. */
    bool readValue (int depth)
    {
        int size = 0;

        if (! enter (depth) || ! readCount (size))
            return false;

        if (size == 0)
            return true;

        if ((size_t) size > left())
            return refuse ("a value's size (" + juce::String (size) + ") exceeds the bytes left");

        const auto end = position + (size_t) size;
        const auto marker = (juce::uint8) bytes.data[position++];
        const auto contentSize = (size_t) size - 1;

        switch (marker)
        {
            case intMarker: return fixedSize (contentSize, 4);
            case trueMarker:
            case falseMarker:
            case undefinedMarker: return fixedSize (contentSize, 0);
            case doubleMarker:
            case int64Marker: return fixedSize (contentSize, 8);
            case stringMarker:
            case binaryMarker: return skip (contentSize);
            case arrayMarker: break;
            default: return refuse ("a value in it is of no known type");
        }

        int elements = 0;

        if (! readCount (elements) || ! fits (elements, 1))
            return false;

        for (int i = 0; i < elements; ++i)
            if (! readValue (depth + 1))
                return false;

        return position == end || refuse ("an array's elements do not fill its size");
    }

    bool fixedSize (size_t contentSize, size_t expected)
    {
        if (contentSize != expected)
            return refuse ("a value's size does not fit its type");

        return skip (contentSize);
    }
};

/** JUCE's client takes its private data off the chunk's end: eight zero bytes, the data, its
    size and the marker. Checks that what it would take off fits, and that the data is sound;
    damage there is taken off here (logged), so the client restores the chunk without it. Where
    the eight zero bytes stand before the data the size is taken as right, and the data goes with
    them; elsewhere the size itself is damaged, and only it and the marker go: the processor's
    own chunk, which carries its own length, is never cut. Data whose chunk ends with more private
    data is taken off the same way, as the client would never take more than the last. */
ChunkSearch checkPrivateData (HostStateBytes chunk)
{
    const auto trailerSize = privateDataMarkerSize + sizeof (juce::uint64);
    const auto separatorSize = sizeof (juce::uint64);

    for (;;)
    {
        if (! chunk.has (0, trailerSize)
            || ! chunk.holdsAt (chunk.size - privateDataMarkerSize, privateDataMarker, privateDataMarkerSize))
            return { chunk, {} };

        const auto privateSize = chunk.littleEndian64 (chunk.size - trailerSize);
        const auto sizeFits = chunk.has (separatorSize, trailerSize)
                              && privateSize <= chunk.size - trailerSize - separatorSize;
        const auto privateOffset = sizeFits ? chunk.size - trailerSize - (size_t) privateSize : chunk.size;

        if (sizeFits && privateSize == 0)
            return { chunk, {} };

        const auto damage = sizeFits ? PrivateDataCheck (chunk.part (privateOffset, (size_t) privateSize)).run()
                                     : "its size (" + juce::String (privateSize) + ") exceeds the chunk";

        if (damage.isEmpty())
            return { chunk, {} };

        QVF_LOG_MESSAGE (LogLevel::error, "Ignored the private data of the state the host restored: %s.", damage);

        const auto separatorOffset = privateOffset - separatorSize;
        const auto separated = sizeFits && std::all_of (chunk.data + separatorOffset, chunk.data + privateOffset, [] (char c)
                                                        { return c == 0; });
        chunk = chunk.part (0, separated ? separatorOffset : chunk.size - trailerSize);
    }
}

/** The chunk JUCE's XML-to-binary writer makes ("VC2!", then the length of its text) declares its
    text's length: one longer than any document taken is refused before the text is read. The
    client's private data, taken off the chunk's end, never reaches its header. */
ChunkSearch checkTextLength (HostStateBytes chunk)
{
    if (! chunk.has (0, textChunkHeaderSize))
        return chunk.whole ? foundChunk (chunk) : awaiting (chunk, 0, textChunkHeaderSize, "its chunk's header");

    const auto declared = chunk.littleEndian32 (markerSize);

    if (chunk.holdsAt (0, "VC2!") && declared > (juce::uint64) OutsideXml::maximumDocumentBytes)
        return refusedAsDeclared ("its chunk declares a text of " + juce::String (declared) + " bytes, more than the "
                                  + juce::String (OutsideXml::maximumDocumentBytes) + " a document may hold");

    return foundChunk (chunk);
}

/** Walks the layouts' headers to the processor's chunk. Over bytes a stream is still giving, the
    walk answers with a refusal only where no bytes that follow can change it, and otherwise with
    how many of the state's first bytes it needs next, or with the chunk's known start once there
    is no header left to read. */
ChunkSearch walkHeaders (HostStateBytes bytes)
{
    if (! bytes.whole && ! bytes.has (0, markerSize))
        return awaiting (bytes, 0, markerSize, "its marker");

    const auto search = bytes.holdsAt (0, "VstW")   ? readVstwBlock (bytes)
                        : bytes.holdsAt (0, "CcnK") ? readBank (bytes)
                        : bytes.holdsAt (0, "VST3") ? readPresetFile (bytes)
                                                    : foundChunk (bytes);

    return search.chunk.has_value() ? checkTextLength (*search.chunk) : search;
}
} // namespace

void Vst3ComponentState::logRefusal (const juce::String& reason)
{
    QVF_LOG_MESSAGE (LogLevel::error, "Refused the state the host restored: %s.", reason);
}

std::optional<Vst3ComponentState::Chunk> Vst3ComponentState::findProcessorChunk (const void* data, size_t size)
{
    auto search = data == nullptr || size == 0 ? refused ("it holds no bytes")
                  : size > (size_t) std::numeric_limits<int>::max()
                      ? refused ("its size (" + juce::String (size) + " bytes) is more than the client reads")
                      : walkHeaders ({ static_cast<const char*> (data), size });

    if (search.chunk.has_value())
        search = checkPrivateData (*search.chunk);

    // Larger than any chunk the processor reads: refused before it is copied. A bank's chunk was
    // judged at its header; a bare chunk's size no header declares.
    if (search.chunk.has_value() && search.chunk->size > (size_t) maximumChunkBytes)
        search = refused ("its chunk is larger than " + juce::String (maximumChunkBytes) + " bytes");

    if (! search.chunk.has_value())
    {
        logRefusal (search.refusal);
        return std::nullopt;
    }

    Chunk chunk;
    chunk.size = (int) search.chunk->size;
    chunk.bytes.setSize (search.chunk->size + chunkPadding, true);
    chunk.bytes.copyFrom (search.chunk->data, 0, search.chunk->size);
    return chunk;
}

std::optional<juce::MemoryBlock> Vst3ComponentState::readState (std::optional<juce::int64> toldSize,
                                                                const std::function<int (void*, int)>& read)
{
    const auto refuse = [] (const juce::String& reason) -> std::optional<juce::MemoryBlock>
    {
        logRefusal (reason);
        return std::nullopt;
    };

    const auto told = toldSize.has_value() && *toldSize > 0;

    if (told && *toldSize > maximumStateBytes)
        return refuse ("its stream tells a size of " + juce::String (*toldSize) + " bytes, larger than "
                       + juce::String (maximumStateBytes));

    // The most bytes ever asked for: the size told, or one byte past the bound, which tells a
    // stream over it from one that ends there.
    const auto limit = (size_t) (told ? *toldSize : maximumStateBytes + 1);
    constexpr size_t firstCapacity = 1 << 16;
    juce::MemoryBlock bytes (told ? limit : std::min (firstCapacity, limit));
    size_t size = 0;

    // The headers are walked as they arrive, the stream asked for no more than the next field
    // the walk reads, until the walk has found the chunk's start: a state whose headers declare
    // it larger than the bound is refused with no more of it read. Any other fault of the headers
    // is findProcessorChunk's to answer once the stream is read, as for a state read whole.
    size_t headersWanted = markerSize;

    for (;;)
    {
        if (size == bytes.getSize())
        {
            if (size == limit)
                break;

            bytes.setSize (std::min (size * 2, limit));
        }

        const auto room = std::min (bytes.getSize(), headersWanted == 0 ? limit : std::max (headersWanted, size + 1)) - size;
        const auto asked = (int) std::min (room, (size_t) std::numeric_limits<int>::max());
        const auto given = read (static_cast<char*> (bytes.getData()) + size, asked);

        if (given < 0)
            return refuse ("its stream failed after " + juce::String (size) + " bytes");

        if (given == 0)
            break;

        size += (size_t) std::min (given, asked);

        if (headersWanted != 0 && size >= headersWanted)
        {
            const auto search = walkHeaders ({ static_cast<const char*> (bytes.getData()), size, 0, false });

            if (search.declaredTooLarge)
                return refuse (search.refusal);

            headersWanted = search.wanted;
        }
    }

    if ((juce::int64) size > maximumStateBytes)
        return refuse ("it is larger than " + juce::String (maximumStateBytes) + " bytes");

    bytes.setSize (size);
    return bytes;
}
} // namespace qvf
