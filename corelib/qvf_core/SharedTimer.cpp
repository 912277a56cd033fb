#include "qvf_core/SharedTimer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace qvf
{
/** The process's tickers, one per period, while any SharedTimer lives. */
class SharedTimer::Registry
{
public:
    ~Registry()
    {
        // The last SharedTimer is gone, so every ticker is stopped already.
        const juce::ScopedLock sl (lock);
        tickers.clear();
    }

    void add (SharedTimer& timer, int period)
    {
        const juce::ScopedLock sl (lock);
        auto& ticker = tickers[period];

        if (ticker == nullptr)
            ticker = std::make_unique<Ticker> (*this, period);

        ticker->add (timer);
    }

    void remove (SharedTimer& timer, int period) noexcept
    {
        const juce::ScopedLock sl (lock);
        const auto found = tickers.find (period);

        if (found != tickers.end())
            found->second->remove (timer);
    }

private:
    /** Calls the SharedTimers of one period. Its list changes under the registry's lock; a timer
        stopped during a tick leaves an empty slot, cleared when the tick ends. */
    class Ticker : private juce::Timer
    {
    public:
        Ticker (Registry& owner, int period) : registry (owner),
                                               periodMs (period) {}
        ~Ticker() override { stopTimer(); }

        void add (SharedTimer& timer)
        {
            timers.push_back (&timer);

            if (! isTimerRunning())
                startTimer (periodMs);
        }

        void remove (SharedTimer& timer) noexcept
        {
            const auto found = std::find (timers.begin(), timers.end(), &timer);

            if (found == timers.end())
                return;

            if (ticking)
                *found = nullptr;
            else
                timers.erase (found);

            if (timers.empty())
                stopTimer();
        }

    private:
        void timerCallback() override
        {
            const juce::ScopedLock sl (registry.lock);
            ticking = true;

            // Timers started during this tick wait for the next one.
            const auto count = timers.size();

            for (size_t i = 0; i < count; ++i)
            {
                if (auto* timer = timers[i])
                {
                    const juce::ScopedUnlock unlocked (registry.lock);
                    timer->timerCallback();
                }
            }

            ticking = false;
            timers.erase (std::remove (timers.begin(), timers.end(), nullptr), timers.end());

            if (timers.empty())
                stopTimer();
        }

        Registry& registry;
        const int periodMs;
        std::vector<SharedTimer*> timers;
        bool ticking = false;
    };

    juce::CriticalSection lock;
    std::map<int, std::unique_ptr<Ticker>> tickers;
};

SharedTimer::SharedTimer() = default;

SharedTimer::~SharedTimer()
{
    stopTimer();
}

void SharedTimer::startTimer (int intervalMs)
{
    const auto period = std::max (1, intervalMs);
    const auto previous = periodMs.exchange (period);

    if (previous == period)
        return;

    if (previous > 0)
        registry->remove (*this, previous);

    registry->add (*this, period);
}

void SharedTimer::stopTimer() noexcept
{
    if (const auto previous = periodMs.exchange (0); previous > 0)
        registry->remove (*this, previous);
}
} // namespace qvf
