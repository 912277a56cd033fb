#include "qvf_core/OutsideNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using qvf::OutsideNames;

/** Documents of names no other document of the process brought, each kept with its text. */
struct Documents
{
    std::unique_ptr<OutsideNames> make (int count)
    {
        auto names = std::make_unique<OutsideNames>();

        for (int i = 0; i < count; ++i)
        {
            const auto& text = texts.emplace_back ("outside_names_threading_" + std::to_string (next++));
            names->add (text.data(), text.data() + text.size());
        }

        return names;
    }

    std::deque<std::string> texts;
    int next = 0;
};

/** Tells whether it was asked, and counts the calls it gets after it was removed. */
struct CountingHolder : OutsideNames::Holder
{
    void freeWhatIsLetGo() override
    {
        faults += removed.load() ? 1 : 0;
        asked = true;
    }

    std::atomic<bool> removed { false }, asked { false };
    std::atomic<int>& faults;

    explicit CountingHolder (std::atomic<int>& faultsToCount) : faults (faultsToCount) {}
};
} // namespace

// Instances come and go on one thread while another admits documents that need the room the
// register has no more of: a holder is asked while it is there, and never once it has been
// removed, which waits for a call under way to end.
TEST (OutsideNamesThreading, holdersComingAndGoingAreNeverAskedOnceRemoved)
{
    Documents documents;
    std::vector<std::unique_ptr<OutsideNames>> full;

    for (juce::String refusal; refusal.isEmpty();)
    {
        ASSERT_LE ((int) full.size(), OutsideNames::maximumNamesHeld / OutsideNames::maximumNewNamesInDocument + 1);
        full.push_back (documents.make (OutsideNames::maximumNewNamesInDocument));
        refusal = full.back()->admit();
    }

    std::atomic<int> faults { 0 };
    std::atomic<bool> admitting { true };
    const auto refused = documents.make (OutsideNames::maximumNewNamesInDocument);

    std::thread host ([&]
                      {
        while (admitting.load())
            faults += OutsideNames::isRefusalForRoom (refused->admit()) ? 0 : 1; });

    // Most holders go at once, racing the host's calls; every tenth stays until it has been asked,
    // so that calls and removals overlap however the threads are scheduled.
    constexpr int comings = 2000, waitingEvery = 10;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    int waitedFor = 0;

    for (int i = 0; i < comings; ++i)
    {
        auto holder = std::make_unique<CountingHolder> (faults);
        OutsideNames::addHolder (*holder);
        std::this_thread::yield();

        if (i % waitingEvery == 0)
        {
            while (! holder->asked.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();

            waitedFor += holder->asked.load() ? 1 : 0;
        }

        OutsideNames::removeHolder (*holder);
        holder->removed = true;
    }

    admitting = false;
    host.join();

    EXPECT_EQ (waitedFor, comings / waitingEvery) << "the host's documents stopped asking the holders";
    EXPECT_EQ (faults.load(), 0);
}
