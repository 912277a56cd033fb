#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

namespace qvf::fuzz
{
/** One way bytes from outside become the live state and leave it again: the host's state chunk,
    a preset file, the settings file. A fuzz target derives one and hands every input to
    holdsTheRoundTrip, which holds the program to the rule for whatever reaches it that way:
    either the input is refused, with a line logged, and nothing changes, or it is taken, and
    then its save is taken again, within the reader's byte bounds, as the same live state (no
    property the save dropped or merged), and saved as the same bytes.
    A break of the rule ends the process with a message on stderr, which libFuzzer reports as a
    crash, keeping the input.

    Message thread (the fuzzing thread, which initialise made the message thread).
*/
class RoundTripMedium
{
public:
    /** What one take did. */
    struct Take
    {
        /** Whether the bytes became the live state. */
        bool taken = false;
        /** What the program said of them above the information level, one line each (for a
            refusal, its reason); empty when it said nothing. */
        juce::String logged;
        /** For bytes not taken, what changed all the same; empty when nothing did. */
        juce::String change;
    };

    explicit RoundTripMedium (const juce::String& name);
    virtual ~RoundTripMedium() = default;

    /** Gives the input to the program, and when it is taken, its save back, twice. */
    void holdsTheRoundTrip (const uint8_t* data, size_t size);

protected:
    /** Gives the program the bytes as they come from outside. */
    virtual Take take (const juce::MemoryBlock& bytes) = 0;

    /** The program's save of its live state, as the bytes it hands out. */
    virtual juce::MemoryBlock save() = 0;

    /** A copy of the live state the last bytes taken became, its objects written out as a save
        writes them. */
    virtual juce::ValueTree copyLiveState() = 0;

    /** Bytes of the document in a save, which the reader's bounds count: the whole save unless the
        medium wraps it. */
    virtual juce::int64 getDocumentBytes (const juce::MemoryBlock& saved) const;

    /** Ends the process, saying on stderr what broke the rule. */
    [[noreturn]] void fail (const juce::String& what) const;

private:
    void checkBounds (const juce::MemoryBlock& saved, const juce::String& which) const;

    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (RoundTripMedium)
};
} // namespace qvf::fuzz
