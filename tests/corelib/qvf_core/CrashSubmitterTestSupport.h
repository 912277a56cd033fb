#pragma once

#include "qvf_core/CrashSubmitter.h"
#include "qvf_plugin/store/GlobalConfig.h"
#include "qvf_plugin/store/GlobalConfigList.h"

#include "corelib/qvf_core/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

namespace qvf::test
{
/** A process as the submitter sees it: a settings object in a temporary home, whose endpoint
    setting the test chooses, a fresh report allowance, and a loopback server. */
class CrashSubmitterTest : public ::testing::Test
{
protected:
    CrashSubmitterTest() { CrashSubmitter::resetAcceptedReportCount(); }

    ~CrashSubmitterTest() override
    {
        submitter.reset();
        CrashSubmitter::resetAcceptedReportCount();
    }

    void setEndpoint (const juce::String& address)
    {
        config.getConfigTree().setProperty (CrashSubmitter::endpointSettingName, address, nullptr);
    }

    CrashSubmitter& getSubmitter()
    {
        if (! submitter.has_value())
            submitter.emplace();

        return submitter->get();
    }

    /** Releases the test's reference, the last one. Bounded against a hang only: a stop that
        kills the thread is over once stopTimeoutMs have passed, and whether it did is what the
        cases check (CrashSubmitter::getNumThreadsKilled), not how long it took. */
    void releaseWithinHangGuard()
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        submitter.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10 * CrashSubmitter::stopTimeoutMs) << "the release hangs";
    }

    /** Waits until the submitter's thread has ended, i.e. its queue is empty. */
    bool waitUntilIdle()
    {
        return pumpUntil ([this]
                          { return ! getSubmitter().isThreadRunning(); },
                          10000);
    }

    ScopedTemporaryHome home;
    juce::ValueTree root { "store" };
    GlobalConfig config { ValueTreeLocation ("/config", root) };
    GlobalConfigList::ScopedEntry entry { config };
    LoopbackHttpServer server;
    std::optional<juce::SharedResourcePointer<CrashSubmitter>> submitter;
};

/** Takes every post in place of the network while it lives, so that nothing on the way (a reply
    a loaded machine was slow to read, a connection given up) decides whether a post is seen. The
    posts it took, in order, can be read on any thread. */
class ScopedPostSink
{
public:
    ScopedPostSink()
    {
        {
            const juce::ScopedLock sl (lock);
            posts.clear();
            numPosts.store (0);
        }

        CrashSubmitter::setPostSink (take);
    }

    ~ScopedPostSink() { CrashSubmitter::setPostSink (nullptr); }

    static std::vector<juce::URL> getPosts()
    {
        const juce::ScopedLock sl (lock);
        return posts;
    }

    static size_t getNumPosts() noexcept { return numPosts.load(); }

private:
    static void take (const juce::URL& post)
    {
        const juce::ScopedLock sl (lock);
        posts.push_back (post);
        numPosts.store (posts.size());
    }

    static inline juce::CriticalSection lock;
    static inline std::vector<juce::URL> posts;
    static inline std::atomic<size_t> numPosts { 0 };
};

/** What a child process that sends reports sets up: a settings object in a temporary home whose
    endpoint is a loopback server of its own. Message thread. */
struct ReportingChildProcess
{
    ReportingChildProcess()
    {
        config.getConfigTree().setProperty (CrashSubmitter::endpointSettingName, server.getAddress(), nullptr);
    }

    ScopedTemporaryHome home;
    juce::ValueTree root { "store" };
    GlobalConfig config { ValueTreeLocation ("/config", root) };
    GlobalConfigList::ScopedEntry entry { config };
    LoopbackHttpServer server;
};

/** The names of a post's form fields, in order. */
inline juce::StringArray getFieldNames (const LoopbackHttpServer::Request& request)
{
    return request.getFields().getAllKeys();
}
} // namespace qvf::test
