// The processor as a VST3 host drives it: the factory's classes, the three host parameters and
// the bypass, one program, no latency or tail, and the state saved by one instance and restored
// into another.
#include "HostedPlugin.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

using qvf::test::HostedPlugin;

namespace
{
/** The module opened as a host opens it, for what JUCE's scan does not report. */
class RawModule
{
public:
    // Calls ModuleEntry with the native handle before asking for the factory; if either symbol is
    // missing or the entry fails, factory stays null, which the test asserts on.
    RawModule()
    {
        if (! library.open (HostedPlugin::moduleFile().getFullPathName()))
            return;

        using Entry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*) ();

        auto* entry = reinterpret_cast<Entry> (library.getFunction ("ModuleEntry"));
        auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));

        if (entry != nullptr && getFactory != nullptr && entry (library.getNativeHandle()))
        {
            entered = true;
            factory = getFactory();
        }
    }

    // Releases the factory before ModuleExit, and calls ModuleExit only after a successful
    // ModuleEntry; library is a member, so it closes only after this body has run.
    ~RawModule()
    {
        if (factory != nullptr)
            factory->release();

        using Exit = bool (*)();

        if (entered)
            if (auto* exit = reinterpret_cast<Exit> (library.getFunction ("ModuleExit")))
                exit();
    }

    Steinberg::IPluginFactory* factory = nullptr;

private:
    juce::DynamicLibrary library;
    // Whether ModuleEntry succeeded, so that ModuleExit is called only to pair it.
    bool entered = false;
};
} // namespace

// Goes around JUCE's scan to the raw factory, which reports the vendor and the number of classes.
TEST (ProcessorHosting, factoryOffersTheProcessorAndItsControllerUnderTheVendorsName)
{
    RawModule module;
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo {};
    ASSERT_EQ (module.factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Tonal Bazaar");

    // Two classes; the category list is compared in order, so the processor must come before the
    // controller.
    ASSERT_EQ (module.factory->countClasses(), 2);
    juce::StringArray categories;

    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo info {};
        ASSERT_EQ (module.factory->getClassInfo (i, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.name, "PanoWrangler Keystone");
        categories.add (info.category);
    }

    EXPECT_EQ (categories, juce::StringArray ("Audio Module Class", "Component Controller Class"));
}

TEST (ProcessorHosting, presentsThreeParametersWithTheirDefaultsPlusTheHostBypass)
{
    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);

    struct Case
    {
        const char* name;
        float normalisedDefault;
    };
    // Normalised defaults: width ranges over 0 to 3, so 1/3 is a plain width of 1; rotation and
    // pan range over -1 to 1, so 0.5 is 0.
    const Case cases[] = { { "Stereo Width", 1.0f / 3.0f }, { "Stereo Rotation", 0.5f }, { "Stereo Pan", 0.5f } };

    const auto& parameters = plugin->getParameters();
    // Three parameters plus the bypass, which must be the fourth.
    ASSERT_EQ (parameters.size(), 4);

    for (int i = 0; i < 3; ++i)
    {
        // getName (100) allows names of up to 100 characters.
        EXPECT_EQ (parameters[i]->getName (100), cases[i].name);
        EXPECT_NEAR (parameters[i]->getDefaultValue(), cases[i].normalisedDefault, 1.0e-6f) << cases[i].name;
        EXPECT_NEAR (parameters[i]->getValue(), cases[i].normalisedDefault, 1.0e-6f) << cases[i].name;
    }

    EXPECT_EQ (parameters[3], plugin->getBypassParameter());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

TEST (ProcessorHosting, hostValuesReachTheProcessorAsPlainValuesInTheirRanges)
{
    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    struct Case
    {
        int index;
        float normalised;
        double plain;
    };
    // Plain value from normalised n: width is 3n (0.5 gives 1.5), rotation and pan are 2n - 1
    // (0.25 gives -0.5, 0.75 gives 0.5).
    const Case cases[] = {
        { 0, 0.0f, 0.0 },
        { 0, 0.5f, 1.5 },
        { 0, 1.0f, 3.0 },
        { 1, 0.0f, -1.0 },
        { 1, 0.25f, -0.5 },
        { 1, 1.0f, 1.0 },
        { 2, 0.75f, 0.5 },
        { 2, 0.5f, 0.0 },
    };

    for (const auto& c : cases)
    {
        plugin->getParameters()[c.index]->setValue (c.normalised);
        // The block is what lets the plug-in take the host's change.
        HostedPlugin::processSilence (*plugin);

        // The processor files what the host set in its state within its 50 ms timer.
        const auto storedValue = [&]
        {
            // The plug-in files each parameter under params, then a child named by its index, then
            // value with a "value" property.
            return (double) HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin))
                .getChildWithName ("params")
                .getChildWithName (juce::String (c.index))
                .getChildWithName ("value")["value"];
        };

        // Polled because the filing happens asynchronously; the message shows the last value read.
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return std::abs (storedValue() - c.plain) < 1.0e-6; }))
            << c.index << " <- " << c.normalised << ": " << storedValue();
        // The host still reads the normalised value it set.
        EXPECT_NEAR (plugin->getParameters()[c.index]->getValue(), c.normalised, 1.0e-6f);
    }

    plugin->releaseResources();
}

