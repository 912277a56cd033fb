#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <unordered_map>

namespace qvf
{
/** Keeps for the process what a pure function gives for a text, for texts that come back with
    every instance a host makes (the paths of the bindings, the bounds of the definition), where
    working the result out again costs far more than looking it up.

    Bounded, since texts may come from outside (presets, hostile ones included): once it holds
    maximumEntries texts, or for a text longer than maximumLength, the function simply runs.
    The results are copied out, so Value must be a value that a copy cannot tell from a fresh
    result (pooled identifiers, juce::String and juce::var copy as such).

    Any thread but the audio thread: it takes a lock and allocates. */
template <typename Value>
class TextKeyedCache
{
public:
    TextKeyedCache (size_t maximumEntriesToKeep, int maximumLengthToKeep)
        : maximumEntries (maximumEntriesToKeep),
          maximumLength (maximumLengthToKeep)
    {
    }

    /** compute (text) as kept, or, the first time, as it gives it now. */
    template <typename Compute>
    Value get (const juce::String& text, Compute&& compute)
    {
        if (text.length() > maximumLength)
            return compute (text);

        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (const auto found = entries.find (text); found != entries.end())
                return found->second;
        }

        // Worked out unlocked: two threads may both compute a text, and the first one keeps it.
        auto value = compute (text);
        const std::lock_guard<std::mutex> lock (mutex);

        if (entries.size() < maximumEntries)
            entries.emplace (text, value);

        return value;
    }

private:
    struct Hash
    {
        size_t operator() (const juce::String& text) const noexcept { return (size_t) text.hashCode64(); }
    };

    const size_t maximumEntries;
    const int maximumLength;
    std::mutex mutex;
    std::unordered_map<juce::String, Value, Hash> entries;

    JUCE_DECLARE_NON_COPYABLE (TextKeyedCache)
};
} // namespace qvf
