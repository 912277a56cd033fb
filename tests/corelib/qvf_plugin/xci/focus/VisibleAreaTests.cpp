// What of a component a person sees: zero size, hidden, transparent, clipped by a parent, outside
// the window and covered by what lies in front all leave nothing; and which components may then
// take the keyboard focus, and in what order Tab meets them.
#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"
#include "qvf_plugin/xci/focus/VisibleArea.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The names of this file live in a namespace of its own, so that no other source compiled in the
// same batch meets them.
namespace VisibleAreaTests
{
namespace
{
using qvf::SeenFocusTraverser;
using qvf::VisibleArea;

/** A window of 200 x 200 on the desktop holding a panel at (20, 20, 160, 160) that holds the
    target at (40, 40, 40, 20), which wants the keyboard focus. Message thread. */
struct WindowWithTarget
{
    WindowWithTarget()
    {
        window.setBounds (100, 100, 200, 200);
        window.addAndMakeVisible (panel);
        panel.setBounds (20, 20, 160, 160);
        panel.addAndMakeVisible (target);
        target.setBounds (40, 40, 40, 20);
        target.setWantsKeyboardFocus (true);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~WindowWithTarget() { window.removeFromDesktop(); }

    /** A component made visible in front of the others in the parent, at the bounds. */
    juce::Component& inFront (juce::Component& parent, juce::Rectangle<int> bounds)
    {
        auto* c = extras.add (std::make_unique<juce::Component>());
        parent.addAndMakeVisible (c);
        c->setBounds (bounds);
        return *c;
    }

    juce::Component window, panel, target;
    juce::OwnedArray<juce::Component> extras;
};

float totalArea (const juce::RectangleList<float>& area)
{
    float total = 0.0f;

    for (const auto& piece : area)
        total += piece.getWidth() * piece.getHeight();

    return total;
}

TEST (VisibleArea, nothingOfAComponentHiddenShrunkClippedOrCoveredIsSeen)
{
    const struct
    {
        const char* what;
        std::function<void (WindowWithTarget&)> change;
        float seenArea; // a person sees the target when a pixel of it shows
    } rows[] = {
        { "in plain view", [] (WindowWithTarget&) {}, 800.0f },
        { "of zero width", [] (WindowWithTarget& w)
          { w.target.setSize (0, 20); },
          0.0f },
        { "hidden", [] (WindowWithTarget& w)
          { w.target.setVisible (false); },
          0.0f },
        { "in a hidden panel", [] (WindowWithTarget& w)
          { w.panel.setVisible (false); },
          0.0f },
        { "transparent", [] (WindowWithTarget& w)
          { w.panel.setAlpha (0.0f); },
          0.0f },
        { "in a panel of zero width, placed left of it", [] (WindowWithTarget& w)
          { w.panel.setSize (0, 160), w.target.setTopLeftPosition (-62, 40); },
          0.0f },
        { "beyond its panel's edge", [] (WindowWithTarget& w)
          { w.target.setTopLeftPosition (170, 40); },
          0.0f },
        { "half beyond its panel's edge", [] (WindowWithTarget& w)
          { w.target.setTopLeftPosition (140, 40); },
          400.0f },
        { "outside the window", [] (WindowWithTarget& w)
          { w.panel.setBounds (190, 20, 160, 160); },
          0.0f },
        { "shrunk below a pixel by its panel's scale", [] (WindowWithTarget& w)
          { w.panel.setTransform (juce::AffineTransform::scale (0.02f)); },
          0.8f * 0.4f },
        { "scaled up with its panel", [] (WindowWithTarget& w)
          { w.panel.setTransform (juce::AffineTransform::scale (1.5f)); },
          1800.0f },
        { "under an opaque sibling", [] (WindowWithTarget& w)
          { w.inFront (w.panel, { 30, 30, 60, 40 }).setOpaque (true); },
          0.0f },
        { "under a sibling that takes clicks", [] (WindowWithTarget& w)
          { w.inFront (w.panel, { 30, 30, 60, 40 }); },
          0.0f },
        { "half under a sibling that takes clicks", [] (WindowWithTarget& w)
          { w.inFront (w.panel, { 60, 0, 100, 100 }); },
          400.0f },
        { "under a sibling that takes no clicks and holds nothing", [] (WindowWithTarget& w)
          { w.inFront (w.panel, { 30, 30, 60, 40 }).setInterceptsMouseClicks (false, true); },
          800.0f },
        { "under a child of such a sibling", [] (WindowWithTarget& w)
          {
              auto& holder = w.inFront (w.panel, { 30, 30, 60, 40 });
              holder.setInterceptsMouseClicks (false, true);
              w.inFront (holder, { 0, 0, 60, 40 });
          },
          0.0f },
        { "under a hidden sibling", [] (WindowWithTarget& w)
          { w.inFront (w.panel, { 30, 30, 60, 40 }).setVisible (false); },
          800.0f },
        { "over a sibling behind it", [] (WindowWithTarget& w)
          {
              auto& behind = w.inFront (w.panel, { 30, 30, 60, 40 });
              behind.toBack();
          },
          800.0f },
        { "under a sibling of its panel", [] (WindowWithTarget& w)
          { w.inFront (w.window, { 0, 0, 200, 200 }); },
          0.0f },
        { "in a window not on the desktop", [] (WindowWithTarget& w)
          { w.window.removeFromDesktop(); },
          0.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        WindowWithTarget w;
        row.change (w);

        const auto seen = row.seenArea >= 1.0f;
        EXPECT_NEAR (totalArea (VisibleArea::of (w.target)), row.seenArea, 0.01f);
        EXPECT_EQ (VisibleArea::isSeen (w.target), seen);
        EXPECT_EQ (SeenFocusTraverser::mayTakeFocus (w.target), seen);
    }
}

TEST (SeenFocusTraverser, aButtonTakesTheFocusOnlyWhenItShowsItAndNoComponentThatDoesNotWantIt)
{
    WindowWithTarget w;
    juce::TextButton button ("ok");
    w.panel.addAndMakeVisible (button);
    button.setBounds (40, 100, 60, 20);
    ASSERT_TRUE (button.getWantsKeyboardFocus());

    EXPECT_FALSE (SeenFocusTraverser::mayTakeFocus (button)) << "a button that draws no focus";
    button.setHasFocusOutline (true);
    EXPECT_TRUE (SeenFocusTraverser::mayTakeFocus (button)) << "a button whose focus outline shows";

    EXPECT_TRUE (SeenFocusTraverser::mayTakeFocus (w.target));
    w.target.setEnabled (false);
    EXPECT_FALSE (SeenFocusTraverser::mayTakeFocus (w.target)) << "disabled";
    w.target.setEnabled (true);
    w.target.setWantsKeyboardFocus (false);
    EXPECT_FALSE (SeenFocusTraverser::mayTakeFocus (w.target)) << "wants no focus";
}

// The order is JUCE's (top to bottom, then left to right), with what may not take the focus left
// out: a click on the panel that holds only such components finds none to hand the focus to.
TEST (SeenFocusTraverser, tabMovesOnlyAmongTheComponentsThatMayTakeTheFocus)
{
    WindowWithTarget w;
    juce::Component shrunk, covered, below;
    juce::TextButton button ("ok");

    for (auto* c : { &shrunk, &covered, &below })
    {
        c->setWantsKeyboardFocus (true);
        w.panel.addAndMakeVisible (c);
    }

    w.panel.addAndMakeVisible (button);
    shrunk.setBounds (10, 45, 0, 20);
    button.setBounds (90, 40, 40, 20);
    covered.setBounds (10, 70, 40, 20);
    below.setBounds (10, 120, 40, 20);
    w.inFront (w.panel, { 0, 65, 60, 30 });

    SeenFocusTraverser traverser;
    EXPECT_EQ (traverser.getAllComponents (&w.window), (std::vector<juce::Component*> { &w.target, &below }));
    EXPECT_EQ (traverser.getNextComponent (&w.target), &below);
    EXPECT_EQ (traverser.getPreviousComponent (&below), &w.target);
    EXPECT_EQ (traverser.getNextComponent (&below), nullptr);
    EXPECT_EQ (traverser.getPreviousComponent (&w.target), nullptr);
    EXPECT_EQ (traverser.getDefaultComponent (&w.panel), &w.target);

    w.target.setSize (0, 0);
    below.setVisible (false);
    EXPECT_TRUE (traverser.getAllComponents (&w.window).empty());
    EXPECT_EQ (traverser.getDefaultComponent (&w.panel), nullptr);
}
/** A window on the desktop with four fields that want the keyboard focus, one below the other;
    the second lies in a box of its own. Message thread. */
struct FourFields
{
    FourFields()
    {
        window.setBounds (100, 100, 200, 200);

        for (auto* c : { &first, &box, &after, &last })
            window.addAndMakeVisible (c);

        box.addAndMakeVisible (second);
        first.setBounds (10, 10, 40, 20);
        box.setBounds (10, 40, 180, 30);
        second.setBounds (10, 5, 40, 20);
        after.setBounds (10, 80, 40, 20);
        last.setBounds (10, 110, 40, 20);

        for (auto* field : { &first, &second, &after, &last })
            field->setWantsKeyboardFocus (true);

        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~FourFields() { window.removeFromDesktop(); }

    juce::Component window, box, first, second, after, last;
};

// A component that took the focus and has left the order since still stands where it stood: Tab
// goes on to the component after it and Shift+Tab to the one before, not round to the first or
// the last, however it left, and in an order set explicitly as well as in one by position.
TEST (SeenFocusTraverser, tabFromAComponentThatLeftTheOrderGoesOnFromWhereItStood)
{
    const std::pair<const char*, std::function<void (FourFields&)>> leavings[] = {
        { "disabled", [] (FourFields& f)
          { f.second.setEnabled (false); } },
        { "hidden", [] (FourFields& f)
          { f.second.setVisible (false); } },
        { "wanting the focus no more", [] (FourFields& f)
          { f.second.setWantsKeyboardFocus (false); } },
        { "its box disabled", [] (FourFields& f)
          { f.box.setEnabled (false); } },
        { "its box hidden", [] (FourFields& f)
          { f.box.setVisible (false); } },
    };

    for (const bool bottomUp : { false, true })
        for (const auto& [how, leave] : leavings)
        {
            SCOPED_TRACE (juce::String (how) + (bottomUp ? ", explicit order from the bottom up" : ""));
            FourFields f;
            std::vector<juce::Component*> order { &f.first, &f.after, &f.last };

            if (bottomUp)
            {
                for (auto [c, place] : { std::pair { &f.last, 1 }, { &f.after, 2 }, { &f.box, 3 }, { &f.first, 4 } })
                    c->setExplicitFocusOrder (place);

                std::reverse (order.begin(), order.end());
            }

            SeenFocusTraverser traverser;
            auto* before = bottomUp ? &f.after : &f.first;
            auto* next = bottomUp ? &f.first : &f.after;
            ASSERT_EQ (traverser.getNextComponent (before), &f.second);

            leave (f);
            EXPECT_EQ (traverser.getAllComponents (&f.window), order);
            EXPECT_EQ (traverser.getNextComponent (&f.second), next);
            EXPECT_EQ (traverser.getPreviousComponent (&f.second), before);
        }
}

/** A row of panels on the desktop, each holding one field that wants the keyboard focus, with a
    cover in front of all but the first and the last: a Tab from the first passes every covered
    one. Message thread. */
struct CoveredRow
{
    explicit CoveredRow (int count)
    {
        window.setBounds (100, 100, 4 * count, 20);

        for (int i = 0; i < count; ++i)
        {
            auto* panel = panels.add (std::make_unique<juce::Component>());
            window.addAndMakeVisible (panel);
            panel->setBounds (4 * i, 0, 4, 20);
            auto* field = fields.add (std::make_unique<juce::Component>());
            panel->addAndMakeVisible (field);
            field->setBounds (0, 0, 4, 20);
            field->setWantsKeyboardFocus (true);
        }

        window.addAndMakeVisible (cover);
        cover.setBounds (4, 0, 4 * (count - 2), 20);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~CoveredRow() { window.removeFromDesktop(); }

    /** The heap allocations one Tab from the first field makes, which reaches the last. */
    long allocationsOfATab()
    {
        SeenFocusTraverser traverser;
        const qvf::test::AllocationCounter counter;
        auto* next = traverser.getNextComponent (fields.getFirst());
        const auto allocations = counter.getAllocations();
        EXPECT_EQ (next, fields.getLast());
        return allocations;
    }

    juce::Component window, cover;
    juce::OwnedArray<juce::Component> panels, fields;
};

// A Tab lists the container's order once and asks each candidate once: its work grows with the
// number of components it passes, not with its square. The heap allocations stand for the work:
// listing the order allocates for every panel, so listing it again for every candidate would
// make four times the components cost sixteen times the allocations.
TEST (SeenFocusTraverser, aTabCostsTimeInProportionToTheComponentsItPasses)
{
    const auto few = CoveredRow (50).allocationsOfATab();
    const auto many = CoveredRow (200).allocationsOfATab();

    EXPECT_GT (few, 0);
    EXPECT_LT (many, 6 * few) << few << " allocations for 50 components, " << many << " for 200";
}
} // namespace
} // namespace VisibleAreaTests
