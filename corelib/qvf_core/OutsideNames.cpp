#include "qvf_core/OutsideNames.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace qvf
{
namespace
{
/** Names held, each with the pool's copy of it (the key is a view of that copy's text, which
    stays where it is while the copy lives). */
using HeldNames = std::unordered_map<std::string_view, juce::String>;

/** The names from outside the process holds, the program's own, and the instances that keep room. */
struct Register
{
    std::mutex lock;
    HeldNames names;
    HeldNames own;
    int liveInstances = 0;
};

Register& getRegister()
{
    static Register instance;
    return instance;
}

std::string_view viewOf (const juce::String& name)
{
    return { name.toRawUTF8(), name.getNumBytesAsUTF8() };
}

/** Whether nothing holds the registered name but the pool and the register. */
bool isUnused (const juce::String& registered)
{
    return registered.getReferenceCount() <= 2;
}

constexpr const char* roomRefusalStart = "the process holds ";

/** Names from outside the process holds, and those of a document it does not hold yet. */
struct Room
{
    size_t held = 0;
    size_t fresh = 0;

    /** The most names held once the document is taken: documents of few new names may use the
        room the live instances keep. */
    size_t limit (const Register& r) const
    {
        const auto kept = fresh <= (size_t) OutsideNames::namesKeptPerInstance
                              ? (size_t) OutsideNames::namesKeptPerInstance * (size_t) r.liveInstances
                              : (size_t) 0;
        return (size_t) OutsideNames::maximumNamesHeld + kept;
    }

    bool fits (const Register& r) const { return held + fresh <= limit (r); }

    juce::String findRefusal (const Register& r) const
    {
        if (fresh > (size_t) OutsideNames::maximumNewNamesInDocument)
            return "it holds more than " + juce::String (OutsideNames::maximumNewNamesInDocument) + " element and attribute names new to this process";

        if (! fits (r))
            return roomRefusalStart + juce::String ((int) held) + " element and attribute names from other documents, and its "
                   + juce::String ((int) fresh) + " new ones would pass " + juce::String ((int) limit (r));

        return {};
    }
};

/** The room for the names as the register stands. The caller holds the register's lock. */
Room measure (const Register& r, const std::unordered_set<std::string_view>& names)
{
    Room room { r.names.size(), 0 };

    for (const auto& name : names)
        if (r.own.count (name) == 0 && r.names.count (name) == 0)
            ++room.fresh;

    return room;
}

/** Lets go of every registered name nothing holds but the pool and the register, and sweeps the
    pool of them; returns how many went. The caller holds the register's lock. */
size_t releaseUnused (Register& r)
{
    size_t released = 0;

    for (auto it = r.names.begin(); it != r.names.end();)
    {
        if (isUnused (it->second))
        {
            it = r.names.erase (it);
            ++released;
        }
        else
        {
            ++it;
        }
    }

    // With the pool bounded, its sweep costs at most a bounded constant.
    if (released > 0)
        juce::StringPool::getGlobalPool().garbageCollect();

    return released;
}
/** Holds the name as the program's own. The caller holds the register's lock. */
void holdAsOwn (Register& r, const juce::String& name)
{
    if (name.isEmpty() || r.own.count (viewOf (name)) != 0)
        return;

    // Registered from a document before the program made it: it counts no more.
    r.names.erase (viewOf (name));
    const auto pooled = juce::StringPool::getGlobalPool().getPooledString (name);
    r.own.emplace (viewOf (pooled), pooled);
}
} // namespace

OutsideNames::InstanceRoom::InstanceRoom()
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);
    ++r.liveInstances;
}

OutsideNames::InstanceRoom::~InstanceRoom()
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);
    --r.liveInstances;
}

void OutsideNames::add (const char* start, const char* end)
{
    names.emplace (start, (size_t) (end - start));
}

juce::String OutsideNames::admit()
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);
    auto refusal = measure (r, names).findRefusal (r);

    // Names nothing holds any more make room: let go only when the document needs it, since a
    // sweep of the pool costs all the names the process holds.
    if (isRefusalForRoom (refusal) && releaseUnused (r) > 0)
        refusal = measure (r, names).findRefusal (r);

    if (refusal.isNotEmpty())
        return refusal;

    held.reserve (names.size());

    for (const auto& name : names)
    {
        if (const auto own = r.own.find (name); own != r.own.end())
        {
            held.push_back (own->second);
            continue;
        }

        auto found = r.names.find (name);

        if (found == r.names.end())
        {
            const auto* start = name.data();
            auto pooled = juce::StringPool::getGlobalPool().getPooledString (juce::String::CharPointerType (start),
                                                                             juce::String::CharPointerType (start + name.size()));
            found = r.names.emplace (viewOf (pooled), pooled).first;
        }

        held.push_back (found->second);
    }

    return {};
}

OutsideNames::Lookup::Lookup()
    : guard (getRegister().lock)
{
}

bool OutsideNames::Lookup::isFromOutside (const juce::Identifier& name) const
{
    return getRegister().names.count (viewOf (name.toString())) != 0;
}

bool OutsideNames::isRefusalForRoom (const juce::String& refusal)
{
    return refusal.startsWith (roomRefusalStart);
}

void OutsideNames::holdOwnName (const juce::Identifier& name)
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);
    holdAsOwn (r, name.toString());
}

void OutsideNames::holdOwnNames (const juce::XmlElement& tree)
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);

    // Walked without recursion, as any tree is here.
    juce::Array<const juce::XmlElement*> pending { &tree };

    while (! pending.isEmpty())
    {
        const auto* element = pending.removeAndReturn (pending.size() - 1);
        holdAsOwn (r, element->getTagName());

        for (int i = 0; i < element->getNumAttributes(); ++i)
            holdAsOwn (r, element->getAttributeName (i));

        for (const auto* child : element->getChildIterator())
            pending.add (child);
    }
}

int OutsideNames::getNumHeld()
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);
    return (int) r.names.size();
}
} // namespace qvf
