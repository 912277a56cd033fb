/*
 * Tests EasyLabel, a caption that is made with new for a target component and records itself in
 * the target's properties under ownerPropertyName, where the tests read it back. The label lives
 * in the target's parent, is placed by a placement table and sized from its font, and follows the
 * target's visibility, position and parent. A second label replaces the first, and deleting the
 * target takes its label with it. An interactive label on a slider shows the slider's value in an
 * overlay while hovered; a double click on the overlay opens a text editor, and return applies
 * finite typed values while escape closes it unchanged.
 */
#include "panowrangler/ui/theme/EasyLabel.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// A boxed caption above its target: 5 pixels of gap, at least 60 wide and a 14-high font.
EasyLabel::Options knobCaption()
{
    EasyLabel::Options options;
    options.textColour = 0xff000000;
    options.boxColour = 0xff4682b4;
    options.placement = EasyLabel::above;
    options.style = EasyLabel::boxed;
    options.gap = 5;
    options.minimumWidth = 60;
    options.fontHeight = 14.0f;
    return options;
}

// Plain white text with no minimum width, so the text's own width decides unless a test sets one.
EasyLabel::Options plainOptions (int placement, int gap, float fontHeight = 12.0f)
{
    EasyLabel::Options options;
    options.textColour = 0xffffffff;
    options.placement = placement;
    options.style = EasyLabel::plain;
    options.gap = gap;
    options.fontHeight = fontHeight;
    return options;
}

/** A parent 300 square with one target in it. */
struct LabelStage
{
    // A 300-square parent holding one visible target at 97, 40, 90 by 90 unless other bounds are
    // given.
    LabelStage (juce::Rectangle<int> targetBounds = { 97, 40, 90, 90 })
    {
        parent.setBounds (0, 0, 300, 300);
        target.setBounds (targetBounds);
        parent.addAndMakeVisible (target);
    }

    // The new label is not kept here; it is found again through the target's owner property, where
    // it records itself.
    EasyLabel* attach (const juce::String& text, EasyLabel::Options options)
    {
        new EasyLabel (&target, text, options);
        return label();
    }

    EasyLabel* label() const
    {
        // The cast gives null if the property is missing or holds something other than an
        // EasyLabel.
        return dynamic_cast<EasyLabel*> (target.getProperties()[EasyLabel::ownerPropertyName].getObject());
    }

    juce::Component parent;
    juce::Component target;
};

// Only EasyLabel children are counted, so the parent's other children, such as the target, are
// ignored.
int countLabels (const juce::Component& parent)
{
    int n = 0;

    for (auto* child : parent.getChildren())
        n += dynamic_cast<EasyLabel*> (child) != nullptr ? 1 : 0;

    return n;
}

TEST (EasyLabelTest, aKnobCaptionIsBoxedUpperCaseAndCentredAboveItsTarget)
{
    LabelStage stage;
    auto* label = stage.attach ("Width", knobCaption());

    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "WIDTH");
    EXPECT_EQ (label->getParentComponent(), &stage.parent);
    // The label is the parent's last child, so it is drawn over the target's siblings.
    EXPECT_EQ (stage.parent.getIndexOfChildComponent (label), stage.parent.getNumChildComponents() - 1);
    // "WIDTH" measures under 58 units, so the minimum width governs: 60 + 8 by 14 + 4.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (108, 17, 68, 18));
    EXPECT_TRUE (label->isVisible());
}

TEST (EasyLabelTest, aBoxedCaptionShowsItsTextInUpperCase)
{
    LabelStage stage;
    // Boxed labels upper-case their text, while plain ones keep it as given.
    EXPECT_EQ (stage.attach ("Mono", knobCaption())->getText(), "MONO");
    EXPECT_EQ (stage.attach ("Mono", plainOptions (EasyLabel::above, 0))->getText(), "Mono");
}

