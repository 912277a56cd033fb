#pragma once

#include "qvf_plugin/interthread/AudioStream.h"

#include <juce_events/juce_events.h>

#include <map>
#include <vector>

namespace qvf
{
/** Feeds the engine's audio streams to the editor's displays. Displays subscribe by stream name
    (from their configure, through ObjConfig::streamListenerManager); every 50 ms the manager
    takes every block queued in each subscribed stream when the tick began, oldest first, and
    hands it to every listener of that stream in the order they subscribed, with every sample
    that is not a finite number replaced by 0. It is each stream's only reader.

    Owned by the editor, which gives it the processor's stream registry. A listener that is
    destroyed while the manager lives leaves it first, so delivery never reaches a deleted
    display; one destroyed after the manager touches nothing.

    Message thread only.
*/
class AudioStreamListenerManager : private juce::Timer
{
public:
    /** The interface of displays. */
    class StreamListener
    {
    public:
        StreamListener() = default;

        /** Leaves every manager that still exists and delivers to it. */
        virtual ~StreamListener();

        /** Message thread, from the manager's timer. The block exists only during the call: copy
            what is needed, keep no reference to it. */
        virtual void processStreamBlock (const juce::String& streamName,
                                         const juce::AudioBuffer<float>& block,
                                         double sampleRate) = 0;

    private:
        friend class AudioStreamListenerManager;
        std::vector<juce::WeakReference<AudioStreamListenerManager>> managers;

        JUCE_DECLARE_NON_COPYABLE (StreamListener)
    };

    /** Stream name to stream, as the processor keeps them (VeltraneProcessor::audioStreams). */
    using StreamRegistry = std::map<juce::String, AudioStream*>;

    /** Delivery period in milliseconds. */
    static constexpr int deliveryIntervalMs = 50;

    /** No subscriptions; the timer is stopped until the first one. The registry must outlive the
        manager; a null registry has no streams. */
    explicit AudioStreamListenerManager (const StreamRegistry* registry);

    /** Stops delivery. */
    ~AudioStreamListenerManager() override;

    /** Subscribes the listener to the named stream. The first subscription to a stream starts
        (or restarts) the timer; a listener already subscribed to the stream is not added again.
        A name no stream has subscribes nothing and reports nothing. */
    void addListener (const juce::String& streamName, StreamListener* listener);

    /** Removes the listener from every stream; it receives nothing more, even within a delivery
        in progress. Streams keep their place. */
    void removeListener (StreamListener* listener);

    /** The 50 ms delivery: every block waiting in a subscribed stream as it starts, oldest
        first; blocks written meanwhile wait for the next tick. */
    void timerCallback() override;

    using juce::Timer::isTimerRunning;

private:
    struct Entry
    {
        AudioStream* stream = nullptr;
        std::vector<StreamListener*> listeners;
        juce::String name;
    };

    void deliver (size_t entryIndex, const AudioStream::Record& record);
    void dropRemovedListeners();

    std::vector<Entry> streams;
    const StreamRegistry* registry = nullptr;
    juce::AudioBuffer<float> block;
    int deliveryDepth = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioStreamListenerManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioStreamListenerManager)
};
} // namespace qvf
