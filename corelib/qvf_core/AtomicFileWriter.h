#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Replaces a file's whole content, or changes nothing: the bytes go to a hidden temporary file
    beside the target, which replaces the target in one rename only once every byte is known to be
    on the disk. A full disk, a file-size limit or any other failure leaves the old file exactly as
    it was, deletes the temporary file and says why.

    The temporary file's name is short and of fixed length (".save_temp" and eight hex digits,
    then ".tmp"), so every target name the file system takes can be written: a name built from the
    target's would pass the file system's limit on a name's length first.

    Any thread but the audio thread; no locks. Two writers of one target race only for which
    whole content lands last.
*/
class AtomicFileWriter
{
public:
    /** Writes the bytes, checks the size written, flushes them to the disk (fsync) and renames
        the temporary file over the target. The target's folder must exist. On failure, when
        errorNumber is given, it receives the system's error number of the step that failed
        (ENOSPC, EFBIG or EDQUOT where the bytes did not fit). */
    static juce::Result replace (const juce::File& target, const void* data, size_t numBytes, int* errorNumber = nullptr);

    static juce::Result replace (const juce::File& target, const juce::MemoryBlock& data, int* errorNumber = nullptr)
    {
        return replace (target, data.getData(), data.getSize(), errorNumber);
    }

    /** The start and the end of every temporary file's name. */
    static constexpr const char* temporaryPrefix = ".save_temp";
    static constexpr const char* temporarySuffix = ".tmp";
};
} // namespace qvf
