#pragma once

#include "qvf_core/OutsideXml.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace qvf
{
/** The bytes a VST3 host hands to IComponent::setState, read with every size checked before the
    field it bounds.

    JUCE's VST3 client reads these bytes with loaders that trust every size they find. The plug-in
    is built from a copy of that client (cmake/QvfJuce.cmake) in which this reader comes first: the
    client's own restore only ever receives a chunk found here, so a project cut short or damaged
    changes nothing and is logged, where it would crash the host. This class reads bytes alone:
    the copy itself hands the chunk to the plug-in's processor.

    The layouts read are the ones the client writes and the ones hosts hand back: the
    VST2-compatible one ("VstW" header, then a 160-byte "CcnK"/"FBCh" bank header whose last field
    is the chunk's size, then the chunk), the bank alone, a ".vstpreset" file's content (its
    "Comp" entry holds the VST2-compatible layout) and the chunk bare. A chunk may end with the
    client's private data ("JUCEPrivateData", its size before that); that size is checked too,
    and so is the data, which the client reads with a reader that loops and allocates by any
    count it holds: damaged private data, or a damaged size, is taken off the chunk (logged),
    which the client then restores without it.

    Any thread; keeps no state. Refusals are logged (not for the audio thread).
*/
class Vst3ComponentState
{
public:
    /** A copy of the part of the host's bytes that is the processor's chunk, as the client
        restores it. The client decodes the chunk's last bytes as UTF-8 (looking for its private
        data's marker), and a sequence cut at the end makes it read past it: the copy is followed
        by zero bytes that its size does not count. */
    struct Chunk
    {
        juce::MemoryBlock bytes;
        int size = 0;
    };

    /** The chunk inside the bytes, or none when any size or marker the layout needs does not fit
        the bytes given, when a "VC2!" chunk declares a text longer than
        OutsideXml::maximumDocumentBytes, or when the chunk is larger than maximumChunkBytes: as a
        bank's header declares it, private data and all, and a bare chunk once any damaged private
        data is taken off it (logged at error level, with the reason). Never takes longer than
        reading the bytes. */
    static std::optional<Chunk> findProcessorChunk (const void* data, size_t size);

    /** Logs at error level that the host's state was refused, and why: the one line of every
        refusal on the way from the host's stream to the processor's chunk. */
    static void logRefusal (const juce::String& reason);

    /** The most bytes a processor's chunk may hold, the client's private data after it counted:
        the largest document, the chunk's header and the zero that ends the text, and a few bytes
        to spare. */
    static constexpr juce::int64 maximumChunkBytes = OutsideXml::maximumDocumentBytes + 64;

    /** The most bytes a host's state may hold: the largest chunk, with room for the layouts'
        headers, the client's private data and a preset file's other entries. */
    static constexpr juce::int64 maximumStateBytes = OutsideXml::maximumDocumentBytes + (16 << 20);

    /** The host's bytes from its stream, read with read, which puts at most the bytes asked for
        at the place given and answers how many it put there: none once the stream has ended, fewer
        than none when the stream failed. A stream may give any number of bytes a read.

        toldSize is the size the stream tells of itself (none, or one of 0 or less, which some
        hosts tell of a stream that holds bytes: not told). A told size over maximumStateBytes is
        refused before a byte is read. Under it the bytes are read into one block of that size,
        each piece after the last; a stream that ends sooner gives what it held (some hosts tell
        a size larger than their stream), and is never asked for more than it told. A stream that
        does not tell its size is read into one block that doubles as it fills, so the cost grows
        with the state's size alone, and is refused (logged) once it has given one byte more than
        maximumStateBytes; the rest of it is never asked for. A stream that fails at any read is
        refused, whatever it gave before. Refusals are logged with their reason.

        Whatever the stream tells, the layouts' headers are read first, the stream asked for no
        more than the next field of them, and a state they declare too large is refused as soon as
        the declaration is read, none of the rest asked for: a bank's chunk, a preset file's chunk
        list or component entry reaching past maximumStateBytes, a bank's chunk (in every layout
        that holds a bank) larger than maximumChunkBytes, or a "VC2!" chunk whose text is longer
        than OutsideXml::maximumDocumentBytes. A bare chunk, whose size no header declares, is
        read, and left to findProcessorChunk, as is a declared size within the bound but larger
        than the bytes the stream gives. */
    static std::optional<juce::MemoryBlock> readState (std::optional<juce::int64> toldSize,
                                                       const std::function<int (void* buffer, int size)>& read);
};
} // namespace qvf
