// The bytes a host hands to the VST3 component's setState, through the built bundle loaded as a
// host loads it: whatever they are, the host must neither crash nor hang, and the component must
// still save its state afterwards.
#include "FuzzSupport.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <cstdlib>
#include <cstring>

namespace
{
/** The bundle's audio component, created once through its factory. The bundle stays loaded and
    the component is never released: the fuzzer ends the process with exit(), while the bundle's
    own message thread may still run its code. */
Steinberg::Vst::IComponent* openComponent()
{
    static auto& library = *new juce::DynamicLibrary();

    if (! library.open (QVF_FUZZ_VST3_MODULE))
        return nullptr;

    using Entry = bool (*) (void*);
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    auto* entry = reinterpret_cast<Entry> (library.getFunction ("ModuleEntry"));
    auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));

    if (entry == nullptr || getFactory == nullptr || ! entry (library.getNativeHandle()))
        return nullptr;

    auto* factory = getFactory();

    for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo info;

        if (factory->getClassInfo (i, &info) != Steinberg::kResultOk
            || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;

        void* created = nullptr;

        if (factory->createInstance (info.cid, Steinberg::Vst::IComponent::iid, &created) == Steinberg::kResultOk)
        {
            auto* component = static_cast<Steinberg::Vst::IComponent*> (created);
            component->initialize (nullptr);
            return component;
        }
    }

    return nullptr;
}

Steinberg::Vst::IComponent& component()
{
    static auto* const instance = openComponent();

    if (instance == nullptr)
        std::abort();

    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qvf::fuzz::initialise();
    component();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // A stream over the input itself: one byte more would be read past its end.
    Steinberg::MemoryStream state (const_cast<uint8_t*> (data), (Steinberg::TSize) size);
    component().setState (&state);

    Steinberg::MemoryStream saved;

    if (component().getState (&saved) != Steinberg::kResultOk || saved.getSize() == 0)
        std::abort();

    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return qvf::fuzz::mutateDocument (data, size, maxSize, seed, qvf::fuzz::DocumentFraming::componentState);
}
