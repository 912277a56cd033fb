#include "qvf_plugin/interthread/LockFreeCallQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
bool isAligned (const void* address, size_t alignment)
{
    return reinterpret_cast<std::uintptr_t> (address) % alignment == 0;
}

/** Bytes that depend on the sequence number, so that a record stored in pieces or overwritten
    shows up as a wrong pattern. The alignment is the strictest the ring promises. */
template <size_t numBytes>
struct alignas (qvf::LockFreeCallQueue::recordAlignment) Payload
{
    explicit Payload (int sequence)
    {
        for (size_t i = 0; i < numBytes; ++i)
            bytes[i] = (std::uint8_t) (sequence * 31 + (int) i);
    }

    bool matches (int sequence) const { return *this == Payload (sequence); }
    bool operator== (const Payload& other) const { return bytes == other.bytes; }

    std::array<std::uint8_t, numBytes> bytes {};
};

/** The object the records call. Parameters are references, so the checks see the arguments
    where the ring stores them. */
struct Sink
{
    void take (const int& sequence)
    {
        alignedAll = alignedAll && isAligned (&sequence, alignof (int));
        received.push_back (sequence);
    }

    template <size_t numBytes>
    void takePayload (const int& sequence, const Payload<numBytes>& payload)
    {
        alignedAll = alignedAll && isAligned (&payload, alignof (Payload<numBytes>));
        intactAll = intactAll && payload.matches (sequence);
        received.push_back (sequence);
    }

    void takeVar (const int& sequence, const juce::var& value)
    {
        alignedAll = alignedAll && isAligned (&value, alignof (juce::var));
        values.push_back (value);
        received.push_back (sequence);
    }

    std::vector<int> received;
    std::vector<juce::var> values;
    bool alignedAll = true, intactAll = true;
};

using SmallPayload = Payload<8>;
using LargePayload = Payload<200>;

constexpr int plainSize = qvf::LockFreeCallQueue::getRecordSize (&Sink::take);
constexpr int smallSize = qvf::LockFreeCallQueue::getRecordSize (&Sink::takePayload<8>);
constexpr int largeSize = qvf::LockFreeCallQueue::getRecordSize (&Sink::takePayload<200>);

static_assert (plainSize % qvf::LockFreeCallQueue::recordAlignment == 0);
static_assert (largeSize % qvf::LockFreeCallQueue::recordAlignment == 0);

/** Posts records of one of three sizes; returns whether the ring took it. */
bool postOfSize (qvf::LockFreeCallQueue& ring, Sink& sink, int kind, int sequence)
{
    switch (kind)
    {
        case 0: return ring.post (sink, &Sink::take, sequence);
        case 1: return ring.post (sink, &Sink::takePayload<8>, sequence, SmallPayload (sequence));
        default: return ring.post (sink, &Sink::takePayload<200>, sequence, LargePayload (sequence));
    }
}

int sizeOfKind (int kind)
{
    return kind == 0 ? plainSize : (kind == 1 ? smallSize : largeSize);
}

TEST (LockFreeCallQueue, recordFitsOnlyWhenItsSizePlusOneByteIsFree)
{
    struct Case
    {
        int capacity, kind;
    };

    const std::vector<Case> cases {
        { 16384, 0 }, { 16384, 2 }, // the job queues' rings
        { 1024, 1 },                // the state-job ring
        { 4 * largeSize, 2 },       // exactly four records: the fourth lacks the spare byte
        { 4 * largeSize + 16, 2 },  // one alignment unit more: four fit
        { largeSize, 2 },           // a record as large as the ring never fits
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE ("capacity " + std::to_string (testCase.capacity)
                      + ", record " + std::to_string (sizeOfKind (testCase.kind)));
        qvf::LockFreeCallQueue ring (testCase.capacity);
        Sink sink;
        const int expectedFits = (testCase.capacity - 1) / sizeOfKind (testCase.kind);

        int accepted = 0;

        while (postOfSize (ring, sink, testCase.kind, accepted))
            ++accepted;

        EXPECT_EQ (accepted, expectedFits);

        if (accepted > 0)
        {
            EXPECT_EQ (ring.runPending(), accepted);
            EXPECT_TRUE (postOfSize (ring, sink, testCase.kind, accepted)); // room again once run
        }
    }
}

