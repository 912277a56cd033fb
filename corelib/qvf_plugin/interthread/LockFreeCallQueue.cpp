#include "qvf_plugin/interthread/LockFreeCallQueue.h"

namespace qvf
{
LockFreeCallQueue::LockFreeCallQueue (int capacityInBytes)
    : fifo (roundUp ((size_t) juce::jmax (1, capacityInBytes))),
      // Left uncleared: a record is read only after it was written, and a ring's pages are
      // touched only as far as its traffic reaches.
      buffer (new Block[(size_t) (2 * fifo.getTotalSize() / recordAlignment)])
{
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
