#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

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
    or more than the room the process has left, is refused. The pool then holds at most
    maximumNamesHeld names from outside, and namesKeptPerInstance more for each live instance,
    beside the program's own, and the costliest insert or sweep stays within about a tenth of a
    second. A name held by nothing but the pool and this register is let go, and swept from the
    pool, when a document needs its room.

    The program's own names (those of every tree it builds and every document it writes, which
    an instance hands to holdOwnNames as it is made) never count against the bound: they are held
    for the life of the process, so that a document of them costs nothing however many names
    other documents hold. Each live instance holds an InstanceRoom: a document bringing at most
    namesKeptPerInstance new names (a state of a later edition, with the few names it adds) may
    use that room beyond maximumNamesHeld, which documents of more names never take, so that
    instances holding large states cannot make another refuse a small one.

    An instance gathers one document's names as OutsideXml's walk meets them (views of the
    document's text, which outlives it), then admits them; once admitted, it holds the
    pool's copy of each until it is destroyed, so that none of them is let go before the tree read
    from the document holds them itself.

    What else copies a tree read from outside, and may hold its copy after the tree itself is let
    go, leaves those names out of its copy (Lookup): the audio thread's copy of an instance's state
    does, so that the names of a state an instance replaced leave the process with the state,
    whatever the audio thread does.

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

    /** Names from outside the process holds at once, beside the room its instances keep. A sweep
        of the pool moves each live name once for every dead one before it: half of this many dead
        before the other half takes about a tenth of a second, twice as many four times as long. */
    static constexpr int maximumNamesHeld = 16384;

    /** Room each live instance keeps beyond maximumNamesHeld for documents bringing at most this
        many new names: a later edition adds a few dozen names to a state. */
    static constexpr int namesKeptPerInstance = 256;

    /** Tells, while it lives, which names came into the process from documents from outside and
        are not the program's own, holding the register's lock meanwhile: documents wait for it,
        so keep it for one walk of a tree. Any thread but the audio thread. */
    class Lookup
    {
    public:
        Lookup();

        bool isFromOutside (const juce::Identifier& name) const;

    private:
        std::unique_lock<std::mutex> guard;

        JUCE_DECLARE_NON_COPYABLE (Lookup)
    };

    /** Held by each plug-in instance while it lives: the process keeps namesKeptPerInstance more
        names' room for small documents. Any thread but the audio thread. */
    class InstanceRoom
    {
    public:
        InstanceRoom();
        ~InstanceRoom();

        JUCE_DECLARE_NON_COPYABLE (InstanceRoom)
    };

    OutsideNames() = default;

    /** Notes a name of the document, from start up to end (UTF-8 in the document's text). */
    void add (const char* start, const char* end);

    /** Empty when the process takes the document's names; else why not, as part of a sentence.
        When it needs the room, names nothing holds are let go and swept from the pool first; the
        document's new names are registered,
        and every name of it held until this object is destroyed. */
    juce::String admit();

    /** Whether a refusal of admit came from the names other documents hold, not from
        the document alone: the same document may be taken once they are let go. */
    static bool isRefusalForRoom (const juce::String& refusal);

    /** Holds every element and attribute name of the tree, made by the program itself, as the
        program's own for the life of the process: no document is refused for them. */
    static void holdOwnNames (const juce::XmlElement& tree);

    /** The same for one name the program's code uses, which a document may have brought first. */
    static void holdOwnName (const juce::Identifier& name);

    /** How many names from outside the process holds registered, the program's own not counted. */
    static int getNumHeld();

private:
    std::unordered_set<std::string_view> names;
    std::vector<juce::String> held;

    JUCE_DECLARE_NON_COPYABLE (OutsideNames)
};
} // namespace qvf
