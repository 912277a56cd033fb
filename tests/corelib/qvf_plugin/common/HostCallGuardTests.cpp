#include "qvf_plugin/common/HostCallGuard.h"

#include "support/PendingErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using qvf::HostCallGuard;

// Whatever a host call's work throws stays inside the call: it is answered with the call's
// failure and logged with what the call was doing and why; work that throws nothing is answered
// with its own result, and nothing is logged.
TEST (HostCallGuardTest, anExceptionOfAnyKindIsAnsweredWithTheFailureAndLogged)
{
    constexpr int failed = -1;

    const struct
    {
        const char* what;
        std::function<int()> work;
        int answer;
        const char* logged; // none when nothing is
    } rows[] = {
        { "memory running out", []() -> int
          { throw std::bad_alloc(); },
          failed, "Could not save the state for the host: std::bad_alloc" },
        { "another standard exception", []() -> int
          { throw std::runtime_error ("the reason"); },
          failed, "Could not save the state for the host: the reason" },
        { "an exception of no standard kind", []() -> int
          { throw 7; },
          failed, "Could not save the state for the host: an exception of no known type" },
        { "no exception", []
          { return 3; },
          3, nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        qvf::test::takePendingErrors();
        EXPECT_EQ (HostCallGuard::run ("save the state for the host", failed, row.work), row.answer);
        const auto errors = qvf::test::takePendingErrors();

        if (row.logged == nullptr)
        {
            EXPECT_TRUE (errors.empty());
            continue;
        }

        ASSERT_EQ (errors.size(), 1u);
        EXPECT_TRUE (errors[0].message.contains (row.logged)) << errors[0].message;
    }
}