TEST (EasyLabelTest, placementsFollowTheTable)
{
    struct Row
    {
        int placement, gap;
        juce::Point<int> anchor;
        juce::Rectangle<int> expected; // for a 40 x 12 label over the target (100, 100, 60, 30)
    };

    // "xx" is narrower than the minimum width, so every label is 40 by 12.
    const Row rows[] = {
        { EasyLabel::above, 5, {}, { 110, 83, 40, 12 } },
        { EasyLabel::aboveFullWidth, 5, {}, { 100, 83, 60, 12 } },
        { EasyLabel::below, 5, {}, { 110, 135, 40, 12 } },
        { EasyLabel::belowMiddle, 0, {}, { 110, 115, 40, 12 } },
        { EasyLabel::left, 5, {}, { 55, 109, 40, 12 } },
        { EasyLabel::left, -3, {}, { 63, 109, 40, 12 } },
        { EasyLabel::atPoint, 0, { 50, 60 }, { 30, 54, 40, 12 } },
    };

    // Over the target at 100, 100, 60 by 30: above is centred, 100 + (60 - 40) / 2 = 110, and 100
    // - 5 - 12 = 83 high. Below starts 5 under the bottom at 135. belowMiddle starts at the
    // target's middle, 100 + 15. Left ends 5 before the target, 100 - 5 - 40 = 55, centred at 100
    // + (30 - 12) / 2 = 109; a gap of -3 overlaps, giving 63. atPoint centres on the anchor: 50 -
    // 20 = 30, 60 - 6 = 54.
    for (const auto& row : rows)
    {
        LabelStage stage ({ 100, 100, 60, 30 });
        auto options = plainOptions (row.placement, row.gap);
        // The minimum of 40 is wider than "xx", so each label is 40 wide.
        options.minimumWidth = 40;
        options.position = row.anchor;

        EXPECT_EQ (stage.attach ("xx", options)->getBounds(), row.expected) << "placement " << row.placement << " gap " << row.gap;
    }
}

TEST (EasyLabelTest, aPlacementOutsideTheTableLeavesTheBoundsAlone)
{
    LabelStage stage;
    auto options = plainOptions (6, 5);
    options.minimumWidth = 40;
    // Placement 6 is not in the table, so the label's bounds stay empty.
    EXPECT_TRUE (stage.attach ("xx", options)->getBounds().isEmpty());
}

TEST (EasyLabelTest, heightsRoundHalvesToEvenAndBoxedLabelsAddFour)
{
    const struct
    {
        float fontHeight;
        int style;
        int expectedHeight;
    } rows[] = {
        { 12.5f, EasyLabel::plain, 12 },
        { 13.5f, EasyLabel::plain, 14 },
        { 12.4f, EasyLabel::plain, 12 },
        { 14.0f, EasyLabel::boxed, 18 },
        { 12.5f, EasyLabel::boxed, 16 },
    };

    // The plain height is the font height rounded half to even: 12.5 gives 12, 13.5 gives 14, 12.4
    // gives 12. Boxed adds 4, so 14 gives 18 and 12.5 gives 12 + 4 = 16.
    for (const auto& row : rows)
    {
        LabelStage stage;
        auto options = plainOptions (EasyLabel::below, 0, row.fontHeight);
        options.style = row.style;
        EXPECT_EQ (stage.attach ("Caption", options)->getHeight(), row.expectedHeight) << row.fontHeight;
    }
}

TEST (EasyLabelTest, widthIsTheTextWidthPlusTwoOrTheMinimumAndBoxedAddsEight)
{
    LabelStage stage;
    auto options = plainOptions (EasyLabel::below, 0, 14.0f);
    auto* plain = stage.attach ("A rather long caption", options);
    // The plain width is the measured text width rounded up, plus 2.
    const auto textWidth = (int) std::ceil (plain->makeFont().getStringWidthFloat ("A rather long caption"));
    EXPECT_EQ (plain->getWidth(), textWidth + 2);

    options.style = EasyLabel::boxed;
    auto* boxed = stage.attach ("A rather long caption", options);
    // The boxed label measures its upper-cased text and then adds 8 more to the 2.
    const auto boxedWidth = (int) std::ceil (boxed->makeFont().getStringWidthFloat ("A RATHER LONG CAPTION"));
    EXPECT_EQ (boxed->getWidth(), boxedWidth + 2 + 8);
}

