#include "qvf_core/LogMessage.h"
#include "qvf_core/SystemErrorBuffer.h"

#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>

namespace
{
const juce::String seriousRequest =
    " Please report this to support@veltrane.com. Include a screenshot of this message and a summary"
    " of what you were doing when it appeared.  This shouldn't happen and we need to get it fixed.";

/** The part of a log line after its time stamp and " - "; empty when the line does not start
    with a time stamp of the form "7 Mar 2024 9:05:03". */
std::string withoutTimeStamp (const std::string& line)
{
    static const std::regex pattern (
        R"(\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d{1,2}:\d{2}:\d{2} - (.*))");
    std::smatch match;
    return std::regex_match (line, match, pattern) ? match[2].str() : std::string();
}

/** A temporary home, optionally with the error log switched on, and an error buffer created
    inside it (so it looks for the log there). */
class LogMessageTest : public ::testing::Test
{
protected:
    void startBuffer (bool withLogFile)
    {
        if (withLogFile)
        {
            ASSERT_TRUE (logFile().create().wasOk());
        }

        qvf::SystemErrorBuffer::deleteInstance();
        qvf::resetLogFloodGuard();
        ASSERT_NE (qvf::SystemErrorBuffer::getInstance(), nullptr);
    }

    void TearDown() override
    {
        // The next user of the buffer must not inherit this test's home or log file.
        qvf::SystemErrorBuffer::deleteInstance();
    }

    juce::File logFile() const { return home.getHome().getChildFile ("veltrane_plugin.log"); }

    /** The log's lines without their CR LF; fails when a line ends otherwise. */
    std::vector<std::string> readLogLines() const
    {
        juce::MemoryBlock bytes;
        logFile().loadFileAsData (bytes);
        const auto text = bytes.toString().toStdString();

        std::vector<std::string> lines;
        size_t start = 0;

        while (start < text.size())
        {
            const auto end = text.find ("\r\n", start);
            EXPECT_NE (end, std::string::npos) << "unterminated line: " << text.substr (start);

            if (end == std::string::npos)
                break;

            const auto line = text.substr (start, end - start);
            EXPECT_EQ (line.find ('\n'), std::string::npos) << "bare line feed in: " << line;
            lines.push_back (line);
            start = end + 2;
        }

        return lines;
    }

    qvf::test::ScopedTemporaryHome home;
};

TEST_F (LogMessageTest, eachLevelIsFiledAndNamedAsItsTableSays)
{
    struct Row
    {
        int level;
        bool buffered;
        const char* entryLevelName;
        const char* lineLevelName;
        bool seriousRequestAppended;
    };

    const Row rows[] = {
        { -1, false, "", "INVALID", false },
        { 0, false, "", "INFO", false },
        { 1, true, "INVALID", "INVALID", false },
        { 2, true, "ERROR", "ERROR", false },
        { 3, true, "INVALID", "INVALID", false },
        { 4, true, "SERIOUS ERROR", "SERIOUS", true },
        { 5, true, "INVALID", "INVALID", false },
        { 100, true, "INVALID", "INVALID", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("level " + std::to_string (row.level));
        logFile().deleteFile();
        startBuffer (true);

        qvf::logMessage (row.level, "67", "corelib/Some.cpp", "Something broke", {});

        const auto expectedMessage = juce::String ("Something broke") + (row.seriousRequestAppended ? seriousRequest : "");
        const auto pending = qvf::test::takePendingErrors();

        if (row.buffered)
        {
            ASSERT_EQ (pending.size(), 1u);
            EXPECT_EQ (pending[0].level, row.level);
            EXPECT_EQ (pending[0].levelName, row.entryLevelName);
            EXPECT_EQ (pending[0].message, expectedMessage);
            EXPECT_EQ (pending[0].line, "67");
            EXPECT_EQ (pending[0].sourcePath, "corelib/Some.cpp");
            EXPECT_EQ (pending[0].owner, qvf::SystemErrorBuffer::getInstance());
        }
        else
        {
            EXPECT_TRUE (pending.empty());
        }

        const auto lines = readLogLines();
        ASSERT_EQ (lines.size(), 1u);
        EXPECT_EQ (withoutTimeStamp (lines[0]),
                   row.lineLevelName + std::string (" - corelib/Some.cpp (67) ") + expectedMessage.toStdString());
    }
}

TEST_F (LogMessageTest, percentSIsReplacedByTheDetailButNeverInsideIt)
{
    struct Row
    {
        const char* message;
        const char* detail;
        const char* expected;
    };

    const Row rows[] = {
        { "No placeholder", "ignored", "No placeholder" },
        { "Error reading file %s. Invalid format.", "/tmp/a.dat", "Error reading file /tmp/a.dat. Invalid format." },
        { "%s and %s", "x", "x and x" },
        { "Detail: %s", "100%s sure", "Detail: 100%s sure" },
        { "%s%s", "%s", "%s%s" },
        { "Empty detail: %s.", "", "Empty detail: ." },
    };

    startBuffer (false);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.message);
        qvf::logMessage (qvf::LogLevel::error, "1", "a.cpp", row.message, row.detail);

        const auto pending = qvf::test::takePendingErrors();
        ASSERT_EQ (pending.size(), 1u);
        EXPECT_EQ (pending[0].message, row.expected);
    }
}

