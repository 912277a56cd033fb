// The product editor as a host opens it: its size, its limits and the size it remembers.
#include "HostedPlugin.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::HostedPlugin;

class EditorHosting : public ::testing::Test
{
protected:
    EditorHosting()
    {
        // The crash-report question and the tour are already answered, so nothing covers the editor.
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<config send_crash_reports=\"0\" RunTourOnOpen=\"2\"/>\n");
    }

    juce::File settingsFile() const
    {
        return home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/settings.dat");
    }

    /** Opens the instance's editor in a window of its own on the (virtual) screen. */
    juce::AudioProcessorEditor* open (juce::AudioPluginInstance& instance)
    {
        auto* editor = instance.createEditorIfNeeded();

        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            qvf::test::pumpMessages (100);
        }

        return editor;
    }

    void close (juce::AudioPluginInstance& instance)
    {
        delete instance.getActiveEditor();
        qvf::test::pumpMessages (50);
    }

    qvf::test::ScopedTemporaryHome home;
};

TEST_F (EditorHosting, theEditorOpensAtItsDesignSizeAndKeepsItsLimitsAndAspect)
{
    auto instance = HostedPlugin::instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());

    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 285);
    EXPECT_EQ (editor->getHeight(), 522);

    const struct { int requestWidth, requestHeight, expectedWidth; } rows[] = {
        { 200, 366, 213 }, // below the limits: raised, aspect kept
        { 600, 1099, 427 }, // wider than 427: cut, aspect kept
        { 342, 626, 342 },
    };

    for (const auto& row : rows)
    {
        editor->setSize (row.requestWidth, row.requestHeight);
        qvf::test::pumpMessages (50);
        EXPECT_NEAR (editor->getWidth(), row.expectedWidth, 1) << row.requestWidth;
        EXPECT_NEAR ((double) editor->getWidth() / (double) editor->getHeight(), 285.0 / 522.0, 0.01) << row.requestWidth;
    }

    close (*instance);
}

TEST_F (EditorHosting, aSecondEditorOpensAtTheLastSizeWhichTheSettingsFileHolds)
{
    auto instance = HostedPlugin::instantiate();
    ASSERT_NE (instance, nullptr);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    editor->setSize (342, 626);
    qvf::test::pumpMessages (50);
    const auto width = editor->getWidth();
    const auto height = editor->getHeight();
    close (*instance);

    auto* again = open (*instance);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getWidth(), width);
    EXPECT_EQ (again->getHeight(), height);
    close (*instance);

    instance.reset();
    EXPECT_TRUE (qvf::test::pumpUntil ([&] { return settingsFile().loadFileAsString().contains ("width_v2"); }));
    const auto settings = juce::parseXML (settingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getIntAttribute ("width_v2"), width);
    EXPECT_EQ (settings->getIntAttribute ("height_v2"), height);
}

TEST_F (EditorHosting, closingTheEditorWhileBlocksFlowIsSafe)
{
    auto instance = HostedPlugin::instantiate();
    ASSERT_NE (instance, nullptr);
    open (*instance);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, std::sin ((float) (block * 512 + i) * 0.05f)), buffer.setSample (1, i, buffer.getSample (0, i));

        instance->processBlock (buffer, midi);

        if (block == 10)
            close (*instance);
        else
            qvf::test::pumpMessages (5);
    }

    SUCCEED();
}
} // namespace