TEST (EasyLabelTest, thePlainFontIsClampedAndTheBoxedFontIsTheProductFace)
{
    LabelStage stage;
    // A font height of 0 becomes 0.1 and one of 20000 becomes 10000.
    EXPECT_FLOAT_EQ (stage.attach ("x", plainOptions (EasyLabel::below, 0, 0.0f))->makeFont().getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (stage.attach ("x", plainOptions (EasyLabel::below, 0, 20000.0f))->makeFont().getHeight(), 10000.0f);

    auto bold = plainOptions (EasyLabel::below, 0, 12.0f);
    bold.bold = true;
    EXPECT_TRUE (stage.attach ("x", bold)->makeFont().isBold());

    auto boxed = knobCaption();
    boxed.fontHeight = 17.0f;
    const auto font = stage.attach ("x", boxed)->makeFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    // A boxed label keeps its given height and uses a typeface whose style is "Condensed".
    EXPECT_EQ (font.getTypefacePtr()->getStyle(), "Condensed");

    auto other = knobCaption();
    other.style = 7;
    // A style that is neither plain nor boxed gets the default font height.
    EXPECT_FLOAT_EQ (stage.attach ("x", other)->makeFont().getHeight(), juce::Font().getHeight());
}

TEST (EasyLabelTest, aSecondLabelReplacesAndDestroysTheFirst)
{
    LabelStage stage;
    juce::Component::SafePointer<EasyLabel> first (stage.attach ("One", knobCaption()));
    ASSERT_NE (first, nullptr);

    auto* second = stage.attach ("Two", knobCaption());

    // The SafePointer turning null shows that the first label was deleted, not just hidden.
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (stage.label(), second);
    EXPECT_EQ (countLabels (stage.parent), 1);
}

TEST (EasyLabelTest, theLabelGoesWithItsTarget)
{
    juce::Component parent;
    auto target = std::make_unique<juce::Component>();
    parent.addAndMakeVisible (*target);
    new EasyLabel (target.get(), "Gone", knobCaption());
    ASSERT_EQ (countLabels (parent), 1);

    // Deleting the target deletes its label and takes it out of the parent.
    target.reset();

    EXPECT_EQ (countLabels (parent), 0);
}

TEST (EasyLabelTest, theLabelFollowsItsTargetsVisibilityAndPlace)
{
    LabelStage stage;
    auto* label = stage.attach ("Width", knobCaption());
    const auto before = label->getBounds();

    // Hiding the target hides the label, and showing the target shows it again.
    stage.target.setVisible (false);
    EXPECT_FALSE (label->isVisible());
    stage.target.setVisible (true);
    EXPECT_TRUE (label->isVisible());

    // Moving the target by (7, -3) moves the label by the same amount.
    stage.target.setTopLeftPosition (stage.target.getPosition() + juce::Point<int> (7, -3));
    EXPECT_EQ (label->getBounds(), before.translated (7, -3));
}

TEST (EasyLabelTest, aTargetWithoutParentTakesItsLabelAlongWhenItGetsOne)
{
    juce::Component target;
    target.setBounds (97, 40, 90, 90);
    // With no parent the label has nowhere to go, so it stays unparented until the target gets
    // one.
    new EasyLabel (&target, "Width", knobCaption());
    auto* label = dynamic_cast<EasyLabel*> (target.getProperties()[EasyLabel::ownerPropertyName].getObject());

    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getParentComponent(), nullptr);

    juce::Component parent;
    parent.addAndMakeVisible (target);
    EXPECT_EQ (label->getParentComponent(), &parent);
    // Once the target has a parent, the label joins it with the same bounds it has in LabelStage.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (108, 17, 68, 18));

    juce::Component otherParent;
    otherParent.addAndMakeVisible (target);
    EXPECT_EQ (label->getParentComponent(), &otherParent);

    otherParent.removeChildComponent (&target);
    target.getProperties().clear(); // the label goes before the parents in this test
}

