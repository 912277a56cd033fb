/*
 * Tests for BasicWindowHolder, a component laid over its parent that draws a dimmed backdrop and a
 * framed panel with a title bar and close button, and places a content component inside that
 * panel. HolderOnParent builds the parent, holder and content that every test uses. The holder
 * starts hidden, so each test shows it first. pumpUntil runs the message loop until the fade-in or
 * the close has finished. The focus test puts the parent on the desktop, so that real key and
 * mouse events pass through a peer.
 */
#include "qvf_plugin/xci/windows/BasicWindowHolder.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace BasicWindowHolderTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
struct HolderOnParent
{
    // Parent size and preferred content size are set before setContent and setBounds. setBounds
    // covers the whole parent, so holder coordinates are parent coordinates.
    HolderOnParent (int width, int height, int preferredWidth = 400, int preferredHeight = 200)
    {
        parent.setSize (width, height);
        holder.preferredContentWidth = preferredWidth;
        holder.preferredContentHeight = preferredHeight;
        holder.setContent (&content);
        holder.setBounds (parent.getLocalBounds());
        // addChildComponent adds the holder without showing it, which is why the tests call
        // setVisible (true) themselves.
        parent.addChildComponent (holder);
    }

    // content is declared before holder, so it is destroyed after it. The holder keeps the pointer
    // given to setContent for its whole life.
    juce::Component parent, content;
    BasicWindowHolder holder;
};
} // namespace

TEST (BasicWindowHolder, centresAPanelAroundThePreferredContentSizeWhenThereIsRoom)
{
    struct Row
    {
        int width, height;
        juce::Rectangle<int> frame, title, content;
    };

    // Row 200x150 is too small for the preferred 400x200, so the frame is the holder less a 15 px
    // margin: 170x120 at (15,15). The title bar is the frame inset by 1 and 20 high. The content
    // area is the frame moved in by 10 and down by 30, and 20 narrower and 40 shorter:
    // (25,45,150,80). In the 20x20 row, 20-30 would be negative, so both sizes clamp to 0, while
    // the title keeps its height of 20.
    const Row rows[] = {
        { 200, 150, { 15, 15, 170, 120 }, { 16, 16, 168, 20 }, { 25, 45, 150, 80 } },
        { 600, 400, { 104, 94, 392, 212 }, { 105, 95, 390, 20 }, { 114, 124, 372, 172 } },
        { 20, 20, { 15, 15, 0, 0 }, { 16, 16, 0, 20 }, { 25, 45, 0, 0 } },
    };

    for (const auto& row : rows)
    {
        HolderOnParent h (row.width, row.height);

        EXPECT_EQ (h.holder.getFrameArea(), row.frame) << row.width;
        EXPECT_EQ (h.holder.getTitleArea(), row.title) << row.width;
        EXPECT_EQ (h.holder.getContentArea(), row.content) << row.width;
        EXPECT_EQ (h.content.getBounds(), row.content);
        // The close button is 16x16, 2 px inside the title bar's top-left corner.
        EXPECT_EQ (h.holder.getCloseButton().getBounds(),
                   juce::Rectangle<int> (row.title.getX() + 2, row.title.getY() + 2, 16, 16));
    }
}

TEST (BasicWindowHolder, withoutAPreferredSizeThePanelFillsTheHolderLessItsMargin)
{
    // A preferred width of -1 means no preferred size, so 600x400 less the margin gives 570x370.
    HolderOnParent h (600, 400, -1, 200);
    EXPECT_EQ (h.holder.getFrameArea(), juce::Rectangle<int> (15, 15, 570, 370));
}

TEST (BasicWindowHolder, showingFadesInAndBringsToFrontEveryTimeAndTheCloseButtonHides)
{
    HolderOnParent h (400, 300);
    juce::Component sibling;
    // The sibling is added after the holder, so it starts above it. Index 1 then means the holder
    // has come to the top.
    h.parent.addAndMakeVisible (sibling);

    h.holder.setVisible (true);
    EXPECT_TRUE (h.holder.isVisible());
    EXPECT_EQ (h.parent.getIndexOfChildComponent (&h.holder), 1);
    EXPECT_TRUE (pumpUntil ([&]
                            { return h.holder.getAlpha() == 1.0f; }));

    // toFront puts the sibling back on top. The second show must restore the holder's place
    // without starting a new fade, so its alpha stays 1.
    sibling.toFront (false);
    h.holder.setVisible (true);
    EXPECT_EQ (h.parent.getIndexOfChildComponent (&h.holder), 1) << "a second show only brings it to the front";
    EXPECT_EQ (h.holder.getAlpha(), 1.0f);

    // The close button hides the holder through the message loop, so the test waits rather than
    // checking at once.
    h.holder.getCloseButton().triggerClick();
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! h.holder.isVisible(); }));

    h.holder.setVisible (false);
    EXPECT_FALSE (h.holder.isVisible()) << "hiding a hidden holder only hides it";
}

