/*
 * Tests for the activity log singleton. SetUp and TearDown delete any instance, so each
 * getInstance builds a fresh one against this test's temporary home, where the log is veltrane.log
 * in the data folder. Logging is on only when that file already exists as the instance is made.
 * Each write then appends a time-stamped "[category|] message" line ending in CRLF, and over-long
 * messages are cut. A data folder that cannot be written gives exactly one pending warning per
 * instance.
 */
#include "qvf_core/LogMessage.h"
#include "qvf_core/PluginLogs.h"

#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
/** A temporary home whose activity log instance is created inside it. */
class PluginLogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without this, getInstance could return an instance left by an earlier test, whose state
        // reflects another home.
        qvf::PluginLogs::deleteInstance();
        // Drains errors queued by earlier tests, so each count below sees only this test's own.
        qvf::test::takePendingErrors();
    }

    void TearDown() override { qvf::PluginLogs::deleteInstance(); }

    juce::File logFile() const
    {
        // Tests create this file before getInstance to switch logging on; it is never created for
        // them.
        return home.getDataFolder().getChildFile ("veltrane.log");
    }

    juce::String readLog() const
    {
        juce::MemoryBlock bytes;
        logFile().loadFileAsData (bytes);
        return bytes.toString();
    }

    qvf::test::ScopedTemporaryHome home;
};

// Matches the line's time prefix: day, English month abbreviation, four-digit year, then h:mm:ss.
const char* timeStamp = R"(\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d{1,2}:\d{2}:\d{2})";

TEST_F (PluginLogsTest, withoutTheFileNothingIsWrittenAndNoFileAppears)
{
    auto* logs = qvf::PluginLogs::getInstance();
    ASSERT_NE (logs, nullptr);
    EXPECT_FALSE (logs->isEnabled());

    logs->write ("category", "message");

    EXPECT_FALSE (logFile().exists());
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

TEST_F (PluginLogsTest, eachWriteAppendsOneCrLfLine)
{
    ASSERT_TRUE (logFile().create().wasOk());
    auto* logs = qvf::PluginLogs::getInstance();
    ASSERT_TRUE (logs->isEnabled());

    logs->write ("first", "one");
    // The message's leading space is kept, so two spaces follow "]" in the expected line.
    logs->write ("second", " two");

    const auto text = readLog().toStdString();
    const std::regex expected (std::string (timeStamp) + R"(:\[first\|\] one\r\n)" + timeStamp + R"(:\[second\|\]  two\r\n)");
    EXPECT_TRUE (std::regex_match (text, expected)) << text;
}

// A debug line quotes what it could not use (a slider's text, a stored value), which may be of any
// length: the line carries at most maximumMessageLength characters of it, the cut marked.
TEST_F (PluginLogsTest, aLongMessageIsCutToTheLogsLength)
{
    ASSERT_TRUE (logFile().create().wasOk());
    auto* logs = qvf::PluginLogs::getInstance();
    ASSERT_TRUE (logs->isEnabled());

    logs->write ("category", juce::String::repeatedString ("v", 5000000));

    const auto text = readLog();
    // The kept part and the "..." marker together fill exactly maximumMessageLength characters.
    EXPECT_TRUE (text.endsWith (":[category|] " + juce::String::repeatedString ("v", qvf::maximumMessageLength - 3) + "...\r\n")) << text.substring (0, 100);
}

TEST_F (PluginLogsTest, aDebugLineFromALambdaCarriesOperatorCallAsItsCategory)
{
    ASSERT_TRUE (logFile().create().wasOk());
    qvf::PluginLogs::getInstance();

    // Inside a lambda the enclosing function's name is operator(), and the macro adds " DEBUG: "
    // before the text.
    []
    { QVF_DEBUG_LOG ("bad value 3"); }();

    const auto text = readLog().toStdString();
    const std::regex expected (std::string (timeStamp) + R"(:\[operator\(\)\|\]  DEBUG: bad value 3\r\n)");
    EXPECT_TRUE (std::regex_match (text, expected)) << text;
}

TEST_F (PluginLogsTest, anUnwritableDataFolderWarnsOnceNamingTheLogFile)
{
    // A plain file where the data folder should start: nothing can ever be created below it.
    const auto blocker = home.getRoot().getChildFile ("blocked");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const qvf::test::ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", blocker.getFullPathName());

    auto* logs = qvf::PluginLogs::getInstance();
    ASSERT_NE (logs, nullptr);
    EXPECT_FALSE (logs->isEnabled());

    const auto path = blocker.getChildFile ("TestMaker/Framework Test Product/veltrane.log").getFullPathName();
    const auto pending = qvf::test::takePendingErrors();
    ASSERT_EQ (pending.size(), 1u);
    EXPECT_EQ (pending[0].level, 2);
    EXPECT_EQ (pending[0].message,
               "Warning: No write access to " + path
                   + ". You may want to check that this folder exists and the permissions are correct."
                     "  The plugin will need to write to this location to save presets.");

    // Further writes on the same instance stay silent.
    qvf::PluginLogs::getInstance()->write ("c", "m");
    EXPECT_TRUE (qvf::test::takePendingErrors().empty()) << "the warning comes once per instance";
}
} // namespace
