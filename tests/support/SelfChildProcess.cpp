/*
 * Spawns a program with its standard output and error joined into one pipe, drains that pipe while
 * polling for the child's exit, and reports how the child ended along with what it printed.
 * Entries register by name in a process-wide map. run starts this same binary with the flag and a
 * name, and runEntryIfAsked, in the child's main, calls the entry with the rest of the command
 * line.
 */
#include "SelfChildProcess.h"

#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvf::test
{
namespace
{
constexpr const char* entryFlag = "--qvf-child";

// A function-local static, so Entry objects built during other files' static initialization find
// the map already constructed, whatever the order.
std::map<juce::String, SelfChildProcess::EntryFunction>& entries()
{
    static std::map<juce::String, SelfChildProcess::EntryFunction> registered;
    return registered;
}

// Reads one chunk of at most 4096 bytes; end of file, or any error other than an interrupted read,
// marks the pipe closed.
void readAvailable (int fd, juce::MemoryOutputStream& into, bool& open)
{
    char buffer[4096];
    const auto count = ::read (fd, buffer, sizeof (buffer));

    if (count > 0)
        into.write (buffer, (size_t) count);
    else if (count == 0 || errno != EINTR)
        open = false;
}
} // namespace

SelfChildProcess::Entry::Entry (const char* name, EntryFunction function)
{
    entries()[name] = std::move (function);
}

juce::String SelfChildProcess::Outcome::describe() const
{
    juce::String text;

    if (! finished)
        text = "did not finish in time";
    else if (! exitedNormally)
        text = "killed by signal " + juce::String (signal) + " (" + juce::String (strsignal (signal)) + ")";
    else
        text = "exited with status " + juce::String (exitCode);

    return text + "; output:\n" + output;
}

SelfChildProcess::Outcome SelfChildProcess::run (const juce::String& entryName, const juce::StringArray& arguments, int timeoutMs)
{
    juce::StringArray commandLine { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                    entryFlag, entryName };
    commandLine.addArray (arguments);
    return runProgram (commandLine, timeoutMs);
}

SelfChildProcess::Outcome SelfChildProcess::runProgram (const juce::StringArray& commandLine, int timeoutMs)
{
    Outcome outcome;
    std::vector<std::string> arguments;

    for (const auto& argument : commandLine)
        arguments.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    int pipeEnds[2];

    // O_CLOEXEC keeps both original ends out of the child; only the descriptors duplicated onto
    // stdout and stderr survive its exec.
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        outcome.output = "pipe failed";
        return outcome;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);

    pid_t pid = 0;
    const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent then closes its write end, so the read end reaches end of file once the child's
    // writers are gone.
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (spawned != 0)
    {
        ::close (pipeEnds[0]);
        outcome.output = "spawn failed";
        return outcome;
    }

    juce::MemoryOutputStream output;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    bool open = true;
    int status = 0;

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (open)
        {
            pollfd readable { pipeEnds[0], POLLIN, 0 };

            // Waits at most 20 ms for output, so a silent child still has its exit checked
            // regularly.
            if (::poll (&readable, 1, 20) > 0)
                readAvailable (pipeEnds[0], output, open);
        }
        else
        {
            juce::Thread::sleep (5);
        }

        if (::waitpid (pid, &status, WNOHANG) == pid)
        {
            outcome.finished = true;
            break;
        }

        // Past the deadline the child is killed and reaped, and finished stays false, so its
        // status is never decoded.
        if (now >= deadline)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
            break;
        }
    }

    // Drains whatever the child wrote before exiting; this read blocks until every holder of the
    // write end closes it.
    while (open)
        readAvailable (pipeEnds[0], output, open);

    ::close (pipeEnds[0]);

    if (outcome.finished)
    {
        outcome.exitedNormally = WIFEXITED (status);
        // When a signal ended the child, exitCode stays -1 and signal holds the signal's number.
        outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        outcome.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    }

    outcome.output = output.toString();
    return outcome;
}

std::optional<int> SelfChildProcess::runEntryIfAsked (int argc, char** argv)
{
    // The flag may sit anywhere but last, since a name must follow it; the words after the name
    // become the entry's arguments.
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String (argv[i]) != entryFlag)
            continue;

        const auto found = entries().find (argv[i + 1]);

        // An unknown name ends the child with status 2 instead of running the tests.
        if (found == entries().end())
            return 2;

        juce::StringArray arguments;

        for (int j = i + 2; j < argc; ++j)
            arguments.add (argv[j]);

        return found->second (arguments);
    }

    return std::nullopt;
}
} // namespace qvf::test