// Only Tab gives the close button the keys: showing the window, or a press on the button, never
// does, or the button would answer the next Return and close the window unasked.
TEST (BasicWindowHolderFocus, neitherShowingNorAPressGivesTheCloseButtonTheKeysSoReturnLeavesTheWindowOpen)
{
    HolderOnParent h (285, 522);
    juce::TextEditor field;
    h.content.addAndMakeVisible (field);
    field.setBounds (0, 0, 100, 20);
    // The parent goes on the desktop as a temporary window, so that it gets a peer and can hold
    // the keyboard. The focus grab is retried inside pumpUntil until the window really has the
    // keys.
    h.parent.setWantsKeyboardFocus (true);
    h.parent.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    h.parent.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&]
                            {
        h.parent.grabKeyboardFocus();
        return h.parent.hasKeyboardFocus (false); }))
        << "the window never took the keyboard";

    const struct
    {
        const char* way;
        std::function<void()> after;
    } ways[] = {
        { "shown", [] {} },
        { "its button pressed and let go off it", [&]
          {
              // The holder covers its parent: the button's place in the holder is its place in the window.
              auto* peer = h.parent.getPeer();
              // The four events are a move onto the button, a press on it, a drag 100 px off it,
              // and a release off it. This is a press that ends with no click.
              const auto on = h.holder.getCloseButton().getBounds().getCentre().toFloat();
              const auto off = on + juce::Point<float> (100.0f, 100.0f);
              const auto button = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

              for (const auto& [place, mods] : { std::pair { on, juce::ModifierKeys() }, std::pair { on, button },
                                                 std::pair { off, button }, std::pair { off, juce::ModifierKeys() } })
                  peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, place, mods,
                                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                          juce::Time::currentTimeMillis());
          } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.way);
        h.holder.setVisible (true);
        way.after();
        EXPECT_FALSE (h.holder.getCloseButton().hasKeyboardFocus (false));

        // Return is sent through the peer, as a real key press would be, to whichever component
        // holds the keys.
        if (auto* peer = h.parent.getPeer())
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

        // A button's click arrives as a message: one posted after it comes after it.
        bool delivered = false;
        // This message is posted after Return, so once it runs, any click the Return queued has
        // already been handled and the visibility check sees its effect.
        juce::MessageManager::callAsync ([&]
                                         { delivered = true; });
        ASSERT_TRUE (pumpUntil ([&]
                                { return delivered; }));
        EXPECT_TRUE (h.holder.isVisible());
    }

    // The window leaves the desktop before h is destroyed.
    h.parent.removeFromDesktop();
}

TEST (BasicWindowHolder, paintsABackdropAFramedPanelAndABrightTitleBar)
{
    const PinnedColourScheme scheme;
    HolderOnParent h (200, 150);
    h.holder.setVisible (true);
    // The image is taken once the fade-in ends, so the expected colours are not mixed with the
    // transparency of a fade.
    pumpUntil ([&]
               { return h.holder.getAlpha() == 1.0f; });

    const auto image = renderComponent (h.holder);
    // The backdrop is the scheme background at half brightness and half alpha. Pixel (5,5) lies in
    // the 15 px margin outside the frame.
    const auto backdrop = schemeBackground.withMultipliedBrightness (0.5f).withAlpha ((juce::uint8) 0x80);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 5, 5), backdrop, 3));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 17), schemeTextBright, 12)) << "top of the title bar";
    // The title bar spans y 16 to 36 and the content starts at y 45, so y 40 is on the panel
    // between them.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 40), schemeBackground, 6)) << "top of the panel";
    // The close button covers (18,18) to (34,34). Pixel (21,26) is on its face, and (26,26), near
    // its centre, is on the cross.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 21, 26), schemeText, 3)) << "the close button's face, beside the cross";
    EXPECT_FALSE (coloursMatch (pixelAt (image, 26, 26), schemeText, 12)) << "the cross in the middle";
}
} // namespace BasicWindowHolderTests
