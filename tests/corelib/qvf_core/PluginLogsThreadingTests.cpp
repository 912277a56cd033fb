/*
 * Has eight threads write 200 long lines each through one PluginLogs instance into a temporary
 * home's log file, then reads that file back. Each CRLF-ended line must match the whole
 * timestamped "[tN|] index padding" layout, each thread's indices must rise from 0 in file order,
 * and the line count must match all lines written.
 */
#include "qvf_core/PluginLogs.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

namespace
{
TEST (PluginLogsThreading, eightWritersNeverInterleaveALine)
{
    constexpr int numThreads = 8;
    constexpr int linesPerThread = 200;

    qvf::test::ScopedTemporaryHome home;
    const auto logFile = home.getDataFolder().getChildFile ("veltrane.log");
    ASSERT_TRUE (logFile.create().wasOk());

    // Drops any earlier instance so the one used here is created after the log file above exists.
    qvf::PluginLogs::deleteInstance();
    auto* logs = qvf::PluginLogs::getInstance();
    ASSERT_TRUE (logs->isEnabled());

    // Long messages make a torn write likely if the lock were missing.
    const juce::String padding = juce::String::repeatedString ("x", 300);
    std::vector<std::thread> writers;

    for (int t = 0; t < numThreads; ++t)
        writers.emplace_back ([logs, t, &padding]
                              {
                                  for (int i = 0; i < linesPerThread; ++i)
                                      logs->write ("t" + juce::String (t), juce::String (i) + " " + padding); });

    for (auto& writer : writers)
        writer.join();

    qvf::PluginLogs::deleteInstance();

    juce::MemoryBlock bytes;
    logFile.loadFileAsData (bytes);
    const auto text = bytes.toString().toStdString();

    // Group 1 is the writer's single-digit number (0 to 7 here); group 2 is its line index.
    const std::regex linePattern (
        R"(\d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2}:\d{2}:\[t(\d)\|\] (\d+) x{300})");
    std::vector<int> nextIndex (numThreads, 0);
    size_t start = 0;
    int lineCount = 0;

    while (start < text.size())
    {
        const auto end = text.find ("\r\n", start);
        ASSERT_NE (end, std::string::npos);

        const auto line = text.substr (start, end - start);
        std::smatch match;
        ASSERT_TRUE (std::regex_match (line, match, linePattern)) << "torn line: " << line;

        const auto thread = std::stoi (match[1].str());
        // Threads' lines may alternate, but thread 3's must read 0, 1, 2 and so on.
        EXPECT_EQ (std::stoi (match[2].str()), nextIndex[(size_t) thread]) << "thread " << thread << " out of sequence";
        ++nextIndex[(size_t) thread];
        ++lineCount;
        start = end + 2;
    }

    // 8 × 200 = 1600, so no line was lost.
    EXPECT_EQ (lineCount, numThreads * linesPerThread);
}
} // namespace
