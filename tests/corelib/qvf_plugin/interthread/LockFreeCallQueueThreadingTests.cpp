#include "qvf_plugin/interthread/LockFreeCallQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace
{
constexpr std::uint32_t numRecords = 1000000;

bool isAligned (const void* address, size_t alignment)
{
    return reinterpret_cast<std::uintptr_t> (address) % alignment == 0;
}

/** The value a record carries, derived from its sequence number: mostly numbers, now and then a
    string, so that heap-owning values cross the threads too. */
juce::var valueFor (std::uint32_t sequence)
{
    if (sequence % 64 == 0)
        return juce::String (sequence);

    if (sequence % 3 == 0)
        return (double) sequence * 0.5;

    return (juce::int64) sequence;
}

/** A block that needs the ring's strictest alignment and shows any torn or misplaced bytes. */
struct alignas (qvf::LockFreeCallQueue::recordAlignment) Block
{
    explicit Block (std::uint32_t sequence)
    {
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = sequence * 2654435761u + (std::uint32_t) i;
    }

    std::array<std::uint32_t, 48> words {};
};

/** The consumer's side: every call checks that it is the next in sequence, that its arguments
    are the producer's and that they sit correctly aligned in the ring. Faults are counted (the
    consumer thread does not assert). */
struct Receiver
{
    void small (const std::uint32_t& sequence, const juce::var& value)
    {
        check (sequence, value);
        faults += isAligned (&sequence, alignof (std::uint32_t)) ? 0 : 1;
    }

    void large (const std::uint32_t& sequence, const juce::var& value, const Block& block)
    {
        check (sequence, value);
        faults += isAligned (&block, alignof (Block)) ? 0 : 1;
        faults += block.words == Block (sequence).words ? 0 : 1;
    }

    void check (std::uint32_t sequence, const juce::var& value)
    {
        faults += sequence == next ? 0 : 1;
        faults += isAligned (&value, alignof (juce::var)) ? 0 : 1;
        faults += value == valueFor (sequence) && value.isString() == (sequence % 64 == 0) ? 0 : 1;
        next = sequence + 1;
        received.fetch_add (1, std::memory_order_release);
    }

    std::uint32_t next = 0;
    int faults = 0;
    std::atomic<std::uint32_t> received { 0 };
};

// One writer and one reader move a million records of two sizes through a ring of the job
// queues' size. The writer retries a record the ring drops for lack of room, so every record
// must arrive exactly once and in order.
TEST (LockFreeCallQueueThreading, millionRecordsArriveOnceInOrderIntactAndAligned)
{
    qvf::LockFreeCallQueue ring (16384);
    Receiver receiver;

    std::thread producer ([&]
                          {
        for (std::uint32_t sequence = 0; sequence < numRecords; ++sequence)
        {
            const auto value = valueFor (sequence);

            if (sequence % 5 == 0)
            {
                const Block block (sequence);

                while (! ring.post (receiver, &Receiver::large, sequence, value, block))
                    std::this_thread::yield();
            }
            else
            {
                while (! ring.post (receiver, &Receiver::small, sequence, value))
                    std::this_thread::yield();
            }
        } });

    std::thread consumer ([&]
                          {
        while (receiver.received.load (std::memory_order_acquire) < numRecords)
            if (ring.runPending() == 0)
                std::this_thread::yield(); });

    producer.join();
    consumer.join();

    EXPECT_EQ (receiver.received.load(), numRecords);
    EXPECT_EQ (receiver.next, numRecords);
    EXPECT_EQ (receiver.faults, 0);
    EXPECT_EQ (ring.runPending(), 0);
}
} // namespace
