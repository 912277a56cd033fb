#include "qvf_core/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qvf
{
juce::Result AtomicFileWriter::replace (const juce::File& target, const void* data, size_t numBytes)
{
    const auto fail = [&target] (const juce::String& reason)
    { return juce::Result::fail ("Could not write " + target.getFullPathName() + ": " + reason); };

    // Hidden, and named as the library's listings recognise its own leftovers after a crash.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return fail (out.getStatus().getErrorMessage());

        if (numBytes > 0)
            out.write (data, numBytes);

        out.flush(); // writes what the stream buffered, then fsync

        if (out.getStatus().failed())
            return fail (out.getStatus().getErrorMessage());
    }

    // A write that fell short leaves the status clean (the stream does not even report it when
    // it was buffered): only the size tells.
    const auto writtenBytes = temporary.getFile().getSize();

    if (writtenBytes != (juce::int64) numBytes)
        return fail ("only " + juce::String (writtenBytes) + " of " + juce::String ((juce::int64) numBytes)
                     + " bytes fit on the disk");

    // rename(2) replaces the target in one step; juce::File::moveFileTo deletes it first.
    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail (std::strerror (errno));

    return juce::Result::ok();
}
} // namespace qvf