TEST (ProcessorHosting, aSavedStateRestoredIntoASecondInstanceGivesItTheSameParameters)
{
    auto source = HostedPlugin::instantiate();
    ASSERT_NE (source, nullptr);
    source->prepareToPlay (48000.0, 512);

    // Taken before the change so that pumpUntil can wait for the saved state to differ from it.
    const auto initial = HostedPlugin::saveState (*source);

    // The host moves width and pan; the processor takes them in a block and files them in its
    // state within its 50 ms timer, on its own message thread.
    source->getParameters()[0]->setValue (0.75f);
    // Width 0.75 is a plain 2.25, and pan 0.25 a plain -0.5.
    source->getParameters()[2]->setValue (0.25f);
    HostedPlugin::processSilence (*source);

    juce::MemoryBlock saved;
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        saved = HostedPlugin::saveState (*source);
        return saved != initial; }));

    const auto width = HostedPlugin::readPluginState (saved).getChildWithName ("params").getChildWithName ("0").getChildWithName ("value");
    // An exact comparison, as 2.25 is exactly representable.
    EXPECT_EQ ((double) width["value"], 2.25);

    auto destination = HostedPlugin::instantiate();
    ASSERT_NE (destination, nullptr);
    destination->prepareToPlay (48000.0, 512);
    destination->setStateInformation (saved.getData(), (int) saved.getSize());

    // The restore is applied later, on the plug-in's message thread. Its parameter values are the
    // saved ones (the product brings what else the state lacks up to date as it applies it).
    const auto savedParameters = HostedPlugin::readPluginState (saved).getChildWithName ("params");
    ASSERT_TRUE (savedParameters.isValid());

    // The whole params subtree must match the saved one, not only the two moved parameters.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return HostedPlugin::readPluginState (HostedPlugin::saveState (*destination)).getChildWithName ("params").isEquivalentTo (savedParameters); }));

    // Waited for separately, as the host-side values and the stored tree may change at different
    // times.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return std::abs (destination->getParameters()[0]->getValue() - 0.75f) < 1.0e-6f
                                                && std::abs (destination->getParameters()[2]->getValue() - 0.25f) < 1.0e-6f; }));

    source->releaseResources();
    destination->releaseResources();
}

TEST (ProcessorHosting, offersOneProgramWithAnEmptyName)
{
    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);

    // JUCE's host lists programs only for plug-ins that switch between several; ask the component.
    auto* component = HostedPlugin::component (*plugin);
    ASSERT_NE (component, nullptr);

    // Queries the component for IUnitInfo; get() is null when the component does not offer it.
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (component);
    ASSERT_NE (units.get(), nullptr);
    ASSERT_EQ (units->getProgramListCount(), 1);

    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    // An empty name is one whose first character is the terminator.
    EXPECT_EQ (name[0], 0);
}

namespace
{
/** Hears what the plug-in reports to the host for one parameter, and tells what came after a mark. */
class HostSideParameterLog : public juce::AudioProcessorParameter::Listener
{
public:
    // Sorts each report by whether the mark was set when it came.
    void parameterValueChanged (int index, float value) override
    {
        (afterMark ? late : early).push_back ({ index, value });
    }

    void parameterGestureChanged (int, bool) override {}

    std::vector<std::pair<int, float>> early, late;
    // Set by the test right after setStateInformation returns.
    std::atomic<bool> afterMark { false };
};
} // namespace

TEST (ProcessorHosting, aRestoredStateIsWhatTheHostReadsRightAfterTheCallAndNoEditFollows)
{
    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    const float saved[] = { 0.75f, 0.125f, 0.25f };
    const float other[] = { 0.25f, 0.875f, 0.5f };
    auto& parameters = plugin->getParameters();

    // Sets the three parameters as the host does and waits until the plug-in has filed them.
    const auto setAll = [&] (const float* values)
    {
        for (int i = 0; i < 3; ++i)
            parameters[i]->setValue (values[i]);

        HostedPlugin::processSilence (*plugin);

        return qvf::test::pumpUntil ([&]
                                     {
            const auto params = HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin)).getChildWithName ("params");

            for (int i = 0; i < 3; ++i)
            {
                const auto plain = (double) params.getChildWithName (juce::String (i)).getChildWithName ("value")["value"];
                // Inverse of the plain ranges: width is plain / 3, the others (plain + 1) / 2; a
                // stored rotation of -0.75 gives 0.125.
                const auto normalised = i == 0 ? plain / 3.0 : (plain + 1.0) / 2.0;

                if (std::abs (normalised - values[i]) > 1.0e-6)
                    return false;
            }

            return true; });
    };

    ASSERT_TRUE (setAll (saved));
    // Captured with the saved values; setting other values next means the restore must change all
    // three.
    const auto state = HostedPlugin::saveState (*plugin);
    ASSERT_TRUE (setAll (other));

    // Listens only from here, so the values set above are not logged.
    HostSideParameterLog log;

    for (int i = 0; i < 3; ++i)
        parameters[i]->addListener (&log);

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    // Reports made during the call count as early; only those after it returns are late.
    log.afterMark = true;

    // The host must read the restored values at once, without messages being pumped.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (parameters[i]->getValue(), saved[i], 1.0e-6f) << i;

    // Anything the plug-in still had to say would arrive on its message thread within its timers.
    qvf::test::pumpMessages (4 * 50);

    for (int i = 0; i < 3; ++i)
        parameters[i]->removeListener (&log);

    // The streamed message, and so front(), is evaluated only when the expectation fails, that is
    // when late holds at least one entry.
    EXPECT_TRUE (log.late.empty()) << log.late.size() << " parameter change(s) reported after the restore, the first to "
                                   << log.late.front().first << " = " << log.late.front().second;

    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (parameters[i]->getValue(), saved[i], 1.0e-6f) << i;

    plugin->releaseResources();
}

