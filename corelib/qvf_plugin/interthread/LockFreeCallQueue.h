#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>

namespace qvf
{
namespace detail
{
constexpr int roundUpToMultiple (size_t bytes, size_t unit) noexcept
{
    return (int) ((bytes + unit - 1) / unit * unit);
}
} // namespace detail

/** A single-producer, single-consumer ring of call records: each record carries a member
    function, the object to call it on and copies of the arguments, and is run later, in posting
    order, on the reading thread. Neither side locks, waits or allocates, so either may be the
    audio thread.

    A record is stored whole and contiguously at the write index, even where it runs past the
    ring's capacity: the storage is twice the capacity, the indices wrap, a record never splits.
    Every record and every position is a multiple of recordAlignment, so the objects inside a
    record are always correctly aligned; a record type needing more is a compile-time error.

    A record is accepted exactly when the ring has at least its size plus one byte free (sizes
    counted in whole alignment units, see getRecordSize); otherwise, or once the ring is closed,
    it is dropped and post returns false. Nothing else reports the drop.

    Threads: post from the one writing thread, runPending from the one reading thread; close from
    any thread. Construction and destruction while neither side runs.
*/
class LockFreeCallQueue
{
public:
    /** Positions and sizes of records are multiples of this. */
    static constexpr int recordAlignment = (int) alignof (std::max_align_t);

    /** Capacity in bytes, rounded up to a multiple of recordAlignment; the storage is twice that,
        allocated here once. */
    explicit LockFreeCallQueue (int capacityInBytes);

    /** The same ring in storage the owner provides: getStorageSize (capacityInBytes) bytes,
        aligned to recordAlignment, which outlive the ring (the destructor still reads them). An
        owner of several rings can so take their storage in one piece. */
    LockFreeCallQueue (int capacityInBytes, std::byte* storageToUse);

    /** Bytes of storage a ring of this capacity uses. */
    static constexpr int getStorageSize (int capacityInBytes) noexcept
    {
        return 2 * roundUp ((size_t) juce::jmax (1, capacityInBytes));
    }

    /** Records still waiting are not run; their stored arguments are destroyed, so whatever they
        hold (strings, trees, counted references) is released rather than leaked. */
    ~LockFreeCallQueue();

    /** Writer thread. Stores a record that will call (object.*function) (args...) on the reading
        thread. The arguments are copied (or moved) into the record as the function's parameter
        types, without reference or const; the call receives them as rvalues, and they are
        destroyed right after it, on the reading thread. Returns false when the record was dropped
        (no room, or the ring is closed). */
    template <typename Object, typename Base, typename Result, typename... Params, typename... Args>
    bool post (Object& object, Result (Base::*function) (Params...), Args&&... args);

    /** Reader thread. Runs the waiting records in posting order, including records posted while
        it runs, until the ring is empty; returns how many ran. */
    int runPending();

    /** Any thread. From now on every post is dropped; records already waiting can still run. */
    void close() noexcept { accepting.store (false); }

    bool isAccepting() const noexcept { return accepting.load(); }

    int getCapacity() const noexcept { return fifo.getTotalSize(); }

    /** Bytes a record for the given member function occupies in the ring. */
    template <typename Base, typename Result, typename... Params>
    static constexpr int getRecordSize (Result (Base::*) (Params...)) noexcept
    {
        return recordSize<CallFor<Base, Result, Params...>>;
    }

private:
    enum class Action
    {
        run,
        discard
    };

    // The first object of every record: runs (or only destroys) the call stored behind it and
    // returns the record's size, so the reader needs no knowledge of record types.
    using Invoke = int (*) (std::byte* call, Action action);

    struct Header
    {
        Invoke invoke;
    };

    template <typename Base, typename Function, typename Arguments>
    struct Call
    {
        Function function;
        Base* object;
        Arguments arguments;
    };

    template <typename Base, typename Result, typename... Params>
    using CallFor = Call<Base, Result (Base::*) (Params...), std::tuple<std::decay_t<Params>...>>;

    struct alignas (recordAlignment) Block
    {
        std::byte bytes[recordAlignment];
    };

    static constexpr int roundUp (size_t bytes) noexcept
    {
        return detail::roundUpToMultiple (bytes, (size_t) recordAlignment);
    }

    static constexpr int headerSize = detail::roundUpToMultiple (sizeof (Header), (size_t) recordAlignment);

    template <typename CallType>
    static constexpr int recordSize = headerSize + roundUp (sizeof (CallType));

    template <typename CallType>
    static int invoke (std::byte* callAddress, Action action);

    std::byte* storage() noexcept { return storageStart; }
    int drain (Action action);

    juce::AbstractFifo fifo;
    std::unique_ptr<Block[]> ownStorage;
    std::byte* storageStart;
    std::atomic<bool> accepting { true };

    static_assert (alignof (Header) <= recordAlignment);

    JUCE_DECLARE_NON_COPYABLE (LockFreeCallQueue)
};

//==============================================================================
template <typename Object, typename Base, typename Result, typename... Params, typename... Args>
bool LockFreeCallQueue::post (Object& object, Result (Base::*function) (Params...), Args&&... args)
{
    static_assert (std::is_base_of_v<Base, Object>, "the member function must belong to the object's class");
    static_assert (sizeof...(Params) == sizeof...(Args), "one argument per parameter");

    using CallType = CallFor<Base, Result, Params...>;
    static_assert (alignof (CallType) <= recordAlignment,
                   "a call record needs stricter alignment than the ring's records have");
    constexpr int size = recordSize<CallType>;

    if (! accepting.load())
        return false;

    // The same split AbstractFifo uses; both blocks together cover the record only when at
    // least size + 1 bytes are free. The record then goes whole at the first block's start.
    int start1, block1, start2, block2;
    fifo.prepareToWrite (size, start1, block1, start2, block2);

    if (block1 + block2 < size)
        return false;

    auto* record = storage() + start1;
    new (record) Header { &invoke<CallType> };
    new (record + headerSize) CallType { function,
                                         &object,
                                         std::tuple<std::decay_t<Params>...> (std::forward<Args> (args)...) };

    fifo.finishedWrite (size); // publishes the record to the reader
    return true;
}

template <typename CallType>
int LockFreeCallQueue::invoke (std::byte* callAddress, Action action)
{
    auto* call = std::launder (reinterpret_cast<CallType*> (callAddress));

    if (action == Action::run)
    {
        std::apply ([call] (auto&... arguments)
                    { (call->object->*(call->function)) (std::move (arguments)...); },
                    call->arguments);
    }

    call->~CallType();
    return recordSize<CallType>;
}
} // namespace qvf