// Text from outside quoted in a message (a name, a value, a path) can be of any length: the
// pending error and the log line carry at most maximumMessageLength characters of the message, the
// cut marked, whether the long text is the detail or the message itself; the request a serious
// error ends with is kept whole after it.
TEST_F (LogMessageTest, aLongMessageIsCutWhereverTheLongTextStands)
{
    const auto limit = qvf::maximumMessageLength;
    const auto longText = juce::String::repeatedString ("x", 5000000);

    struct Row
    {
        const char* what;
        int level;
        juce::String message, detail, expected;
    };

    const Row rows[] = {
        { "a long detail", qvf::LogLevel::error, "Refused %s.", longText, "Refused " + longText.substring (0, limit - 11) + "..." },
        { "a long message", qvf::LogLevel::info, longText, {}, longText.substring (0, limit - 3) + "..." },
        { "a serious error", qvf::LogLevel::serious, "%s", longText, longText.substring (0, limit - 3) + "..." + seriousRequest },
        { "a message at the limit", qvf::LogLevel::error, "%s", longText.substring (0, limit), longText.substring (0, limit) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        logFile().deleteFile();
        startBuffer (true);

        qvf::logMessage (row.level, "1", "a.cpp", row.message, row.detail);

        const auto pending = qvf::test::takePendingErrors();

        if (row.level > qvf::LogLevel::info)
        {
            ASSERT_EQ (pending.size(), 1u);
            EXPECT_EQ (pending[0].message, row.expected);
        }

        const auto lines = readLogLines();
        ASSERT_EQ (lines.size(), 1u);
        EXPECT_TRUE (juce::String (lines[0]).endsWith (") " + row.expected));
        EXPECT_LT ((int) lines[0].size(), limit + seriousRequest.length() + 100);
    }
}

TEST_F (LogMessageTest, atMostFiveErrorsArePendingButEveryOneIsLogged)
{
    startBuffer (true);

    for (int i = 1; i <= 6; ++i)
        qvf::logMessage (qvf::LogLevel::error, juce::String (i), "a.cpp", "error " + juce::String (i), {});

    const auto pending = qvf::test::takePendingErrors();
    ASSERT_EQ (pending.size(), 5u);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (pending[(size_t) i].message, "error " + juce::String (i + 1));

    const auto lines = readLogLines();
    ASSERT_EQ (lines.size(), 6u);
    EXPECT_EQ (withoutTimeStamp (lines[5]), "ERROR - a.cpp (6) error 6");
}

TEST_F (LogMessageTest, anEmptyLineNumberShowsEmptyParentheses)
{
    startBuffer (true);

    qvf::logMessage (qvf::LogLevel::info, {}, "b.cpp", "note", {});

    const auto lines = readLogLines();
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (withoutTimeStamp (lines[0]), "INFO - b.cpp () note");
}

TEST_F (LogMessageTest, lineBreaksInsideAMessageAreWrittenAsCrLf)
{
    startBuffer (true);

    qvf::logMessage (qvf::LogLevel::info, "3", "c.cpp", "first\nsecond", {});

    juce::MemoryBlock bytes;
    logFile().loadFileAsData (bytes);
    EXPECT_TRUE (bytes.toString().endsWith (") first\r\nsecond\r\n")) << bytes.toString();
}

TEST_F (LogMessageTest, withoutALogFileNothingIsWrittenOrCreated)
{
    startBuffer (false);
    EXPECT_TRUE (qvf::SystemErrorBuffer::getInstance()->getErrorLogFile().isEmpty());

    qvf::logMessage (qvf::LogLevel::error, "1", "a.cpp", "lost", {});
    EXPECT_FALSE (logFile().exists());

    // Switching the log on takes a new buffer instance (a process restart).
    ASSERT_TRUE (logFile().create().wasOk());
    qvf::logMessage (qvf::LogLevel::error, "2", "a.cpp", "still lost", {});
    EXPECT_EQ (logFile().getSize(), 0);
}

TEST_F (LogMessageTest, aLogFolderInPlaceOfTheFileSwitchesNothingOn)
{
    ASSERT_TRUE (logFile().createDirectory().wasOk());
    startBuffer (false);

    EXPECT_TRUE (qvf::SystemErrorBuffer::getInstance()->getErrorLogFile().isEmpty());
}

// Something other than a regular file where the user switches a log on (a FIFO would block the
// writer) leaves that log off, and an error names it. For the error log itself the buffer being
// made files the error into itself: logging from there would call back into the buffer's making.
TEST_F (LogMessageTest, anOptInLogThatIsNoRegularFileStaysOffAndAnErrorNamesIt)
{
    const auto otherLog = home.getHome().getChildFile ("other.log");

    for (const auto& fifo : { logFile(), otherLog })
    {
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    }

    startBuffer (false);
    auto* buffer = qvf::SystemErrorBuffer::getInstance();
    EXPECT_TRUE (buffer->getErrorLogFile().isEmpty());

    EXPECT_FALSE (qvf::isUsableOptInLog (otherLog));
    EXPECT_FALSE (qvf::isUsableOptInLog (home.getHome())) << "a folder";
    EXPECT_FALSE (qvf::isUsableOptInLog (home.getHome().getChildFile ("missing.log")));

    const auto pending = qvf::test::takePendingErrors();
    ASSERT_EQ (pending.size(), 2u) << "one error for each FIFO, none for a folder or nothing";

    for (size_t i = 0; i < pending.size(); ++i)
    {
        const auto& named = i == 0 ? logFile() : otherLog;
        EXPECT_EQ (pending[i].message, named.getFullPathName() + " is not a regular file: it is not used.");
        EXPECT_EQ (pending[i].level, qvf::LogLevel::error);
        EXPECT_EQ (pending[i].levelName, "ERROR");
        EXPECT_EQ (pending[i].owner, buffer);
    }
}

TEST_F (LogMessageTest, aLogFileDeletedWhileRunningIsNotCreatedAgain)
{
    startBuffer (true);
    EXPECT_EQ (qvf::SystemErrorBuffer::getInstance()->getErrorLogFile(), logFile().getFullPathName());

    ASSERT_TRUE (logFile().deleteFile());
    qvf::logMessage (qvf::LogLevel::error, "1", "a.cpp", "after deletion", {});

    EXPECT_FALSE (logFile().exists());
    EXPECT_EQ (qvf::test::takePendingErrors().size(), 1u);
}

// A fault that logs in a loop cannot fill the disk: information and error lines each have a cap
// per window, which the other never takes (a burst of information while many instances are made
// leaves every refusal in the log), and the next line written says how many were left out.
TEST_F (LogMessageTest, theFloodGuardCapsLinesPerWindowLeavesErrorsTheirOwnRoomAndSaysWhatItLeftOut)
{
    startBuffer (true);

    for (int i = 0; i < 20; ++i)
        qvf::logMessage (qvf::LogLevel::info, "1", "a.cpp", "information flood", {});

    for (int i = 0; i < 300; ++i)
        qvf::logMessage (qvf::LogLevel::error, "1", "a.cpp", "error flood", {});

    const auto lines = readLogLines();
    ASSERT_EQ (lines.size(), 15u + 1u + 256u);

    for (size_t i = 0; i < 15; ++i)
        EXPECT_NE (lines[i].find ("information flood"), std::string::npos) << lines[i];

    EXPECT_NE (lines[15].find ("5 lines were left out"), std::string::npos) << lines[15];

    for (size_t i = 16; i < lines.size(); ++i)
        EXPECT_NE (lines[i].find ("ERROR - a.cpp (1) error flood"), std::string::npos) << lines[i];

    EXPECT_EQ (qvf::test::takePendingErrors().size(), 5u);
}

// The source a line names is the file's path in the project, nothing of the build machine's.
TEST_F (LogMessageTest, theMacroPassesTheCallersOwnLineAndItsPathInTheProject)
{
    startBuffer (false);

    const int expectedLine = __LINE__ + 1;
    QVF_LOG_MESSAGE (qvf::LogLevel::error, "from %s", "macro");

    const auto pending = qvf::test::takePendingErrors();
    ASSERT_EQ (pending.size(), 1u);
    EXPECT_EQ (pending[0].line, juce::String (expectedLine));
    EXPECT_EQ (pending[0].sourcePath, "tests/corelib/qvf_core/LogMessageTests.cpp");
    EXPECT_EQ (pending[0].message, "from macro");
}

// A path from outside lies under a home folder of any length: quoted in a message, it is cut in
// its middle, keeping where it starts and the file's name, so that what follows it in the
// message survives the cut of the whole line.
TEST_F (LogMessageTest, aQuotedPathKeepsItsStartAndFileNameWithinItsBound)
{
    const auto bound = qvf::maximumQuotedPathLength;
    const auto fileName = juce::String ("/settings.dat");

    for (const auto length : { 40, bound, bound + 1, 2839 })
    {
        SCOPED_TRACE (length);
        const auto path = "/home/" + juce::String::repeatedString ("h", length - 6 - fileName.length()) + fileName;
        ASSERT_EQ (path.length(), length);
        const auto quoted = qvf::quotedPath (path);

        if (length <= bound)
        {
            EXPECT_EQ (quoted, path);
            continue;
        }

        EXPECT_EQ (quoted.length(), bound);
        EXPECT_TRUE (quoted.contains ("..."));
        EXPECT_EQ (quoted.substring (0, 20), path.substring (0, 20));
        EXPECT_TRUE (quoted.endsWith (fileName));
    }

    // Through a site that quotes a path before its reason: an opt-in log of a long name that is
    // not a regular file.
    auto longFolder = home.getHome();

    while (longFolder.getFullPathName().length() < 2839)
        longFolder = longFolder.getChildFile (juce::String::repeatedString ("h", 200));

    ASSERT_TRUE (longFolder.createDirectory().wasOk());
    const auto fifo = longFolder.getChildFile ("other.log");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    startBuffer (false);

    EXPECT_FALSE (qvf::isUsableOptInLog (fifo));
    const auto pending = qvf::test::takePendingErrors();
    ASSERT_EQ (pending.size(), 1u);
    EXPECT_EQ (pending[0].message, qvf::quotedPath (fifo.getFullPathName()) + " is not a regular file: it is not used.");
}
} // namespace
