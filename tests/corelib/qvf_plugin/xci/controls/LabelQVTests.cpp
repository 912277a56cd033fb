// The caption label: where it sits under the component it is attached to, and its owned child.
#include "qvf_plugin/xci/controls/LabelQV.h"

#include <gtest/gtest.h>

namespace
{
// A newly made label keeps the name and text it was given, and it has neither the hover flag nor
// the colour lock set.
TEST (LabelQVTest, startsWithBothFlagsClearAndItsNameAndText)
{
    qvf::LabelQV label ("caption", "WIDTH");

    EXPECT_EQ (label.getName(), "caption");
    EXPECT_EQ (label.getText(), "WIDTH");
    EXPECT_FALSE (label.hovered);
    EXPECT_FALSE (label.colourLocked);
}

TEST (LabelQVTest, attachedLabelSitsUnderItsOwnerOverlappingItsLastThreeRows)
{
    juce::Component parent, owner;
    parent.setSize (300, 300);
    parent.addAndMakeVisible (owner);
    owner.setBounds (10, 10, 100, 40);

    qvf::LabelQV label;
    label.setFont (juce::Font (12.0f));
    parent.addAndMakeVisible (label);
    label.attachToComponent (&owner, true); // the side asked for is ignored

    // Once attached, the label takes the owner's x and width and starts 3 pixels above the owner's
    // bottom edge. Its height is the font height plus 8: the owner's bottom is 10 + 40 = 50, so y
    // is 47, and the height is 12 + 8 = 20.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 47, 100, 20));

    owner.setBounds (30, 60, 80, 50);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (30, 107, 80, 20)) << "follows a move and a resize";

    label.setFont (juce::Font (15.6f));
    owner.setTopLeftPosition (0, 0);
    // With the owner moved to (0, 0) and still 50 high, its bottom is at 50, so y is 47 again. A
    // font height of 15.6 rounds to 16, so the height is 24.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 47, 80, 24)) << "font height rounded, plus 8";
}

TEST (LabelQVTest, ownedChildTakesTheLabelsSizeAndKeepsItsPosition)
{
    qvf::LabelQV label;
    auto child = std::make_unique<juce::Component>();
    auto* childPointer = child.get();
    child->setBounds (5, 6, 1, 1);

    label.setOwnedComponent (std::move (child));
    label.setSize (120, 30);

    EXPECT_EQ (label.getOwnedComponent(), childPointer);
    EXPECT_EQ (childPointer->getParentComponent(), &label);
    // The child keeps its own top-left (5, 6), but its width and height follow the label's size of
    // 120 by 30. The label becomes its parent.
    EXPECT_EQ (childPointer->getBounds(), juce::Rectangle<int> (5, 6, 120, 30));
}

TEST (LabelQVTest, anOpenEditorIsNotResizedWithTheLabel)
{
    qvf::LabelQV label ("l", "text");
    label.setSize (100, 20);
    label.showEditor();

    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    const auto before = editor->getBounds();

    // While the text editor is shown, resizing the label leaves the editor's bounds as they were.
    label.setSize (200, 40);
    EXPECT_EQ (editor->getBounds(), before);
}
} // namespace
