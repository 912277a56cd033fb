#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace qvf::test
{
/** Tells, in the test's output, that the machine could not keep the pace a check needs (a host's
    audio thread that fell behind the clock, a program that did not finish in its time), so that
    the case makes the check again rather than judge what the machine never did. */
inline void sayTheMachineFellBehind (const juce::String& what)
{
    std::printf ("[ BEHIND   ] %s: checking again\n", what.toRawUTF8());
    std::fflush (stdout);
}
} // namespace qvf::test
