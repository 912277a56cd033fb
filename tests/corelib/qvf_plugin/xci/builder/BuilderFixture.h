#pragma once

#include "RecordingWidget.h"

#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/builder/UiBuilder.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include "corelib/qvf_plugin/store/StoreTestSupport.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

namespace qvf::test
{
inline constexpr const char* recordingType = "test_recording";

/** A builder over a store whose definition the test writes, with widgets that record into log,
    built under a 200 × 200 parent with a router for the designers. */
struct BuilderFixture : public ::testing::Test
{
    BuilderFixture()
    {
        ::qvf::test::takePendingErrors();
        ::qvf::registerXmlComponentType (recordingType, RecordingWidget::factoryFor (log));
        parent.setSize (200, 200);
    }

    ~BuilderFixture() override
    {
        builder.reset();
        delete ::qvf::ComponentPropertiesWindow::getInstanceWithoutCreating();
    }

    void build (::qvf::test::FunctionInitialiser::Function definition)
    {
        harness = std::make_unique<::qvf::test::StoreHarness> (std::move (definition));
        ::qvf::ObjConfig config;
        config.label = "ObjConfig";
        config.routerProxy = &proxy;
        config.store = harness->store.get();
        builder->buildOnParent (*harness->store, config, &parent);
    }

    /** The widget built for the path, or null. */
    RecordingWidget* widget (const juce::String& path) const
    {
        for (auto* made : builder->getComponents())
            if (made->getConfig().path == path)
                return dynamic_cast<RecordingWidget*> (made);

        return nullptr;
    }

    juce::Component* componentOf (const juce::String& path) const
    {
        auto* made = widget (path);
        return made != nullptr ? made->getComponent() : nullptr;
    }

    juce::StringArray builtPaths() const
    {
        juce::StringArray paths;

        for (auto* made : builder->getComponents())
            paths.add (made->getConfig().path);

        return paths;
    }

    RecordingWidget::Log log;
    juce::Component parent;
    ::qvf::MessageRouter router;
    ::qvf::MessageRouterProxy proxy { router };
    std::unique_ptr<::qvf::test::StoreHarness> harness;
    std::unique_ptr<::qvf::UiBuilder> builder = std::make_unique<::qvf::UiBuilder>();
};

/** Appends a recording widget's element with explicit bounds and a fill colour; returns the
    element (wrap it in a ::qvf::UiDefinition to reach its children or hide it). */
inline juce::ValueTree element (const juce::ValueTree& parentTree, const juce::String& name, float x, float y, float w,
                                float h, const juce::String& colour)
{
    ::qvf::UiDefinition made (parentTree, name, recordingType, x, y, w, h);
    made.getGui().setProperty ("colour", colour, nullptr);
    return made.getElement();
}

} // namespace qvf::test
