/*
 * Tests the watcher that ties a caption label to a target component. The label is put into the
 * target's parent, kept just below the target and shown and hidden with it. It is brightened while
 * the mouse is over the target unless its colour is locked. A helper builds mouse events aimed at
 * the target, and a shared stage holds a parent and a target that start unconnected, so each test
 * adds the target itself after the watcher exists.
 */
#include "qvf_plugin/xci/controls/LabelledComponent.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <gtest/gtest.h>

namespace
{
using qvf::LabelledComponent;

// Builds a single-click, undragged event at the origin, timed now, whose event component and
// originating component are both the given one.
juce::MouseEvent eventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, {}, now, 1, false);
}

// The target is given bounds but is not yet in the parent. Each test adds it, so the watcher sees
// the target move into the parent.
struct Stage
{
    Stage()
    {
        target.setBounds (10, 20, 60, 40);
    }

    juce::Component parent;
    juce::Component target;
};

TEST (LabelledComponentTest, withAnEmptySlotNothingOfTheTargetsChangesShows)
{
    Stage stage;
    LabelledComponent watcher (&stage.target);
    stage.parent.addAndMakeVisible (stage.target);
    // With no label set, adding, moving, resizing and hiding the target put nothing into the
    // parent, which holds only the target.
    stage.target.setBounds (0, 0, 30, 30);
    stage.target.setVisible (false);

    EXPECT_EQ (watcher.getLabel(), nullptr);
    EXPECT_EQ (stage.parent.getNumChildComponents(), 1);
}

TEST (LabelledComponentTest, theLabelJoinsTheParentBelowTheTargetAndFollowsIt)
{
    Stage stage;
    LabelledComponent watcher (&stage.target);
    watcher.setLabel (std::make_unique<qvf::LabelQV> ("caption", "Caption"));
    auto* label = watcher.getLabel();

    stage.parent.addAndMakeVisible (stage.target);
    EXPECT_EQ (label->getParentComponent(), &stage.parent);
    EXPECT_TRUE (label->isVisible());

    stage.target.setBounds (15, 25, 50, 30);
    // The label takes the target's x and width, sits 2 pixels below its bottom and is 12 high: the
    // bottom is 25 + 30 = 55, so y is 57.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (15, 57, 50, 12));

    stage.target.setVisible (false);
    EXPECT_FALSE (label->isVisible());
    stage.target.setVisible (true);
    EXPECT_TRUE (label->isVisible());

    // A target of width 0 leaves the label where it was.
    stage.target.setBounds (40, 40, 0, 10);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (15, 57, 50, 12));
}

TEST (LabelledComponentTest, hoveringBrightensTheLabelUnlessItsColourIsLocked)
{
    Stage stage;
    LabelledComponent watcher (&stage.target);
    watcher.setLabel (std::make_unique<qvf::LabelQV>());
    auto* label = watcher.getLabel();

    watcher.mouseEnter (eventOn (stage.target));
    EXPECT_TRUE (label->hovered);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), qvf::schemeTextBright);
    watcher.mouseExit (eventOn (stage.target));
    EXPECT_FALSE (label->hovered);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), qvf::schemeText);

    // With the lock set, entering and leaving still flip the hover flag but leave the red text
    // colour alone.
    label->colourLocked = true;
    label->setColour (juce::Label::textColourId, juce::Colours::red);
    watcher.mouseEnter (eventOn (stage.target));
    EXPECT_TRUE (label->hovered);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::red);
    watcher.mouseExit (eventOn (stage.target));
    EXPECT_FALSE (label->hovered);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::red);
}

TEST (LabelledComponentTest, aTargetDeletedFirstLeavesNothingToUnregister)
{
    juce::Component parent;
    auto target = std::make_unique<juce::Component>();
    parent.addAndMakeVisible (*target);
    auto watcher = std::make_unique<LabelledComponent> (target.get());
    watcher->setLabel (std::make_unique<qvf::LabelQV>());

    target.reset();
    // After the target is deleted, the watcher reports no target. Deleting the watcher afterwards
    // takes the label out of the parent, leaving the parent with no children at all.
    EXPECT_EQ (watcher->getTarget(), nullptr);
    watcher.reset();
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}
} // namespace