// Interleaves posts of three sizes with runs at pseudo-random moments, so that records start at
// every aligned offset and many of them cross the end of the ring. A plain model of the free
// space predicts every acceptance; the sink checks order, payload and alignment. The same traffic
// runs in a ring that owns its storage and in one placed in storage its owner provides, between
// guard bytes that must stay as they were: the ring writes nowhere else.
TEST (LockFreeCallQueue, recordsCrossingTheEndStayWholeAndInOrderAcrossManyWraps)
{
    constexpr int capacity = 1024;
    constexpr int guardBytes = 4 * qvf::LockFreeCallQueue::recordAlignment;
    constexpr int storageBytes = qvf::LockFreeCallQueue::getStorageSize (capacity);
    constexpr auto guardValue = std::byte { 0xa5 };

    for (const bool ownerProvidesStorage : { false, true })
    {
        SCOPED_TRACE (ownerProvidesStorage ? "storage provided" : "storage of its own");
        std::vector<std::max_align_t> backing ((storageBytes + 2 * guardBytes) / sizeof (std::max_align_t) + 1);
        auto* const bytes = reinterpret_cast<std::byte*> (backing.data());
        std::fill (bytes, bytes + backing.size() * sizeof (std::max_align_t), guardValue);

        auto ring = ownerProvidesStorage ? std::make_unique<qvf::LockFreeCallQueue> (capacity, bytes + guardBytes)
                                         : std::make_unique<qvf::LockFreeCallQueue> (capacity);
        Sink sink;
        juce::Random random (20240611);
        std::vector<int> expected;
        int waitingBytes = 0, sequence = 0, dropped = 0;

        for (int step = 0; step < 20000; ++step)
        {
            if (random.nextInt (8) == 0)
            {
                ring->runPending();
                waitingBytes = 0;
                continue;
            }

            const int kind = random.nextInt (3);
            const bool fits = capacity - waitingBytes >= sizeOfKind (kind) + 1;
            ASSERT_EQ (postOfSize (*ring, sink, kind, sequence), fits) << "step " << step;

            if (fits)
            {
                expected.push_back (sequence);
                waitingBytes += sizeOfKind (kind);
            }
            else
            {
                ++dropped;
            }

            ++sequence;
        }

        ring->runPending();

        EXPECT_EQ (ring->getCapacity(), capacity);
        EXPECT_EQ (sink.received, expected);
        EXPECT_TRUE (sink.intactAll);
        EXPECT_TRUE (sink.alignedAll);
        EXPECT_GT (dropped, 0); // the run also exercised full rings

        const auto* const after = bytes + guardBytes + storageBytes;
        EXPECT_TRUE (std::all_of (bytes, bytes + guardBytes, [&] (std::byte b)
                                  { return b == guardValue; }));
        EXPECT_TRUE (std::all_of (after, after + guardBytes, [&] (std::byte b)
                                  { return b == guardValue; }));
    }
}

TEST (LockFreeCallQueue, recordsPostedWhileTheRingRunsRunInTheSameCall)
{
    struct Chain
    {
        void next (int remaining)
        {
            calls.push_back (remaining);

            if (remaining > 0)
                ring->post (*this, &Chain::next, remaining - 1);
        }

        qvf::LockFreeCallQueue* ring = nullptr;
        std::vector<int> calls;
    };

    qvf::LockFreeCallQueue ring (256);
    Chain chain;
    chain.ring = &ring;
    ring.post (chain, &Chain::next, 9);

    EXPECT_EQ (ring.runPending(), 10);
    EXPECT_EQ (chain.calls, (std::vector<int> { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ (ring.runPending(), 0);
}

TEST (LockFreeCallQueue, closedRingDropsEveryPostButRunsWhatWaits)
{
    qvf::LockFreeCallQueue ring (1024);
    Sink sink;
    ring.post (sink, &Sink::take, 1);
    ring.post (sink, &Sink::take, 2);

    ring.close();

    EXPECT_FALSE (ring.isAccepting());
    EXPECT_FALSE (ring.post (sink, &Sink::take, 3));
    EXPECT_EQ (ring.runPending(), 2);
    EXPECT_EQ (sink.received, (std::vector<int> { 1, 2 }));
}

TEST (LockFreeCallQueue, virtualFunctionsAreDispatchedThroughTheObject)
{
    struct Base
    {
        virtual ~Base() = default;
        virtual void hit (int value) { got = -value; }
        int got = 0;
    };

    struct Derived : Base
    {
        void hit (int value) override { got = value; }
    };

    qvf::LockFreeCallQueue ring (256);
    Derived derived;
    ring.post (derived, &Base::hit, 42);
    ring.runPending();

    EXPECT_EQ (derived.got, 42);
}

/** Counts how many live references a record's value holds. */
struct Counted : juce::ReferenceCountedObject
{
};

TEST (LockFreeCallQueue, storedValuesAreReleasedAfterTheirCall)
{
    qvf::LockFreeCallQueue ring (1024);
    Sink sink;
    juce::ReferenceCountedObjectPtr<Counted> counted (new Counted());

    ring.post (sink, &Sink::takeVar, 1, juce::var (counted.get()));
    EXPECT_EQ (counted->getReferenceCount(), 2); // the record holds its own copy

    ring.runPending();
    sink.values.clear();

    EXPECT_EQ (counted->getReferenceCount(), 1);
    EXPECT_TRUE (sink.alignedAll);
}

TEST (LockFreeCallQueue, destroyingTheRingReleasesWaitingValuesWithoutRunningThem)
{
    Sink sink;
    juce::ReferenceCountedObjectPtr<Counted> counted (new Counted());

    {
        qvf::LockFreeCallQueue ring (1024);
        ring.post (sink, &Sink::takeVar, 1, juce::var (counted.get()));
        ring.post (sink, &Sink::takeVar, 2, juce::var (counted.get()));
        EXPECT_EQ (counted->getReferenceCount(), 3);
    }

    EXPECT_TRUE (sink.received.empty());
    EXPECT_EQ (counted->getReferenceCount(), 1);
}

TEST (LockFreeCallQueue, capacityIsRoundedUpToWholeAlignmentUnits)
{
    qvf::LockFreeCallQueue ring (1000);
    EXPECT_EQ (ring.getCapacity() % qvf::LockFreeCallQueue::recordAlignment, 0);
    EXPECT_GE (ring.getCapacity(), 1000);
    EXPECT_LT (ring.getCapacity(), 1000 + qvf::LockFreeCallQueue::recordAlignment);
}
} // namespace
