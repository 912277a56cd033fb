// The built bundle in a real DAW: Ardour 7's headless Lua runner, on its dummy audio backend,
// scans it, puts it on a stereo track, sets and automates parameters, rolls, saves, closes,
// reopens, reads the parameters back and rolls again, three times over. The script prints a line
// per step; those lines are the verdict, not the runner's exit status.
#include "HostedPlugin.h"

#include "support/MachinePace.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <map>

using qvf::test::HostedPlugin;
using qvf::test::ScopedEnvironmentVariable;
using qvf::test::SelfChildProcess;

namespace
{
constexpr const char* luaRunner = "ardour7-lua";
constexpr const char* ardourLibraries = "/usr/lib/ardour7";
constexpr const char* vst3Scanner = "ardour-vst3-scanner";
constexpr int runs = 3;
/** A run takes about 9 s on an idle machine, each of its rolls under a second; the script gives
    each step of a roll its own time, 80 s in all, and says when one did not finish. A run is
    given those and ten times the rest. */
constexpr int runTimeoutMs = 180000;
/** A run that could not finish on a loaded machine is made again, in a new session, this many
    times in all before the case fails. */
constexpr int triesPerRun = 3;

juce::File findOnPath (const juce::String& program)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto candidate = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (program);
            candidate.existsAsFile())
            return candidate;

    return {};
}

/** The script's step lines: "QVF <step> <values...>", by step. */
std::map<juce::String, juce::StringArray> readSteps (const juce::String& output)
{
    std::map<juce::String, juce::StringArray> steps;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        auto words = juce::StringArray::fromTokens (line, "\t ", {});

        if (words.size() >= 2 && words[0] == "QVF")
            steps[words[1]] = juce::StringArray (words.begin() + 2, words.size() - 2);
    }

    return steps;
}

::testing::AssertionResult valueNear (const juce::StringArray& values, int position, double expected)
{
    if (position >= values.size())
        return ::testing::AssertionFailure() << "no value at " << position << " in \"" << values.joinIntoString (" ") << "\"";

    if (std::abs (values[position].getDoubleValue() - expected) > 1.0e-3)
        return ::testing::AssertionFailure() << values[position] << " where " << expected << " was expected";

    return ::testing::AssertionSuccess();
}

/** A roll's line "<where the transport stopped> <the distance it was to cover> <samples per
    cycle> <the automation ramp's length>": it covered it. */
::testing::AssertionResult rolledFarEnough (const juce::StringArray& roll)
{
    if (roll.size() < 4 || roll[0].getLargeIntValue() < roll[1].getLargeIntValue() || roll[1].getLargeIntValue() <= 0)
        return ::testing::AssertionFailure() << "the transport stopped short: \"" << roll.joinIntoString (" ") << "\"";

    return ::testing::AssertionSuccess();
}

/** The rotation read after a roll is what the automation ramp from 0.2 to 0.8 gives where the
    transport stopped, however late it stopped, within the last two cycles the engine played. */
::testing::AssertionResult rotationAtTheStop (const juce::StringArray& roll, const juce::String& rotation)
{
    if (roll.size() < 4 || roll[3].getDoubleValue() <= 0.0 || rotation.isEmpty())
        return ::testing::AssertionFailure() << "no roll or rotation: \"" << roll.joinIntoString (" ") << "\", \"" << rotation << "\"";

    const auto ramp = roll[3].getDoubleValue();
    const auto expected = 0.2 + 0.6 * juce::jmin (roll[0].getDoubleValue(), ramp) / ramp;
    const auto tolerance = 0.6 * 2.0 * roll[2].getDoubleValue() / ramp + 1.0e-4;

    if (std::abs (rotation.getDoubleValue() - expected) > tolerance)
        return ::testing::AssertionFailure() << "rotation " << rotation << " after a roll that stopped at " << roll[0]
                                             << ", where the ramp gives " << expected;

    return ::testing::AssertionSuccess();
}

/** Why a run could not finish, empty when it did: the runner killed after its time, or a roll one
    of whose steps did not finish in the time the script gave it (its line "unfinished <roll>
    <step> <where the transport was> <whether the engine ran>"). */
juce::String whyUnfinished (const SelfChildProcess::Outcome& outcome, const std::map<juce::String, juce::StringArray>& steps)
{
    if (! outcome.finished)
        return "Ardour did not end within " + juce::String (runTimeoutMs / 1000) + " s";

    if (const auto roll = steps.find ("unfinished"); roll != steps.end())
        return "the roll \"" + roll->second[0] + "\" did not finish its step \"" + roll->second[1] + "\" in time, the transport at "
               + roll->second[2] + ", the engine running: " + roll->second[3];

    return {};
}
} // namespace

