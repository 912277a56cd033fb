#pragma once

namespace qvf::test
{
/** Counts the locks taken on the constructing thread while it lives, to prove that code meant for
    the audio thread never locks: every pthread mutex lock or try-lock and every read-write lock
    (JUCE's CriticalSection and ReadWriteLock, std::mutex and std::shared_mutex all come down to
    these). Spin locks built on atomics are not seen.

    The hook replaces the pthread entry points in the test binary and forwards to glibc's own. Under
    a sanitizer, which intercepts the same functions, it is not installed: isAvailable() is then
    false and the counts stay 0. Counters may nest; other threads are never counted. */
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    /** True when locks are being counted in this build. */
    static bool isAvailable() noexcept;

    /** Locks (including successful and failed try-locks) taken on this thread since construction. */
    long getLocks() const noexcept;

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;

private:
    long locksAtStart;
};
} // namespace qvf::test
