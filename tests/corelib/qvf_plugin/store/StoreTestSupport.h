#pragma once

#include "qvf_core/GarbageCollector.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/store/ValueTreeCopy.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <functional>
#include <memory>

namespace qvf::test
{
/** A definition initialiser that runs a function, for tests that need a store with a given
    definition. */
class FunctionInitialiser : public StoreDefinitionInitalizer
{
public:
    using Function = std::function<void (Store&)>;

    explicit FunctionInitialiser (Function functionToRun) : function (std::move (functionToRun)) {}

    void initialise (Store& store) override { function (store); }

    static std::unique_ptr<StoreDefinitionInitalizer> make (Function function)
    {
        return std::make_unique<FunctionInitialiser> (std::move (function));
    }

private:
    Function function;
};

/** The product's three host parameters, defined on knob elements the way the product
    definition does it (width, then pan, then rotation). */
struct StereoParameter
{
    int index;
    const char* name;
    float minimum, maximum, defaultValue;
};

inline constexpr StereoParameter stereoParameters[] = {
    { 0, "Stereo Width", 0.0f, 3.0f, 1.0f },
    { 2, "Stereo Pan", -1.0f, 1.0f, 0.0f },
    { 1, "Stereo Rotation", -1.0f, 1.0f, 0.0f },
};

inline void defineStereoParameters (Store& store, bool skipRotation = false)
{
    UiDefinition panel (store.getDefinitionTree(), "stereo_adjust", "panel");

    for (const auto& p : stereoParameters)
    {
        if (skipRotation && p.index == 1)
            continue;

        UiDefinition knob (panel.getChildren(), juce::String ("knob_") + juce::String (p.index), "slider");
        PluginParameterDatabase::defineParameter (knob, p.index, "value", p.name, p.minimum, p.maximum, p.defaultValue);
    }
}

/** Frees the audio thread's copies of states that earlier tests let go, which wait for the
    collector's timer, and tells whether none is left. A test that counts copies, or the names they
    hold, starts so: a copy freed halfway through it would lower its count, or let names go and
    give it room it did not count on. Message thread. */
inline bool freeCopiesLetGo()
{
    return pumpUntil ([]
                      {
        GarbageCollector::getInstance()->runCollectionPass();
        return ValueTreeCopy::getNumLive() == 0; });
}

/** A store built inside a temporary home (so its settings file is a scratch one), with the ring
    its audio-thread copy posts into. */
struct StoreHarness
{
    explicit StoreHarness (FunctionInitialiser::Function definition = [] (Store& s)
                           { defineStereoParameters (s); })
        : store (std::make_unique<Store> (FunctionInitialiser::make (std::move (definition)), toAudioThread))
    {
    }

    ~StoreHarness()
    {
        toAudioThread.runPending(); // as the processor does before its store goes
        store.reset();
    }

    juce::ValueTree root() const { return store->getRoot(); }
    juce::ValueTree current() const { return store->getCurrent().getNode(); }

    ScopedTemporaryHome home;
    LockFreeCallQueue toAudioThread { 16384 };
    std::unique_ptr<Store> store;
};
} // namespace qvf::test
