#pragma once

#include <juce_core/juce_core.h>

#include <string_view>
#include <unordered_set>
#include <vector>

namespace qvf
{
/** The element and attribute names of one document from outside, and the process's bound on all
    such names held at once.

    JUCE keeps every element and attribute name it reads in one pool for the whole process: an
    array kept sorted, where each name added moves every name after it, and a sweep removes the
    names nothing holds any more one at a time, moving the live ones after each. Both cost the
    names of the whole process, whatever one document holds: with twenty instances holding
    states of 49,000 names each, a restore took over twenty seconds, and a sweep after one of them
    let go as long. So the names that documents from outside bring into the pool are registered
    here, for the whole process, and kept there while any document, tree or state holds them: a
    document bringing more than maximumNewNamesInDocument names the process does not hold yet,
    or more than the room maximumNamesHeld leaves, is refused. The pool then holds at most
    maximumNamesHeld names from outside beside the program's own, and the costliest insert or
    sweep stays within about a tenth of a second. A name held by nothing but the pool and this register
    is let go, and swept from the pool, when a document needs its room.

    An instance gathers one document's names as OutsideXml's walk meets them (views of the
    document's text, which outlives it), then judges them; once admitted, it holds the pool's copy
    of each until it is destroyed, so that none of them is let go before the tree read from the
    document holds them itself.

    Any thread but the audio thread; the register is shared under its own lock.
*/
class OutsideNames
{
public:
    /** Names one document may bring that the process does not hold yet: each moves the names
        after it in the pool, a nanosecond or two apiece, so that this many added before all the
        pool may hold take about a tenth of a second. The program's own documents hold at most a
        few hundred names. */
    static constexpr int maximumNewNamesInDocument = 2048;

    /** Names from outside the process holds at once. A sweep of the pool moves each live name
        once for every dead one before it: half of this many dead before the other half takes
        about a tenth of a second, twice as many four times as long. */
    static constexpr int maximumNamesHeld = 16384;

    OutsideNames() = default;

    /** Notes a name of the document, from start up to end (UTF-8 in the document's text). */
    void add (const char* start, const char* end);

    /** Empty when the process may take the document's names; else why not, as part of a
        sentence. Registers nothing. */
    juce::String findRefusal() const;

    /** As findRefusal, but an admitted document's new names are registered, and every name of it
        held until this object is destroyed. */
    juce::String admit();

    /** How many names from outside the process holds registered. */
    static int getNumHeld();

private:
    /** Registers the new names, and holds them all in taken, when taken is given. */
    juce::String judge (std::vector<juce::String>* taken) const;

    std::unordered_set<std::string_view> names;
    std::vector<juce::String> held;

    JUCE_DECLARE_NON_COPYABLE (OutsideNames)
};
} // namespace qvf
