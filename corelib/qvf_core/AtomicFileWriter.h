#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Replaces a file's whole content, or changes nothing: the bytes go to a hidden temporary file
    beside the target, which replaces the target in one rename only once every byte is known to be
    on the disk. A full disk, a file-size limit or any other failure leaves the old file exactly as
    it was, deletes the temporary file and says why.

    JUCE's own replacing writes cannot serve: its stream does not report a buffered write that
    falls short, so a full disk renames a cut-short file over the good one.

    Any thread but the audio thread; no locks. Two writers of one target race only for which
    whole content lands last.
*/
class AtomicFileWriter
{
public:
    /** Writes the bytes, checks the size written, flushes them to the disk (fsync) and renames
        the temporary file over the target. The target's folder must exist. */
    static juce::Result replace (const juce::File& target, const void* data, size_t numBytes);

    static juce::Result replace (const juce::File& target, const juce::MemoryBlock& data)
    {
        return replace (target, data.getData(), data.getSize());
    }
};
} // namespace qvf