TEST (EasyLabelTest, plainTextLeftOfItsTargetIsRightJustified)
{
    LabelStage stage ({ 200, 100, 60, 30 });
    auto options = plainOptions (EasyLabel::left, 5, 14.0f);
    options.minimumWidth = 120;
    auto* label = stage.attach ("Pan", options);
    // Placed left with a gap of 5, the label ends at 200 - 5 = 195.
    EXPECT_EQ (label->getRight(), 195);

    const auto image = renderComponent (*label);
    int leftmostInk = label->getWidth();

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (pixelAt (image, x, y).getAlpha() > 0x40)
                leftmostInk = juce::jmin (leftmostInk, x);

    // In a label 120 wide, "Pan" leaves no strong ink in the left half, so the text is drawn
    // against the right edge.
    EXPECT_GT (leftmostInk, label->getWidth() / 2);
}

TEST (EasyLabelTest, aBoxedLabelDrawsItsBoxOnlyAsWideAsTheText)
{
    LabelStage stage;
    auto* label = stage.attach ("Pan", knobCaption());
    const auto image = renderComponent (*label);
    const auto box = juce::Colour (knobCaption().boxColour);

    // The minimum width makes the label 68 wide; "PAN" needs far less, so the box leaves the ends.
    EXPECT_EQ (pixelAt (image, 1, label->getHeight() / 2).getAlpha(), 0);
    // Near the middle, 12 left of centre and 2 down, the box colour shows.
    EXPECT_TRUE (qvf::test::coloursMatch (pixelAt (image, label->getWidth() / 2 - 12, 2), box));
}

//==============================================================================
/** Reads typed text the way a slider that understands "nan" and "inf" would. */
struct PermissiveSlider : juce::Slider
{
    // Returns NaN for "nan" and plus or minus infinity for text ending in "inf", so the tests can
    // type non-finite values.
    double getValueFromText (const juce::String& text) override
    {
        if (text == "nan")
            return std::numeric_limits<double>::quiet_NaN();

        // A leading minus makes "-inf" negative infinity.
        if (text.endsWith ("inf"))
            return (text.startsWith ("-") ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();

        return text.getDoubleValue();
    }
};

// A 300-square parent holding a slider at 100, 100, 60 by 60, with an interactive label 2 pixels
// below it.
struct SliderStage
{
    SliderStage()
    {
        parent.setBounds (0, 0, 300, 300);
        slider.setRange (0.0, 10.0);
        // The starting value of 2.5 is set without notification; rows that type non-finite values
        // expect it to survive.
        slider.setValue (2.5, juce::dontSendNotification);
        slider.setBounds (100, 100, 60, 60);
        parent.addAndMakeVisible (slider);

        auto options = plainOptions (EasyLabel::below, 2, 12.0f);
        options.minimumWidth = 60;
        options.interactive = true;
        new EasyLabel (&slider, "Amount", options);
        label = dynamic_cast<EasyLabel*> (slider.getProperties()[EasyLabel::ownerPropertyName].getObject());
    }

    // Builds a mouse event at (5, 5) with the given component as both event and originator, and
    // the given click count.
    juce::MouseEvent eventOn (juce::Component& component, int numberOfClicks = 1) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, { 5.0f, 5.0f }, now, numberOfClicks, false);
    }

    juce::Component parent;
    PermissiveSlider slider;
    EasyLabel* label = nullptr;
};

TEST (EasyLabelTest, anInteractiveLabelShowsTheSlidersValueWhileHovered)
{
    SliderStage stage;
    ASSERT_NE (stage.label, nullptr);
    EXPECT_EQ (stage.label->getValueOverlay(), nullptr);

    // The label gets the enter event directly, with the slider as its component.
    stage.label->mouseEnter (stage.eventOn (stage.slider));
    auto* overlay = stage.label->getValueOverlay();
    ASSERT_NE (overlay, nullptr);
    // The overlay covers the whole label.
    EXPECT_EQ (overlay->getBounds(), stage.label->getLocalBounds());

    // The overlay draws the value in the label's text colour.
    const auto image = renderComponent (*overlay);
    bool anyInk = false;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            anyInk = anyInk || pixelAt (image, x, y).getAlpha() > 0x80;

    EXPECT_TRUE (anyInk);

    // Exit removes the overlay again.
    stage.label->mouseExit (stage.eventOn (stage.slider));
    EXPECT_EQ (stage.label->getValueOverlay(), nullptr);
}

