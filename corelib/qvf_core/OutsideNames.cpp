#include "qvf_core/OutsideNames.h"

#include <mutex>
#include <unordered_map>

namespace qvf
{
namespace
{
/** The names from outside the process holds, each with the pool's copy of it (the key is a view
    of that copy's text, which stays where it is while the copy lives). */
struct Register
{
    std::mutex lock;
    std::unordered_map<std::string_view, juce::String> names;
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

/** Lets go of every registered name nothing holds but the pool and the register, and sweeps the
    pool of them; returns how many went. The caller holds the register's lock. */
size_t releaseUnused (Register& r)
{
    size_t released = 0;

    for (auto it = r.names.begin(); it != r.names.end();)
    {
        if (it->second.getReferenceCount() <= 2)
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
} // namespace

void OutsideNames::add (const char* start, const char* end)
{
    names.emplace (start, (size_t) (end - start));
}

juce::String OutsideNames::findRefusal() const
{
    return judge (nullptr);
}

juce::String OutsideNames::admit()
{
    return judge (&held);
}

int OutsideNames::getNumHeld()
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);
    return (int) r.names.size();
}

juce::String OutsideNames::judge (std::vector<juce::String>* taken) const
{
    auto& r = getRegister();
    const std::scoped_lock guard (r.lock);

    const auto countNew = [&]
    {
        size_t count = 0;

        for (const auto& name : names)
            if (r.names.count (name) == 0)
                ++count;

        return count;
    };

    auto newNames = countNew();

    if (newNames > (size_t) maximumNewNamesInDocument)
        return "it holds more than " + juce::String (maximumNewNamesInDocument) + " element and attribute names new to this process";

    if (r.names.size() + newNames > (size_t) maximumNamesHeld && releaseUnused (r) > 0)
        newNames = countNew();

    if (r.names.size() + newNames > (size_t) maximumNamesHeld)
        return "the process holds " + juce::String ((int) r.names.size()) + " element and attribute names from other documents, and its "
               + juce::String ((int) newNames) + " new ones would pass " + juce::String (maximumNamesHeld);

    if (taken == nullptr)
        return {};

    taken->reserve (names.size());

    for (const auto& name : names)
    {
        auto found = r.names.find (name);

        if (found == r.names.end())
        {
            const auto* start = name.data();
            auto pooled = juce::StringPool::getGlobalPool().getPooledString (juce::String::CharPointerType (start),
                                                                             juce::String::CharPointerType (start + name.size()));
            found = r.names.emplace (viewOf (pooled), pooled).first;
        }

        taken->push_back (found->second);
    }

    return {};
}
} // namespace qvf
