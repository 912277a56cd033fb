#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include <algorithm>
#include <cmath>

namespace qvf
{
namespace
{
// One infinite or NaN sample would stay in a display's state for good (a peak that never falls,
// an automatic gain stuck at infinity): displays see such samples as silence.
void copyFiniteSamples (const float* source, juce::AudioBuffer<float>& destination, int channel)
{
    const auto numSamples = destination.getNumSamples();

    if (numSamples == 0)
        return;

    auto* target = destination.getWritePointer (channel);

    for (int i = 0; i < numSamples; ++i)
        target[i] = std::isfinite (source[i]) ? source[i] : 0.0f;
}
} // namespace

AudioStreamListenerManager::StreamListener::~StreamListener()
{
    // Moved out first: leaving a manager edits this list.
    const auto subscribedTo = std::move (managers);

    for (const auto& manager : subscribedTo)
        if (auto* live = manager.get())
            live->removeListener (this);
}

AudioStreamListenerManager::AudioStreamListenerManager (const StreamRegistry* registryToUse, Clock clockToUse)
    : registry (registryToUse),
      clock (clockToUse ? std::move (clockToUse) : []
                 { return juce::Time::getMillisecondCounterHiRes(); })
{
}

AudioStreamListenerManager::~AudioStreamListenerManager()
{
    stopTimer();

    for (auto& entry : streams)
        stopReading (entry);
}

void AudioStreamListenerManager::addListener (const juce::String& streamName, StreamListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (listener != nullptr); // a display subscribes itself

    if (listener == nullptr)
        return;

    auto entry = std::find_if (streams.begin(), streams.end(), [&] (const Entry& e)
                               { return e.name == streamName; });

    if (entry == streams.end())
    {
        if (registry == nullptr)
            return;

        const auto found = registry->find (streamName);

        if (found == registry->end() || found->second == nullptr)
            return;

        streams.push_back ({ found->second, { listener }, streamName });
        startReading (streams.back());
        startTimer (deliveryIntervalMs);
    }
    else if (std::find (entry->listeners.begin(), entry->listeners.end(), listener) == entry->listeners.end())
    {
        entry->listeners.push_back (listener);
        startReading (*entry);
    }

    auto& managers = listener->managers;
    managers.erase (std::remove_if (managers.begin(), managers.end(), [] (const auto& m)
                                    { return m.get() == nullptr; }),
                    managers.end());

    if (std::none_of (managers.begin(), managers.end(), [this] (const auto& m)
                      { return m.get() == this; }))
        managers.emplace_back (this);
}

void AudioStreamListenerManager::removeListener (StreamListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD

    for (auto& entry : streams)
    {
        for (auto& subscribed : entry.listeners)
            if (subscribed == listener)
                subscribed = nullptr; // dropped once no delivery is running over the list
    }

    if (listener != nullptr)
    {
        auto& managers = listener->managers;
        managers.erase (std::remove_if (managers.begin(), managers.end(),
                                        [this] (const auto& m)
                                        { return m.get() == this || m.get() == nullptr; }),
                        managers.end());
    }

    if (deliveryDepth == 0)
        dropRemovedListeners();
}

void AudioStreamListenerManager::timerCallback()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++deliveryDepth;

    const auto now = clock();

    // By index: a listener may subscribe during a delivery and so grow either list.
    for (size_t e = 0; e < streams.size(); ++e)
    {
        // A stream nobody here listens to any more is not ours to drain.
        if (! streams[e].isReading)
            continue;

        auto* stream = streams[e].stream;
        auto bytesLeft = stream->getNumBytesWaiting();

        // Only what was queued when the tick began: a listener slower than the audio thread would
        // otherwise keep the message thread here for as long as the engine runs.
        auto samples = 0;

        while (bytesLeft > 0)
        {
            const auto record = stream->readRecord();
            samples += record.numSamples;
            deliver (e, record);
            bytesLeft -= stream->finishRecord();
        }

        // Blocks of no samples (a host that only passes on parameter changes) carry no audio: a
        // stream that brings nothing else has stopped as much as one that brings nothing.
        if (samples == 0)
        {
            deliverSilenceIfStopped (e, now);
            continue;
        }

        streams[e].lastBlockTime = now;
        streams[e].lastTickSamples = samples;
        streams[e].silenceGivenMs = 0.0;
    }

    if (--deliveryDepth == 0)
        dropRemovedListeners();
}

void AudioStreamListenerManager::deliver (size_t entryIndex, const AudioStream::Record& record)
{
    block.setSize (record.numChannels, record.numSamples, false, false, true);

    for (int channel = 0; channel < record.numChannels; ++channel)
        copyFiniteSamples (record.getChannel (channel), block, channel);

    if (record.numSamples > 0)
        streams[entryIndex].lastNumChannels = record.numChannels;

    deliverBlock (entryIndex);
}

void AudioStreamListenerManager::deliverSilenceIfStopped (size_t entryIndex, double now)
{
    auto& entry = streams[entryIndex];
    const auto sampleRate = entry.stream->getSampleRate();

    // Nothing was ever shown, or the silence has run its course.
    if (entry.lastNumChannels == 0 || entry.silenceGivenMs >= silenceAfterStallMs || ! (sampleRate > 0.0))
        return;

    // A host block longer than the ring takes reaches the displays only in part, yet the next one
    // comes only after the whole of it has played.
    const auto lastSamples = juce::jmax (entry.lastTickSamples, entry.stream->getLastBlockLength());
    const auto lastTickMs = 1000.0 * lastSamples / sampleRate;

    if (now - entry.lastBlockTime <= 2.0 * lastTickMs + stallGraceMs)
        return;

    const auto numSamples = juce::jmax (1, juce::roundToInt (sampleRate * deliveryIntervalMs / 1000.0));
    block.setSize (entry.lastNumChannels, numSamples, false, false, true);
    block.clear();
    entry.silenceGivenMs += deliveryIntervalMs;
    deliverBlock (entryIndex);
}

void AudioStreamListenerManager::deliverBlock (size_t entryIndex)
{
    const auto name = streams[entryIndex].name;
    const auto sampleRate = streams[entryIndex].stream->getSampleRate();

    for (size_t i = 0; i < streams[entryIndex].listeners.size(); ++i)
        if (auto* listener = streams[entryIndex].listeners[i])
            listener->processStreamBlock (name, block, sampleRate);
}

void AudioStreamListenerManager::dropRemovedListeners()
{
    for (auto& entry : streams)
    {
        entry.listeners.erase (std::remove (entry.listeners.begin(), entry.listeners.end(), nullptr),
                               entry.listeners.end());

        if (entry.listeners.empty())
            stopReading (entry);
    }
}

void AudioStreamListenerManager::startReading (Entry& entry)
{
    if (entry.isReading)
        return;

    // A fresh ring: what the stream shows from here on starts with its next block, and nothing
    // of an earlier subscription's stall is carried over.
    entry.stream->addReader();
    entry.isReading = true;
    entry.lastNumChannels = 0;
    entry.lastTickSamples = 0;
    entry.silenceGivenMs = 0.0;
}

void AudioStreamListenerManager::stopReading (Entry& entry)
{
    if (! entry.isReading)
        return;

    entry.stream->removeReader();
    entry.isReading = false;
}
} // namespace qvf
