// The hook replaces glibc's pthread lock functions in the test binary (exported, so that JUCE and
// libstdc++ bind to them too) and forwards to the implementations glibc exports under their
// internal names. Sanitizers intercept these same functions, so there the hook stays out.
#include "support/LockCounter.h"

#include <pthread.h> // before the checks below: it brings glibc's version macros

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QVF_LOCK_HOOK 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QVF_LOCK_HOOK 0
#endif
#endif

#ifndef QVF_LOCK_HOOK
#if defined(__GLIBC__) && defined(__x86_64__)
#define QVF_LOCK_HOOK 1
#else
#define QVF_LOCK_HOOK 0
#endif
#endif

namespace
{
// Initial-exec TLS: reading these takes no lock and allocates nothing, so the hook cannot recurse.
__attribute__ ((tls_model ("initial-exec"))) thread_local int armedCounters = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local long locks = 0;

[[maybe_unused]] void noteLock() noexcept
{
    if (armedCounters > 0)
        ++locks;
}
} // namespace

#if QVF_LOCK_HOOK
// glibc exports its implementations under these names only as versioned symbols; bind to them
// by version (dlsym would itself take a lock).
__asm__(".symver __pthread_mutex_lock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver __pthread_mutex_trylock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__(".symver __pthread_rwlock_rdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__(".symver __pthread_rwlock_wrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

extern "C"
{
    int __pthread_mutex_lock (pthread_mutex_t*);
    int __pthread_mutex_trylock (pthread_mutex_t*);
    int __pthread_rwlock_rdlock (pthread_rwlock_t*);
    int __pthread_rwlock_wrlock (pthread_rwlock_t*);

#define QVF_EXPORTED __attribute__ ((visibility ("default")))

    QVF_EXPORTED int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        noteLock();
        return __pthread_mutex_lock (mutex);
    }

    QVF_EXPORTED int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        noteLock();
        return __pthread_mutex_trylock (mutex);
    }

    QVF_EXPORTED int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        noteLock();
        return __pthread_rwlock_rdlock (lock);
    }

    QVF_EXPORTED int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        noteLock();
        return __pthread_rwlock_wrlock (lock);
    }
} // extern "C"
#endif

namespace qvf::test
{
LockCounter::LockCounter() : locksAtStart (locks)
{
    ++armedCounters;
}

LockCounter::~LockCounter()
{
    --armedCounters;
}

bool LockCounter::isAvailable() noexcept
{
    return QVF_LOCK_HOOK != 0;
}

long LockCounter::getLocks() const noexcept
{
    return locks - locksAtStart;
}
} // namespace qvf::test
