#pragma once

#include "qvf_plugin/interthread/QvfMessageHandler.h"

#include <functional>
#include <vector>

namespace qvf::test
{
/** A router handler for tests: writes "<name>:<id>" into a log shared with other handlers for
    every message, so the log shows who was called in which order, then runs its optional
    action. */
class RecordingHandler : public QvfMessageHandler
{
public:
    using Log = std::vector<juce::String>;

    RecordingHandler (juce::String handlerName, Log& sharedLog) : name (std::move (handlerName)),
                                                                  log (sharedLog) {}

    void handleMessage (const Msg& message) override
    {
        log.push_back (name + ":" + juce::String (message.id));

        if (onMessage)
            onMessage (message);
    }

    std::function<void (const Msg&)> onMessage;

private:
    juce::String name;
    Log& log;
};
} // namespace qvf::test
