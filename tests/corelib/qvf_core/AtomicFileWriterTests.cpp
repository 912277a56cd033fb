// Replacing a file whole or not at all. A full disk is a file-size limit in a child process: the
// limit holds for every file the process writes, the test's own output included.
#include "qvf_core/AtomicFileWriter.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
using qvf::AtomicFileWriter;
using qvf::test::SelfChildProcess;

constexpr const char* replaceEntryName = "atomicFileWriterReplace";

juce::MemoryBlock bytesOfSize (size_t size, char fill)
{
    juce::MemoryBlock block (size);

    // An empty block holds no data pointer to fill.
    if (size > 0)
        block.fillWith ((juce::uint8) fill);

    return block;
}

// JUCE's own comparison hands memcmp the null data pointer of an empty block.
std::string writtenContentOf (const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** The child: replaces the file (arguments: path, new size, file-size limit) and prints the
    outcome. */
int replaceUnderLimit (const juce::StringArray& arguments)
{
    const juce::File target (arguments[0]);
    const auto bytes = bytesOfSize ((size_t) arguments[1].getLargeIntValue(), 'n');
    const qvf::test::ScopedFileSizeLimit limit ((rlim_t) arguments[2].getLargeIntValue());

    const auto result = AtomicFileWriter::replace (target, bytes);
    std::printf ("%s\n", result.wasOk() ? "replaced" : result.getErrorMessage().toRawUTF8());
    return 0;
}

const SelfChildProcess::Entry replaceEntry (replaceEntryName, replaceUnderLimit);

class AtomicFileWriterTest : public ::testing::Test
{
protected:
    juce::File folder() const { return home.getRoot().getChildFile ("files"); }
    juce::File target() const { return folder().getChildFile ("settings.dat"); }

    juce::StringArray namesInFolder() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder(), false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        names.sort (false);
        return names;
    }

    qvf::test::ScopedTemporaryHome home;
};

TEST_F (AtomicFileWriterTest, aFullDiskLeavesTheOldFileByteIdenticalAndSaysWhy)
{
    ASSERT_TRUE (folder().createDirectory());
    const auto old = bytesOfSize (6 * 1024, 'o');
    ASSERT_TRUE (target().replaceWithData (old.getData(), old.getSize()));

    struct Row
    {
        const char* description;
        juce::int64 newSize;
        juce::int64 limit;
    };

    // The stream buffers 16 KB: smaller contents reach the disk in one final write, whose falling
    // short the stream does not report; larger ones are written directly.
    const Row rows[] = {
        { "the final buffered write falls short", 6 * 1024, 4096 },
        { "a direct write falls short", 100000, 4096 },
        { "not one byte fits", 10, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);

        const auto outcome = SelfChildProcess::run (replaceEntryName,
                                                    { target().getFullPathName(), juce::String (row.newSize), juce::String (row.limit) },
                                                    60000);

        ASSERT_TRUE (outcome.isCleanExit()) << outcome.describe();
        EXPECT_TRUE (outcome.output.startsWith ("Could not write " + target().getFullPathName() + ": ")) << outcome.output;

        juce::MemoryBlock now;
        ASSERT_TRUE (target().loadFileAsData (now));
        EXPECT_TRUE (now == old) << "the old file is whole, " << now.getSize() << " bytes";
        EXPECT_EQ (namesInFolder(), juce::StringArray ("settings.dat")) << "no temporary file is left behind";
    }
}

TEST_F (AtomicFileWriterTest, aReplacementHoldsExactlyTheNewBytes)
{
    ASSERT_TRUE (folder().createDirectory());

    for (const size_t size : { (size_t) 0, (size_t) 1, (size_t) 16 * 1024, (size_t) 100000 })
    {
        SCOPED_TRACE (size);
        ASSERT_TRUE (target().replaceWithText ("old content"));
        const auto bytes = bytesOfSize (size, 'n');

        ASSERT_TRUE (AtomicFileWriter::replace (target(), bytes).wasOk());

        juce::MemoryBlock now;
        target().loadFileAsData (now);
        EXPECT_TRUE (writtenContentOf (now) == writtenContentOf (bytes)) << now.getSize() << " bytes read back";
        EXPECT_EQ (namesInFolder(), juce::StringArray ("settings.dat"));
    }
}

TEST_F (AtomicFileWriterTest, whatCannotBeReplacedStaysAsItWas)
{
    // A folder where the file belongs, and a folder that does not exist.
    ASSERT_TRUE (target().getChildFile ("keep").create().wasOk());
    const auto missing = folder().getChildFile ("missing/settings.dat");

    for (const auto& place : { target(), missing })
    {
        SCOPED_TRACE (place.getFullPathName());
        const auto result = AtomicFileWriter::replace (place, bytesOfSize (10, 'n'));

        EXPECT_TRUE (result.getErrorMessage().startsWith ("Could not write " + place.getFullPathName() + ": "))
            << result.getErrorMessage();
    }

    EXPECT_TRUE (target().getChildFile ("keep").existsAsFile());
    EXPECT_EQ (namesInFolder(), juce::StringArray ("settings.dat"));
}
} // namespace