TEST (ProcessorHosting, theHostMayFeedAMonoOrStereoInputIntoAStereoOutputAndNothingElse)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* what;
        Set input, output;
        bool accepted;
    };
    // Only mono or stereo in with stereo out are accepted; checkBusesLayoutSupported asks without
    // changing the instance's layout.
    const Case cases[] = {
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), true },
        { "centre and LFE in", Set::channelSetWithChannels ({ Set::centre, Set::LFE }), Set::stereo(), false },
        { "centre and LFE out", Set::stereo(), Set::channelSetWithChannels ({ Set::centre, Set::LFE }), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "LCR to stereo", Set::createLCR(), Set::stereo(), false },
        { "quadraphonic to quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false },
    };

    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);

        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST (ProcessorHosting, aMonoInputComesOutOnBothChannels)
{
    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);

    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    // An ASSERT, since the channel comparison below only means something with this layout.
    ASSERT_TRUE (plugin->setBusesLayout (monoIn));

    constexpr int blockSize = 256;
    plugin->prepareToPlay (48000.0, blockSize);

    // Two channels for the stereo output; the mono input arrives in channel 0.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // A few blocks, so that whatever the chain smooths has settled.
    for (int block = 0; block < 8; ++block)
    {
        // Clearing channel 1 each block means anything on it comes from the plug-in.
        buffer.clear();

        // The phase counts samples across blocks, so the sine runs on from block to block at an
        // amplitude of 0.5.
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, 0.5f * std::sin (0.05f * (float) (block * blockSize + i)));

        plugin->processBlock (buffer, midi);
    }

    // The output must not be silent, or the equality below would pass trivially.
    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.1f);

    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR (buffer.getSample (1, i), buffer.getSample (0, i), 1.0e-6f) << i;

    plugin->releaseResources();
}

// A project whose stored width is not a finite number: the host keeps the width it had, the
// other parameters restore, and the next save holds finite numbers only.
TEST (ProcessorHosting, aRestoredStateWithANonFiniteValueKeepsThatParameterAndSavesFiniteValues)
{
    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    auto& parameters = plugin->getParameters();

    parameters[0]->setValue (0.5f); // width 1.5
    HostedPlugin::processSilence (*plugin);
    const auto widthNode = [] (const juce::MemoryBlock& hostState)
    { return HostedPlugin::readPluginState (hostState).getChildWithName ("params").getChildWithName ("0").getChildWithName ("value"); };
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return (double) widthNode (HostedPlugin::saveState (*plugin))["value"] == 1.5; }));
    // Holds a width of 1.5 and is the base of each damaged copy.
    const auto saved = HostedPlugin::saveState (*plugin);

    // Each text is stored as the width's value in place of a number.
    for (const auto* text : { "nan", "NaN dB", "inf", "-1e999" })
    {
        SCOPED_TRACE (text);
        auto state = HostedPlugin::readPluginState (saved).createCopy();
        state.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", text, nullptr);
        // Pan is set to a plain 0.5 in the same state, normalised 0.75, to show that the other
        // parameters still restore.
        state.getChildWithName ("params").getChildWithName ("2").getChildWithName ("value").setProperty ("value", 0.5, nullptr);
        // withPluginState also adjusts the bank header's sizes for the changed chunk length.
        const auto damaged = HostedPlugin::withPluginState (saved, state);
        ASSERT_FALSE (damaged.isEmpty());

        plugin->setStateInformation (damaged.getData(), (int) damaged.getSize());

        // Width keeps its normalised 0.5, a plain 1.5.
        EXPECT_NEAR (parameters[0]->getValue(), 0.5f, 1.0e-6f);
        EXPECT_NEAR (parameters[2]->getValue(), 0.75f, 1.0e-6f);

        const auto params = HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin)).getChildWithName ("params");

        // Every stored parameter, not only width, must be a finite number.
        for (const auto& parameter : params)
            EXPECT_TRUE (std::isfinite ((double) parameter.getChildWithName ("value")["value"])) << parameter.getType().toString();

        // The stored width stays the 1.5 it had before the restore.
        EXPECT_EQ ((double) params.getChildWithName ("0").getChildWithName ("value")["value"], 1.5);
    }
}
