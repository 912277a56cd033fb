#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace qvf::test
{
/** Runs a piece of a test binary in a child copy of that binary, for what a test cannot survive
    itself (a process exit, a crash), and other programs a test drives.

    A test file registers an entry under a name (a static SelfChildProcess::Entry); the test main
    hands its command line to runEntryIfAsked, which runs the entry named after "--qvf-child" instead
    of the tests. A test runs the child with run and judges its outcome: how it ended and what it
    printed. Unlike juce::ChildProcess, the outcome tells an exit status from a fatal signal.
*/
class SelfChildProcess
{
public:
    using EntryFunction = std::function<int (const juce::StringArray& arguments)>;

    /** Registers an entry point for the life of the process (use a static object). */
    struct Entry
    {
        Entry (const char* name, EntryFunction function);
    };

    /** How a child ended. */
    struct Outcome
    {
        bool finished = false;       // false: killed after the time-out
        bool exitedNormally = false; // false: ended by a signal (or never finished)
        int exitCode = -1;
        int signal = 0;
        juce::String output; // standard output and error, interleaved

        bool isCleanExit() const noexcept { return finished && exitedNormally && exitCode == 0; }
        juce::String describe() const;
    };

    /** Runs this binary with "--qvf-child <entryName>" and the arguments; waits at most
        timeoutMs (then kills it). */
    static Outcome run (const juce::String& entryName, const juce::StringArray& arguments, int timeoutMs);

    /** Runs any program (the first item, a path) with the arguments that follow it, in this
        process's environment, the same way. */
    static Outcome runProgram (const juce::StringArray& commandLine, int timeoutMs);

    /** When the command line names an entry, runs it and returns its result; otherwise nothing. */
    static std::optional<int> runEntryIfAsked (int argc, char** argv);
};
} // namespace qvf::test