TEST (EasyLabelTest, aLabelThatIsNotInteractiveNeverShowsAnOverlay)
{
    LabelStage stage;
    auto* label = stage.attach ("Width", knobCaption());
    const auto now = juce::Time::getCurrentTime();
    // The enter event here targets the label itself.
    label->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, label, label, now, {}, now, 1, false));
    EXPECT_EQ (label->getValueOverlay(), nullptr);
}

TEST (EasyLabelTest, typedValuesReachTheSliderAndNonFiniteOnesDoNot)
{
    const struct
    {
        const char* typed;
        double expected;
    } rows[] = {
        { "7.5", 7.5 },
        { "nan", 2.5 },
        { "inf", 2.5 },
        { "-inf", 2.5 },
    };

    // Each row gets a fresh stage, so each starts from the value 2.5.
    for (const auto& row : rows)
    {
        SliderStage stage;
        stage.label->mouseEnter (stage.eventOn (stage.slider));
        auto* overlay = stage.label->getValueOverlay();
        ASSERT_NE (overlay, nullptr);

        // A double click on the overlay replaces it with a text editor.
        stage.label->mouseDoubleClick (stage.eventOn (*overlay, 2));
        EXPECT_EQ (stage.label->getValueOverlay(), nullptr);
        juce::Component::SafePointer<juce::TextEditor> editor (stage.label->getValueEditor());
        ASSERT_NE (editor, nullptr);

        editor->setText (row.typed);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The editor may go only once messages are pumped, so the test waits until its SafePointer
        // turns null.
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return editor == nullptr; }));

        EXPECT_EQ (stage.label->getValueEditor(), nullptr);
        // "7.5" reaches the slider; "nan", "inf" and "-inf" leave it at 2.5.
        EXPECT_DOUBLE_EQ (stage.slider.getValue(), row.expected) << row.typed;
    }
}

TEST (EasyLabelTest, escapeClosesTheValueEditorWithoutChangingTheSlider)
{
    SliderStage stage;
    stage.label->mouseEnter (stage.eventOn (stage.slider));
    stage.label->mouseDoubleClick (stage.eventOn (*stage.label->getValueOverlay(), 2));
    juce::Component::SafePointer<juce::TextEditor> editor (stage.label->getValueEditor());
    ASSERT_NE (editor, nullptr);

    editor->setText ("9");
    // Escape closes the editor, and the typed "9" is not applied.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return editor == nullptr; }));
    EXPECT_DOUBLE_EQ (stage.slider.getValue(), 2.5);
}

TEST (EasyLabelTest, aDoubleClickAnywhereButTheOverlayOpensNoEditor)
{
    SliderStage stage;
    stage.label->mouseEnter (stage.eventOn (stage.slider));
    // The double click lands on the label rather than the overlay, so no editor opens and the
    // overlay stays.
    stage.label->mouseDoubleClick (stage.eventOn (*stage.label, 2));
    EXPECT_EQ (stage.label->getValueEditor(), nullptr);
    EXPECT_NE (stage.label->getValueOverlay(), nullptr);
}

TEST (EasyLabelTest, deletingTheSliderWhileItsValueShowsIsSafe)
{
    juce::Component parent;
    auto slider = std::make_unique<juce::Slider>();
    parent.addAndMakeVisible (*slider);
    auto options = plainOptions (EasyLabel::below, 2);
    options.interactive = true;
    new EasyLabel (slider.get(), "Amount", options);
    auto* label = dynamic_cast<EasyLabel*> (slider->getProperties()[EasyLabel::ownerPropertyName].getObject());
    const auto now = juce::Time::getCurrentTime();
    label->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, slider.get(), slider.get(), now, {}, now, 1, false));
    ASSERT_NE (label->getValueOverlay(), nullptr);

    // The slider is deleted while its overlay shows; the label goes with it and nothing is left in
    // the parent.
    slider.reset();

    EXPECT_EQ (countLabels (parent), 0);
}
} // namespace
