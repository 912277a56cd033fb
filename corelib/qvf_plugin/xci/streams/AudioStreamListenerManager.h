#pragma once

#include "qvf_plugin/interthread/AudioStream.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <vector>

namespace qvf
{
/** Feeds the engine's audio streams to the editor's displays. Displays subscribe by stream name
    (from their configure, through ObjConfig::streamListenerManager); every 50 ms the manager
    takes every block queued in each subscribed stream when the tick began, oldest first, and
    hands it to every listener of that stream in the order they subscribed, with every sample
    that is not a finite number replaced by 0. It is each stream's only reader.

    A stream whose blocks stop (the host stopped processing, or sends only blocks of no samples)
    is delivered silence instead, as though the host played it: once no block has come for twice
    the time the last tick's blocks covered (or the host's last block, when longer) plus
    stallGraceMs, each tick hands on a cleared block of the last channel count and one tick's
    worth of samples, for silenceAfterStallMs in all. Displays then fall as they do for silence
    instead of holding their last picture; the next block with samples ends the silence.

    The manager reads a stream (AudioStream::addReader) only while the stream has a listener:
    the stream's ring exists from the first subscription and goes with the last listener (or the
    manager), so a closed editor leaves no ring behind, and an opened one sees the blocks that
    come after it subscribed.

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
    /** How late a stream's next block may be, beyond twice the length of the last ones, before
        the stream counts as stopped. */
    static constexpr double stallGraceMs = 2.0 * deliveryIntervalMs;
    /** How much silence a stopped stream is given: longer than a meter takes to fall from full
        scale to nothing, and than any display's history at the usual rates. */
    static constexpr double silenceAfterStallMs = 3000.0;

    /** Milliseconds from any fixed origin, rising. */
    using Clock = std::function<double()>;

    /** No subscriptions; the timer is stopped until the first one. The registry must outlive the
        manager; a null registry has no streams. Without a clock, the system's high-resolution
        millisecond counter tells when blocks stop. */
    explicit AudioStreamListenerManager (const StreamRegistry* registry, Clock clock = {});

    /** Stops delivery and stops reading every stream. */
    ~AudioStreamListenerManager() override;

    /** Subscribes the listener to the named stream. The first subscription to a stream starts
        (or restarts) the timer; a listener already subscribed to the stream is not added again.
        A name no stream has subscribes nothing and reports nothing. */
    void addListener (const juce::String& streamName, StreamListener* listener);

    /** Removes the listener from every stream; it receives nothing more, even within a delivery
        in progress. Streams keep their place; one left without listeners is no longer read. */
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

        // When the last real block came, how many channels and samples the last tick with any
        // brought, and how much silence has been handed on since.
        double lastBlockTime = 0.0;
        int lastNumChannels = 0;
        int lastTickSamples = 0;
        double silenceGivenMs = 0.0;

        // Whether this entry counts as one of the stream's readers.
        bool isReading = false;
    };

    void startReading (Entry& entry);
    void stopReading (Entry& entry);

    void deliver (size_t entryIndex, const AudioStream::Record& record);
    void deliverSilenceIfStopped (size_t entryIndex, double now);
    void deliverBlock (size_t entryIndex);
    void dropRemovedListeners();

    std::vector<Entry> streams;
    const StreamRegistry* registry = nullptr;
    Clock clock;
    juce::AudioBuffer<float> block;
    int deliveryDepth = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioStreamListenerManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioStreamListenerManager)
};
} // namespace qvf
