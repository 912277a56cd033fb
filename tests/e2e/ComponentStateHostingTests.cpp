// The component's state as a host gives it back through IComponent::setState: cut short at any
// length or with damaged sizes it changes nothing and never takes the host down; given from a host
// thread that holds a lock of its own while the editor is open, the call returns.
#include "HostedPlugin.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using qvf::test::HostedPlugin;

namespace
{
/** The width parameter's plain value inside a state the host saved. */
double storedWidth (const juce::MemoryBlock& hostState)
{
    return HostedPlugin::readPluginState (hostState).getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"];
}

/** The host state with the width parameter's plain value changed, as a host stores an edited project. */
juce::MemoryBlock withWidth (const juce::MemoryBlock& hostState, double width)
{
    auto tree = HostedPlugin::readPluginState (hostState).createCopy();
    tree.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", width, nullptr);
    return HostedPlugin::withPluginState (hostState, tree);
}

void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& hostState)
{
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

class StateHosting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = HostedPlugin::instantiate();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);

        initial = HostedPlugin::saveState (*plugin);
        ASSERT_GT (HostedPlugin::componentState (initial).getSize(), 160u);
        ASSERT_NE (storedWidth (initial), 2.25);

        // The instance holds a state other than the one whose damaged copies are given to it.
        restore (*plugin, withWidth (initial, 2.25));
        edited = HostedPlugin::saveState (*plugin);
        ASSERT_EQ (storedWidth (edited), 2.25);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    /** Whether the instance still holds the edited state, tree for tree. */
    ::testing::AssertionResult holdsTheEditedState()
    {
        const auto now = HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin));

        if (now.isEquivalentTo (HostedPlugin::readPluginState (edited)))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "width " << (double) now.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"];
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MemoryBlock initial, edited;
};
} // namespace

TEST_F (StateHosting, everyCutShortCopyOfASavedStateChangesNothingAndTheWholeOneRestores)
{
    const auto component = HostedPlugin::componentState (initial);

    for (size_t length = 0; length < component.getSize(); ++length)
    {
        restore (*plugin, HostedPlugin::withComponentState (initial, { component.getData(), length }));
        ASSERT_TRUE (holdsTheEditedState()) << "after the first " << length << " of " << component.getSize() << " bytes";
    }

    restore (*plugin, initial);
    EXPECT_EQ (storedWidth (HostedPlugin::saveState (*plugin)), storedWidth (initial));
}

TEST_F (StateHosting, damagedHeaderSizesChangeNothing)
{
    const auto component = HostedPlugin::componentState (initial);
    const auto size = (juce::uint32) component.getSize();
    constexpr size_t headerSizeOffset = 4, chunkSizeOffset = 16 + 156;

    const struct
    {
        const char* what;
        size_t offset;
        juce::uint32 value;
    } cases[] = {
        { "header size past the end", headerSizeOffset, size },
        { "header size negative", headerSizeOffset, 0xfffffff8u },
        { "header size huge", headerSizeOffset, 0x7fffffffu },
        { "chunk size past the end", chunkSizeOffset, size },
        { "chunk size negative", chunkSizeOffset, 0xffffffffu },
        { "chunk size huge", chunkSizeOffset, 0x7fffffffu },
    };

    for (const auto& c : cases)
    {
        auto damaged = component;
        const auto bigEndian = juce::ByteOrder::swapIfLittleEndian (c.value);
        damaged.copyFrom (&bigEndian, (int) c.offset, sizeof (bigEndian));

        restore (*plugin, HostedPlugin::withComponentState (initial, damaged));
        EXPECT_TRUE (holdsTheEditedState()) << c.what;
    }

    // The client's private data at the chunk's end, its size larger than the chunk.
    auto damaged = component;
    const auto privateSize = juce::ByteOrder::swapIfBigEndian ((juce::uint64) size * 2);
    damaged.copyFrom (&privateSize, (int) size - 15 - 8, sizeof (privateSize));
    restore (*plugin, HostedPlugin::withComponentState (initial, damaged));
    EXPECT_TRUE (holdsTheEditedState()) << "private data size";
}

// JUCE's hosting holds its message-manager lock while it calls the plug-in from a host thread;
// with the editor open the plug-in's messages run on the host's message thread, held up there.
TEST_F (StateHosting, restoresFromAHostThreadWithTheEditorOpenReturnAndTheHostReadsThemAtOnce)
{
    auto* editor = plugin->createEditorIfNeeded();
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    ASSERT_TRUE (qvf::test::pumpUntil ([editor]
                                       { return editor->getPeer() != nullptr && editor->isShowing(); }));

    std::atomic<bool> hostDone { false };
    juce::MemoryBlock answered;

    std::thread host ([&]
                      {
        for (const auto width : { 1.5, 0.5, 2.75 })
            restore (*plugin, withWidth (initial, width));

        answered = HostedPlugin::saveState (*plugin);
        hostDone = true; });

    const auto returned = qvf::test::pumpUntil ([&]
                                                { return hostDone.load(); },
                                                20000);

    if (! returned)
    {
        host.detach();
        FAIL() << "the host thread's state calls never returned";
    }

    host.join();
    EXPECT_EQ (storedWidth (answered), 2.75);

    // The last restore is applied once the message thread is free.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedWidth (HostedPlugin::saveState (*plugin)) == 2.75
                                                && std::abs (plugin->getParameters()[0]->getValue() - 2.75f / 3.0f) < 1.0e-6f; }));

    plugin->editorBeingDeleted (editor);
    delete editor;
}
