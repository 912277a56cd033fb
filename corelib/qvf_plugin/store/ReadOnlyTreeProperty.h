#pragma once

#include "qvf_plugin/store/ValueTreeFixation.h"

#include <atomic>
#include <memory>

namespace qvf
{
/** One setting of the state tree kept as a plain int or bool, for code that must not touch a
    juce::ValueTree where it reads (the signal engine on the audio thread).

    Bound once with set(); from then on the cached value follows every change of the property and
    is re-read whenever the fixation re-binds (the tree around the node rebuilt or replaced). A
    property the tree lacks is created with a void value and reads as 0 or false.

    set() and destruction: message thread. The value is written on the thread that changes the
    bound tree and may be read on any thread: it is a relaxed atomic, one plain load on the
    reading side, so binding to the store itself (written by the message thread while the audio
    thread reads) is race-free as well. Used with int and bool only.
*/
template <typename ValueType>
class ReadOnlyTreeProperty
{
public:
    ReadOnlyTreeProperty() = default;

    /** Binds to the location's property and reads its current value. A second call releases the
        first binding before making the new one. */
    void set (ValueTreeLocation location);

    /** The cached value. Any thread; never locks or allocates. */
    ValueType get() const noexcept { return value.load (std::memory_order_relaxed); }

private:
    void readFromBoundNode();
    void store (const juce::var& v) noexcept;

    std::atomic<ValueType> value { ValueType() };
    std::unique_ptr<ValueTreeFixation> fixation;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyTreeProperty)
};

extern template class ReadOnlyTreeProperty<int>;
extern template class ReadOnlyTreeProperty<bool>;
} // namespace qvf
