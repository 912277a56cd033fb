// The opt-in log files a user creates in the home and data folders: something other than a
// regular file in their place (a FIFO) switches nothing on, never blocks the host's thread, and
// is named in an error the editor shows.
// The instance runs in a child process, so that a regression fails instead of hanging the tests.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/PluginLogs.h"
#include "qvf_core/SystemErrorBuffer.h"

#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace
{
using qvf::test::SelfChildProcess;

constexpr const char* useLogsEntryName = "panowranglerUseLogs";

/** The child: what a host does (create an instance, save and restore its state) and a line for
    each log; then it prints the errors waiting for an editor, one a line. */
int useLogs (const juce::StringArray&)
{
    {
        PanowranglerAudioProcessor processor;
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        QVF_LOG_MESSAGE (qvf::LogLevel::info, "a line for the error log", {});

        if (auto* logs = qvf::PluginLogs::getInstance())
            logs->write ("useLogs", " DEBUG: a line for the activity log");
    }

    for (const auto& error : qvf::test::takePendingErrors())
        std::printf ("%s: %s\n", error.levelName.toRawUTF8(), error.message.toRawUTF8());

    std::printf ("done\n");
    return 0;
}

const SelfChildProcess::Entry useLogsEntry (useLogsEntryName, useLogs);
} // namespace

TEST (PanowranglerAudioProcessorLogFiles, logFilesThatAreFifosAreNotUsedAndBlockNothing)
{
    const qvf::test::ScopedTemporaryHome home;
    const auto dataFolder = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone");
    ASSERT_TRUE (dataFolder.createDirectory());
    const juce::File logs[] = {
        home.getHome().getChildFile (PanowranglerAudioProcessor::debugLogFileName),
        home.getHome().getChildFile (qvf::SystemErrorBuffer::errorLogFileName),
        dataFolder.getChildFile (qvf::PluginLogs::logFileName),
    };

    for (const auto& log : logs)
        ASSERT_EQ (::mkfifo (log.getFullPathName().toRawUTF8(), 0600), 0) << log.getFullPathName();

    // Generous: the child starts a whole instance on a busy machine; a blocked one never ends.
    const auto outcome = SelfChildProcess::run (useLogsEntryName, {}, 60000);

    EXPECT_TRUE (outcome.isCleanExit()) << outcome.describe();
    EXPECT_TRUE (outcome.output.contains ("done")) << outcome.output;

    for (const auto& log : logs)
    {
        EXPECT_TRUE (outcome.output.contains ("ERROR: " + log.getFullPathName() + " is not a regular file: it is not used."))
            << outcome.output;
        EXPECT_TRUE (log.exists()) << "left in place";
    }
}