TEST (ArdourSessionHosting, aSessionWithThePluginSurvivesSaveCloseReopenAndRollsThreeRunsInARow)
{
#if defined(QVF_SANITIZED_BUILD)
    GTEST_SKIP() << "Ardour cannot load a bundle built with a sanitizer (its runtime must come first in the host)";
#endif

    const auto runner = findOnPath (luaRunner);
    const auto scanner = juce::File (ardourLibraries).getChildFile (vst3Scanner);

    if (! runner.existsAsFile() || ! scanner.existsAsFile())
        GTEST_SKIP() << "Ardour 7 is not installed (Debian package \"ardour\": " << luaRunner << " and " << vst3Scanner
                     << "); the DAW session test needs it";

    // Ardour keeps its configuration, plug-in cache and sessions in the temporary home.
    const qvf::test::ScopedTemporaryHome home;
    const ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", home.getRoot().getChildFile ("config").getFullPathName());
    const ScopedEnvironmentVariable cache ("XDG_CACHE_HOME", home.getRoot().getChildFile ("cache").getFullPathName());
    const ScopedEnvironmentVariable pluginPath ("VST3_PATH", HostedPlugin::bundle().getParentDirectory().getFullPathName());
    const ScopedEnvironmentVariable libraries ("LD_LIBRARY_PATH", juce::String (ardourLibraries));

    const auto scan = SelfChildProcess::runProgram ({ scanner.getFullPathName(), "--force", HostedPlugin::bundle().getFullPathName() },
                                                    runTimeoutMs);
    ASSERT_TRUE (scan.isCleanExit()) << "Ardour's scanner: " << scan.describe();

    for (int run = 1; run <= runs; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));

        std::map<juce::String, juce::StringArray> steps;
        juce::String context, unfinished;

        for (int attempt = 1; attempt <= triesPerRun; ++attempt)
        {
            const auto session = home.getRoot().getChildFile ("session" + juce::String (run) + "-" + juce::String (attempt));
            const auto outcome = SelfChildProcess::runProgram ({ runner.getFullPathName(), QVF_TEST_ARDOUR_SCRIPT, session.getFullPathName() },
                                                               runTimeoutMs);
            steps = readSteps (outcome.output);
            context = outcome.describe();
            unfinished = whyUnfinished (outcome, steps);

            // A backend that did not start is judged below, not tried again.
            if (unfinished.isEmpty() || steps["engine"] != juce::StringArray ("true") || attempt == triesPerRun)
                break;

            qvf::test::sayTheMachineFellBehind ("run " + juce::String (run) + ", try " + juce::String (attempt) + ": " + unfinished);
        }

        if (run == 1 && steps["engine"] != juce::StringArray ("true"))
            GTEST_SKIP() << "Ardour's dummy audio backend did not start: " << context;

        ASSERT_EQ (steps["engine"], juce::StringArray ("true")) << context;
        ASSERT_EQ (unfinished, juce::String()) << "in every one of " << triesPerRun << " tries; the last: " << context;
        EXPECT_EQ (steps["scanned"], juce::StringArray ("true")) << context;
        ASSERT_EQ (steps["created"], juce::StringArray ("true")) << context;
        EXPECT_EQ (steps["added"], juce::StringArray ("0")) << context;
        EXPECT_EQ (steps["channels"], juce::StringArray ("2", "2")) << context;
        EXPECT_EQ (steps["automated"], juce::StringArray ("2")) << context;
        EXPECT_TRUE (rolledFarEnough (steps["rolled"])) << context;

        EXPECT_TRUE (valueNear (steps["played"], 0, 0.75)) << context;
        EXPECT_TRUE (rotationAtTheStop (steps["rolled"], steps["played"][1])) << context;
        EXPECT_TRUE (valueNear (steps["played"], 2, 0.25)) << context;
        EXPECT_EQ (steps["saved"], juce::StringArray ("0")) << context;
        EXPECT_EQ (steps.count ("closed"), 1u) << context;

        EXPECT_EQ (steps["reopened"].joinIntoString (" "), HostedPlugin::bundle().getFileNameWithoutExtension()) << context;
        EXPECT_TRUE (valueNear (steps["restored"], 0, 0.75)) << context;
        EXPECT_TRUE (valueNear (steps["restored"], 1, 0.25)) << context;
        EXPECT_EQ (steps["automation"], juce::StringArray ("true", "2")) << context;

        EXPECT_TRUE (rolledFarEnough (steps["rolled-again"])) << context;
        EXPECT_TRUE (valueNear (steps["played-again"], 0, 0.75)) << context;
        EXPECT_TRUE (rotationAtTheStop (steps["rolled-again"], steps["played-again"][1])) << context;
        EXPECT_TRUE (valueNear (steps["played-again"], 2, 0.25)) << context;
        EXPECT_EQ (steps.count ("done"), 1u) << context;
    }
}
