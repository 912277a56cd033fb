#include "qvf_plugin/interthread/LockFreeCallQueue.h"

namespace qvf
{
LockFreeCallQueue::LockFreeCallQueue (int capacityInBytes)
    : fifo (getStorageSize (capacityInBytes) / 2),
      // Left uncleared: a record is read only after it was written, and a ring's pages are
      // touched only as far as its traffic reaches.
      ownStorage (new Block[(size_t) (getStorageSize (capacityInBytes) / recordAlignment)]),
      storageStart (ownStorage[0].bytes)
{
}

LockFreeCallQueue::LockFreeCallQueue (int capacityInBytes, std::byte* storageToUse)
    : fifo (getStorageSize (capacityInBytes) / 2),
      storageStart (storageToUse)
{
    jassert (storageToUse != nullptr && (reinterpret_cast<std::uintptr_t> (storageToUse) % recordAlignment) == 0); // records are placed at aligned offsets
}

LockFreeCallQueue::~LockFreeCallQueue()
{
    drain (Action::discard);
}

int LockFreeCallQueue::runPending()
{
    return drain (Action::run);
}

int LockFreeCallQueue::drain (Action action)
{
    int count = 0;

    for (;;)
    {
        int start1, block1, start2, block2;
        fifo.prepareToRead (1, start1, block1, start2, block2);

        if (block1 + block2 == 0)
            return count;

        auto* record = storage() + start1;
        const auto invokeRecord = std::launder (reinterpret_cast<Header*> (record))->invoke;

        // The read index moves only after the call and the destruction of its arguments, so the
        // writer never reuses the bytes of a record that is still running.
        fifo.finishedRead (invokeRecord (record + headerSize, action));
        ++count;
    }
}
} // namespace qvf
