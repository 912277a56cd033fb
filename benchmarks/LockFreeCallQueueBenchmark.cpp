// Throughput of the call rings between the message and audio threads: records per second for a
// small record (one router message carrying a number, as the engine posts every block) and a
// large one (a 256-byte argument), on one thread and across two.
#include "qvf_plugin/interthread/LockFreeCallQueue.h"
#include "qvf_plugin/interthread/Msg.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
struct LargeArgument
{
    std::array<std::uint8_t, 256> bytes {};
};

struct Receiver
{
    void small (const qvf::Msg& message) { sum += message.id; }
    void large (const LargeArgument& argument) { sum += argument.bytes[0]; }

    long sum = 0;
};

struct SmallRecord
{
    static bool post (qvf::LockFreeCallQueue& ring, Receiver& receiver, int sequence)
    {
        return ring.post (receiver, &Receiver::small, qvf::Msg (sequence, 0.5));
    }

    static constexpr int size = qvf::LockFreeCallQueue::getRecordSize (&Receiver::small);
};

struct LargeRecord
{
    static bool post (qvf::LockFreeCallQueue& ring, Receiver& receiver, int sequence)
    {
        LargeArgument argument;
        argument.bytes[0] = (std::uint8_t) sequence;
        return ring.post (receiver, &Receiver::large, argument);
    }

    static constexpr int size = qvf::LockFreeCallQueue::getRecordSize (&Receiver::large);
};

constexpr int ringCapacity = 16384; // as in the job queues

// One thread fills the ring and then runs it, as the audio thread's drain meets a full ring.
template <typename Record>
void postThenRun (benchmark::State& state)
{
    qvf::LockFreeCallQueue ring (ringCapacity);
    Receiver receiver;
    long records = 0;

    for (auto _ : state)
    {
        int posted = 0;

        while (Record::post (ring, receiver, posted))
            ++posted;

        ring.runPending();
        records += posted;
    }

    benchmark::DoNotOptimize (receiver.sum);
    state.SetItemsProcessed (records);
    state.counters["record_bytes"] = Record::size;
}

// One writer, one reader on another thread running the ring continuously; the writer yields
// while the ring is full.
template <typename Record>
void acrossThreads (benchmark::State& state)
{
    constexpr int recordsPerIteration = 1024;
    qvf::LockFreeCallQueue ring (ringCapacity);
    Receiver receiver;
    std::atomic<bool> running { true };

    std::thread reader ([&]
                        {
        while (running.load (std::memory_order_relaxed))
            if (ring.runPending() == 0)
                std::this_thread::yield();

        ring.runPending(); });

    for (auto _ : state)
        for (int i = 0; i < recordsPerIteration; ++i)
            while (! Record::post (ring, receiver, i))
                std::this_thread::yield();

    running = false;
    reader.join();

    benchmark::DoNotOptimize (receiver.sum);
    state.SetItemsProcessed (state.iterations() * recordsPerIteration);
    state.counters["record_bytes"] = Record::size;
}

BENCHMARK_TEMPLATE (postThenRun, SmallRecord);
BENCHMARK_TEMPLATE (postThenRun, LargeRecord);
BENCHMARK_TEMPLATE (acrossThreads, SmallRecord)->UseRealTime();
BENCHMARK_TEMPLATE (acrossThreads, LargeRecord)->UseRealTime();
} // namespace
