#include "qvf_core/PlatformFolders.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using qvf::test::ScopedEnvironmentVariable;
using qvf::test::ScopedTemporaryHome;

TEST (PlatformFolders, theUserFolderFollowsXdgDataHomeElseHomeAndIsCreatedWithItsMakerFolder)
{
    ScopedTemporaryHome home;

    struct Row
    {
        const char* description;
        std::optional<juce::String> xdgDataHome;
        juce::File expectedBase;
    };

    const Row rows[] = {
        { "XDG_DATA_HOME set", home.getRoot().getChildFile ("xdg").getFullPathName(), home.getRoot().getChildFile ("xdg") },
        { "XDG_DATA_HOME unset", std::nullopt, home.getHome().getChildFile (".local/share") },
        { "XDG_DATA_HOME empty", juce::String(), home.getHome().getChildFile (".local/share") },
        { "XDG_DATA_HOME relative", juce::String ("relative/path"), home.getHome().getChildFile (".local/share") },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        const ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", row.xdgDataHome);
        const auto expected = row.expectedBase.getChildFile ("TestMaker").getChildFile ("Framework Test Product");
        ASSERT_FALSE (expected.exists());

        const auto folder = qvf::getUserDataFolder();

        EXPECT_EQ (folder, expected);
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_TRUE (folder.getParentDirectory().isDirectory());
        EXPECT_EQ (qvf::getUserDataFolder(), expected) << "a second call finds the same folder";

        expected.getParentDirectory().deleteRecursively();
    }
}

TEST (PlatformFolders, theSharedFolderIsNamedButNeverCreated)
{
    const auto folder = qvf::getSharedDataFolder();
    const bool existedBefore = folder.exists();

    EXPECT_EQ (folder.getFullPathName(), "/usr/local/share/TestMaker/Framework Test Product");
    EXPECT_EQ (qvf::getSharedDataFolder().exists(), existedBefore);
}

TEST (PlatformFolders, modificationTimesRoundTripInMilliseconds)
{
    ScopedTemporaryHome home;
    const auto file = home.getRoot().getChildFile ("stamped.dat");
    ASSERT_TRUE (file.replaceWithText ("x"));

    const juce::int64 times[] = { 1700000000123, 1700000000999, 1700000001000, 86400001, 0, -1500 };

    for (const auto ms : times)
    {
        SCOPED_TRACE (ms);
        ASSERT_TRUE (qvf::setFileModificationTimeMs (file, ms));
        EXPECT_EQ (qvf::getFileModificationTimeMs (file), ms);
    }
}

TEST (PlatformFolders, aFileThatCannotBeStatedReadsAsTimeZero)
{
    ScopedTemporaryHome home;
    const auto missing = home.getRoot().getChildFile ("missing.dat");

    EXPECT_EQ (qvf::getFileModificationTimeMs (juce::File()), 0);
    EXPECT_EQ (qvf::getFileModificationTimeMs (missing), 0);
    EXPECT_FALSE (qvf::setFileModificationTimeMs (missing, 1234));
    EXPECT_FALSE (missing.exists());
}

TEST (PlatformFolders, appendingNeverCreatesTheFile)
{
    ScopedTemporaryHome home;
    const auto file = home.getRoot().getChildFile ("opt-in.log");

    EXPECT_FALSE (qvf::appendLineToExistingFile (file, "lost"));
    EXPECT_FALSE (file.exists());

    ASSERT_TRUE (file.replaceWithText ("old\r\n"));
    EXPECT_TRUE (qvf::appendLineToExistingFile (file, "one\ntwo"));
    EXPECT_TRUE (qvf::appendLineToExistingFile (file, juce::String::fromUTF8 ("caf\xc3\xa9")));

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 ("old\r\none\r\ntwo\r\ncaf\xc3\xa9\r\n"));
}

// The check before an instance uses a log cannot hold for its life: the file may be replaced by a
// FIFO after the check, or between two lines. The append then gives up at once instead of waiting
// for a reader (the writer is the host's thread). It runs on a thread of its own here; should it
// wait, the test sets it free by opening the FIFO for reading, and fails.
TEST (PlatformFolders, appendingToALogReplacedByAFifoNeverWaitsForAReader)
{
    const ScopedTemporaryHome home;
    const auto log = home.getRoot().getChildFile ("opt-in.log");
    ASSERT_TRUE (log.replaceWithText ("old\r\n"));
    ASSERT_EQ (qvf::getOptInFileState (log), qvf::OptInFileState::usable);
    ASSERT_TRUE (qvf::appendLineToExistingFile (log, "before"));

    ASSERT_TRUE (log.deleteFile());
    ASSERT_EQ (::mkfifo (log.getFullPathName().toRawUTF8(), 0600), 0);

    std::promise<bool> appended;
    auto outcome = appended.get_future();
    std::thread writer ([&]
                        { appended.set_value (qvf::appendLineToExistingFile (log, "after")); });

    // Generous: an append that does not wait returns at once, however busy the machine.
    const bool returned = outcome.wait_for (std::chrono::seconds (10)) == std::future_status::ready;

    if (! returned)
    {
        const int reader = ::open (log.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close (reader);
        FAIL() << "the append waited for a reader of the FIFO";
    }

    writer.join();
    EXPECT_FALSE (outcome.get()) << "nothing is written to a FIFO";
    struct stat info
    {
    };
    EXPECT_TRUE (::stat (log.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode)) << "the FIFO is left in place";
}

// Only what the user made as a plain file switches an opt-in log on: a FIFO would block the
// writer (the host's thread) until someone reads it, a device would swallow the lines. Those are
// told apart from nothing or a folder, which simply leave the log off.
TEST (PlatformFolders, onlyARegularFileIsAUsableOptInFile)
{
    const ScopedTemporaryHome home;
    const auto place = home.getRoot().getChildFile ("log.txt");

    struct Case
    {
        const char* name;
        std::function<bool()> make;
        qvf::OptInFileState state;
    };

    const Case cases[] = {
        { "a regular file", [&]
          { return place.create().wasOk(); },
          qvf::OptInFileState::usable },
        { "a link to a regular file", [&]
          { return home.getRoot().getChildFile ("target.txt").create().wasOk() && home.getRoot().getChildFile ("target.txt").createSymbolicLink (place, true); },
          qvf::OptInFileState::usable },
        { "nothing", []
          { return true; },
          qvf::OptInFileState::off },
        { "a folder", [&]
          { return place.createDirectory().wasOk(); },
          qvf::OptInFileState::off },
        { "a FIFO", [&]
          { return ::mkfifo (place.getFullPathName().toRawUTF8(), 0600) == 0; },
          qvf::OptInFileState::unusable },
        { "a link to a device", [&]
          { return juce::File ("/dev/null").createSymbolicLink (place, true); },
          qvf::OptInFileState::unusable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        place.deleteRecursively();
        ASSERT_TRUE (c.make());

        EXPECT_EQ (qvf::getOptInFileState (place), c.state);

        // Writing to the FIFO is tried in a child process, where a regression cannot hang the tests
        // (the product's log files).
        if (std::string (c.name) != "a FIFO")
        {
            EXPECT_EQ (qvf::appendLineToExistingFile (place, "line"), c.state == qvf::OptInFileState::usable);
        }
    }

    place.deleteRecursively();
}
} // namespace
