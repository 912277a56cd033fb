#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

namespace qvf
{
/** A named tap on the engine's signal ("input", "output") that displays read later: a lock-free
    ring of whole audio blocks with exactly one writer, the audio thread, and one reader, the
    editor's stream listener manager on the message thread.

    Each block is stored as one record, in native byte order: int32 channel count c, int32 sample
    count n, then the n samples of each channel in turn (8 + 4·c·n bytes). A record never wraps:
    the buffer has a spare half past the ring's 65536 bytes, so a record starting near the end runs
    on into it and the next one starts near the beginning. A block whose record would not fit into
    an empty ring (more than 65535 bytes; stereo: more than 8190 samples) is stored as consecutive
    pieces of at most that size, so that long host blocks still reach the displays. A record that
    does not fit in the free space is dropped, and so is the rest of its block.

    The ring exists only while the stream has a reader: the first addReader() makes it, empty, and
    the last removeReader() frees it, so an instance whose displays are closed holds no ring and
    the audio thread stores nothing. Blocks pushed before a reader came are never seen by it.

    The engine owns its streams; the processor registers them by name for the reader. */
class AudioStream
{
public:
    /** One stored block as the reader sees it; valid until finishRecord(). */
    struct Record
    {
        int numChannels = 0;
        int numSamples = 0;
        const float* samples = nullptr; // channel after channel, numSamples each

        const float* getChannel (int channel) const noexcept { return samples + (size_t) channel * (size_t) numSamples; }
    };

    /** Bytes the ring holds, one of which always stays empty. */
    static constexpr int capacity = 65536;

    /** Message thread. An empty ring at 44100 Hz. */
    explicit AudioStream (const juce::String& name);

    const juce::String& getName() const noexcept { return name; }

    /** The rate of the blocks: set when playback is prepared, read by the reader. Any thread. */
    double getSampleRate() const noexcept;
    void setSampleRate (double newSampleRate) noexcept;

    /** The reader's thread (the message thread). Counts one more reader; the first makes an
        empty ring and hands it to the writer, from whose next block on records are stored. */
    void addReader();

    /** The reader's thread. Counts one reader less; the last takes the ring back from the writer
        and frees it once no block being stored can still write into it (it waits at most for
        the copy of one block in progress, never for the next block). Records not yet read go
        with it. */
    void removeReader();

    /** The reader's thread: whether the stream has a reader, and so a ring. */
    bool hasReader() const noexcept { return numReaders > 0; }

    /** Audio thread only (the one writer). Stores the block as one record, or as pieces of
        getMaxSamplesPerRecord() samples in order while the ring has room for them; returns
        whether all of it was stored, false when the stream has no reader. Never locks,
        allocates, frees or waits. */
    bool pushBlock (const juce::AudioBuffer<float>& block) noexcept;

    /** The length of the last block with samples the host gave pushBlock, stored or not: how
        often blocks come, where one too long for the ring reaches the reader only in part.
        Any thread. */
    int getLastBlockLength() const noexcept;

    /** The most samples per channel one record of this many channels holds (at least 1). */
    static int getMaxSamplesPerRecord (int numChannels) noexcept;

    /** Reader only: whether a record is waiting (never without a reader). */
    bool isRecordWaiting() const noexcept;

    /** Reader only: the bytes of the records waiting now. A reader that releases records until
        it has released this many takes exactly the records that were waiting when it asked. */
    int getNumBytesWaiting() const noexcept;

    /** Reader only: the oldest record. Only call when isRecordWaiting() is true. */
    Record readRecord() const noexcept;

    /** Reader only: releases the oldest record, after its samples have been consumed; returns
        the bytes it took in the ring. */
    int finishRecord() noexcept;

private:
    static constexpr int headerBytes = 8;

    /** The ring proper: positions and bytes, made for the first reader and freed after the
        last. The bytes need no clearing: only records the writer has written are read. */
    struct Ring
    {
        Ring();

        juce::AbstractFifo fifo { capacity };
        juce::HeapBlock<char> buffer;
    };

    static int recordBytes (int numChannels, int numSamples) noexcept;
    static bool pushRecord (Ring& ring, const juce::AudioBuffer<float>& block, int startSample, int numSamples) noexcept;
    void waitUntilNoPushUsesTheOldRing() const noexcept;

    const juce::String name;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> lastBlockLength { 0 };

    // The writer's view of the ring: null while nobody reads. The writer adds one to
    // writerPasses before it looks at the pointer and one after its last byte, so the count is
    // odd exactly while a push may be using the ring it loaded.
    std::atomic<Ring*> publishedRing { nullptr };
    std::atomic<juce::uint32> writerPasses { 0 };

    // The reader's side: the ring it owns while it has readers.
    std::unique_ptr<Ring> ring;
    int numReaders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioStream)
};
} // namespace qvf
