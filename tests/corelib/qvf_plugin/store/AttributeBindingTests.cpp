// The handle that ends a store callback when it goes: moved, replaced, dropped, and outlived by it
// or outliving its definition.
#include "qvf_plugin/store/AttributeBinding.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/UiDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
// A store root whose element "knob" has "value" bound to "/current/other[gain]".
struct BindingHandleFixture : public ::testing::Test
{
    BindingHandleFixture()
    {
        // The "current" node must exist before write() runs, because write() finds it with
        // getChildWithName and only creates "other" below it.
        store.appendChild (juce::ValueTree ("current"), nullptr);
        store.appendChild (definitionNode, nullptr);
        element = qvf::UiDefinition (definitionNode, "knob", "slider").getElement();
        qvf::UiDefinition (element).getAttributes().getOrCreateChildWithName ("value", nullptr).setProperty (qvf::DefinitionIds::binding, "/current/other[gain]", nullptr);
    }

    void write (double gain)
    {
        store.getChildWithName ("current").getOrCreateChildWithName ("other", nullptr).setProperty ("gain", gain, nullptr);
    }

    qvf::AttributeBinding bindRecorder (qvf::UiDefinition& definition, std::vector<double>& seen)
    {
        // The lambda captures seen by reference, so each vector passed here must outlive every
        // handle bound through it.
        return definition.bindAttribute ("value", [&seen] (const juce::var& value)
                                         { seen.push_back ((double) value); });
    }

    // Members are built in declaration order before the constructor body runs, so element stays an
    // invalid tree until it is assigned from the definition.
    juce::ValueTree store { "store" }, definitionNode { "definition" }, element;
};

using AttributeBindingTest = BindingHandleFixture;
} // namespace

TEST_F (AttributeBindingTest, aMovedHandleKeepsTheCallbackAndTheEmptiedOneEndsNothing)
{
    qvf::UiDefinition definition (element);
    std::vector<double> seen;
    auto first = bindRecorder (definition, seen);
    auto moved = std::move (first);
    qvf::AttributeBinding assigned;
    assigned = std::move (moved);

    EXPECT_FALSE (first.isBound());
    EXPECT_FALSE (moved.isBound());
    EXPECT_TRUE (assigned.isBound());

    // Resetting or assigning over a moved-from handle must not end the callback that assigned now
    // owns; the single 0.5 in seen proves it stayed live.
    first.reset();
    moved = qvf::AttributeBinding();
    write (0.5);

    EXPECT_EQ (seen, (std::vector<double> { 0.5 }));
}

TEST_F (AttributeBindingTest, aHandleGivenAnotherBindingEndsItsFirstAndADroppedOneEndsItsOwn)
{
    qvf::UiDefinition definition (element);
    std::vector<double> first, second;
    auto binding = bindRecorder (definition, first);
    // Assigning a fresh binding ends the one the handle held, so the first recorder never sees
    // 0.25.
    binding = bindRecorder (definition, second);
    write (0.25);

    {
        // The handle dies at the closing brace, so this binding to the first recorder ends before
        // 0.75 is written.
        const auto dropped = bindRecorder (definition, first);
    }

    write (0.75);

    EXPECT_TRUE (first.empty());
    EXPECT_EQ (second, (std::vector<double> { 0.25, 0.75 }));
}

TEST_F (AttributeBindingTest, aHandleOutlivingItsDefinitionIsEmptyAndEndsNothing)
{
    std::vector<double> seen;
    auto definition = std::make_unique<qvf::UiDefinition> (element);
    auto binding = bindRecorder (*definition, seen);
    auto other = bindRecorder (*definition, seen);
    ASSERT_TRUE (binding.isBound());

    // Destroying the definition empties every handle it issued; the write that follows reaches no
    // callback.
    definition.reset();
    write (0.5);

    EXPECT_FALSE (binding.isBound());
    EXPECT_TRUE (seen.empty());

    // A later definition of the same element, likely where the old one lay and numbering its
    // callbacks afresh, is no concern of the old handles.
    auto successor = std::make_unique<qvf::UiDefinition> (element);
    auto kept = bindRecorder (*successor, seen);
    // These old handles are already empty, so ending them must leave the successor's callback,
    // kept, untouched; seen then holds only 0.75.
    binding.reset();
    other = qvf::AttributeBinding();
    write (0.75);

    EXPECT_EQ (seen, (std::vector<double> { 0.75 }));
}
