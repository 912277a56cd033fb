#pragma once

#include "qvf_plugin/interthread/LockFreeCallQueue.h"
#include "qvf_plugin/interthread/MessageRouter.h"
#include "qvf_plugin/presets/ConfigurationTargetList.h"
#include "qvf_plugin/presets/PluginPresetConfigurationTarget.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/store/Store.h"

#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace qvf::test
{
/** Defines the product's three host parameters the way the product definition files them,
    without an editor definition around them. */
class ParameterOnlyDefinition : public StoreDefinitionInitalizer
{
public:
    void initialise (Store& store) override
    {
        struct Definition
        {
            int index;
            const char* name;
            float minimum, maximum, defaultValue;
        };
        auto root = store.getRoot();
        auto info = root.getOrCreateChildWithName ("parameter_info", nullptr);

        for (auto d : { Definition { 0, "Stereo Width", 0.0f, 3.0f, 1.0f },
                        Definition { 1, "Stereo Rotation", -1.0f, 1.0f, 0.0f },
                        Definition { 2, "Stereo Pan", -1.0f, 1.0f, 0.0f } })
        {
            ParameterRepresentation::Ptr representation =
                new ParameterRepresentation (d.index, d.name, {}, d.minimum, d.maximum, d.defaultValue, 1.0f);
            info.getOrCreateChildWithName (juce::String (d.index), nullptr)
                .setProperty ("info", juce::var (representation.get()), nullptr);
            PluginParameterDatabase::ensureParameterNode (root, *representation);
        }
    }
};

/** One plug-in instance's worth of preset machinery in a temporary home: a store with the three
    host parameters, a router, a target list and a preset target of the given type, built as the
    product processor builds its own. */
template <typename TargetType>
class PresetTargetFixture : public ::testing::Test
{
protected:
    static constexpr const char* typeTag = "Framework Test Product_plugin_presets";

    PresetTargetFixture()
    {
        takePendingErrors();
        makeTarget();
    }

    ~PresetTargetFixture() override
    {
        target.reset();
        takePendingErrors();
    }

    void makeTarget()
    {
        target.reset();
        target = std::make_unique<TargetType> (router, store, targets, makeTestPresetTargetOptions());
    }

    juce::File getUserRootFolder() const
    {
        return home.getDataFolder().getChildFile ("Library/Presets/main");
    }

    LibraryFile::Ptr getUserRoot() const { return target->getLibrary()->getChild ("main"); }

    /** A node of the user library by relative path ("" for the root), found step by step as a
        listing finds it, so that its parents are its folders. */
    LibraryFile::Ptr userNode (const juce::String& path) const
    {
        auto node = getUserRoot();

        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
            if (part.isNotEmpty())
                node = node->getChild (part);

        return node;
    }

    juce::ValueTree live() { return store.getCurrent().getNode(); }

    juce::String shownName() { return live().getChildWithName ("__metadata")["name"].toString(); }

    juce::File writePreset (const juce::String& name, const juce::String& text)
    {
        auto file = getUserRootFolder().getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    ScopedTemporaryHome home;
    LockFreeCallQueue ring { 1 << 16 };
    Store store { std::make_unique<ParameterOnlyDefinition>(), ring };
    MessageRouter router;
    ConfigurationTargetList targets;
    std::unique_ptr<TargetType> target;
};
} // namespace qvf::test
