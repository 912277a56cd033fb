#pragma once

#include "qvf_core/CrashSubmitter.h"
#include "qvf_plugin/store/GlobalConfig.h"
#include "qvf_plugin/store/GlobalConfigList.h"

#include "corelib/qvf_core/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <optional>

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
