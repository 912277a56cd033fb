/*
 * Tests for XciAboutWindow, built from a UI definition element through WidgetContext, as an editor
 * builds it. AboutWindowOnParent declares the element full-size and hidden, adds an optional text
 * attribute, and builds the widgets at 285x522. The tests check the text shown (version, the
 * attribute's line, and the build information), that the showAbout message opens the window, and
 * how the text and the two logos are laid out. The last test compares the drawn logos with copies
 * of them, each drawn into its own half.
 */
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/windows/BuildInfo.h"
#include "qvf_plugin/xci/windows/XciAboutWindow.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "support/TestProductIdentity.h"

#include <gtest/gtest.h>

#include <regex>

using ::qvf::qvf::XciAboutWindow;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XciAboutWindowTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
struct AboutWindowOnParent
{
    // A default juce::var is void, which means no text attribute is set at all. That is different
    // from setting an empty string.
    explicit AboutWindowOnParent (const juce::var& text = {})
    {
        // As an editor defines it: over the whole editor, closed until asked for.
        UiDefinition element (context.harness.store->getDefinitionTree(), "about", XciAboutWindow::typeName,
                              "0, 0, parent.width, parent.height");
        // The element is hidden, so the window is built closed and only a message opens it.
        element.hide();

        if (! text.isVoid())
            element.getGui().setProperty (XciAboutWindow::textAttribute, text, nullptr);

        built = context.build ({ 0, 0, 285, 522 });
        // about points into built and is only valid while built exists.
        about = &built->get<XciAboutWindow> ("about");
    }

    WidgetContext context;
    std::unique_ptr<BuiltWidgets> built;
    XciAboutWindow* about = nullptr;
};
} // namespace

TEST (XciAboutWindow, showsTheVersionTheDefinitionsTextAndTheBuildInformation)
{
    AboutWindowOnParent w ("Stereo imaging by a small team");
    const auto text = w.about->getTextEditor().getText();

    // The text is a leading newline, the Version line, the attribute's line, two empty lines, the
    // heading, and then the date, time and revision, each ending in a newline.
    EXPECT_EQ (text, "\nVersion: " + ::qvf::test::getTestProductIdentity().version + "\nStereo imaging by a small team\n\n\nBuild information\n"
                         + BuildInfo::getBuildDate() + "\n" + BuildInfo::getBuildTime() + "\n"
                         + BuildInfo::getSourceRevision() + "\n");

    // The date must be a capitalised three-letter month, a day padded with a space, and a
    // four-digit year. The time must be hh:mm:ss.
    EXPECT_TRUE (std::regex_match (BuildInfo::getBuildDate(), std::regex ("[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}")));
    EXPECT_TRUE (std::regex_match (BuildInfo::getBuildTime(), std::regex ("[0-9]{2}:[0-9]{2}:[0-9]{2}")));
    EXPECT_TRUE (juce::String (BuildInfo::getSourceRevision()).isNotEmpty());

    EXPECT_TRUE (w.about->getTextEditor().isReadOnly());
    EXPECT_TRUE (w.about->getTextEditor().isMultiLine());
    EXPECT_EQ (w.about->getHolder().title, "About");
}

TEST (XciAboutWindow, withoutATextAttributeTheLineIsEmpty)
{
    AboutWindowOnParent w;
    // With no attribute its line is empty, so four newlines follow the version.
    EXPECT_TRUE (w.about->getTextEditor().getText().startsWith ("\nVersion: " + ::qvf::test::getTestProductIdentity().version + "\n\n\n\nBuild information\n"));
}

TEST (XciAboutWindow, showAboutOpensTheWindowAndASecondOnlyBringsItToTheFront)
{
    AboutWindowOnParent w;
    auto& holder = w.about->getHolder();
    ASSERT_FALSE (holder.isVisible());

    w.context.send (MessageNames::showAbout);
    EXPECT_TRUE (holder.isVisible());
    EXPECT_TRUE (pumpUntil ([&]
                            { return holder.getAlpha() == 1.0f; }));

    // A second showAbout keeps the window visible and does not restart the fade, so the alpha
    // stays 1.
    w.context.send (MessageNames::showAbout);
    EXPECT_TRUE (holder.isVisible());
    EXPECT_EQ (holder.getAlpha(), 1.0f);

    // showAbout is sent after the widgets are destroyed. The test passes only if that send does
    // not reach the window that is gone.
    w.built.reset();
    w.context.send (MessageNames::showAbout);
}

TEST (XciAboutWindow, laysOutTheTextBelowTwoLogosAndNarrowContentsGetNoLogos)
{
    AboutWindowOnParent w;
    ASSERT_NE (w.about->getLeftLogo(), nullptr);
    ASSERT_NE (w.about->getRightLogo(), nullptr);

    w.about->setSize (400, 200);
    // At 400x200 the text sits 10 px in from each side and from the bottom, below an 80 px top
    // band: 380 wide and 200-80-10 = 110 high. Each logo gets a half 60 high: 0 to 192 (400/2-8),
    // and 208 (400/2+8) to 400.
    EXPECT_EQ (w.about->getTextEditor().getBounds(), juce::Rectangle<int> (10, 80, 380, 110));
    // Each logo, scaled, lies in its half (a pixel of rounding aside).
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 192, 60).expanded (1).contains (w.about->getLeftLogo()->getBoundsInParent()))
        << w.about->getLeftLogo()->getBoundsInParent().toString();
    EXPECT_TRUE (juce::Rectangle<int> (208, 0, 192, 60).expanded (1).contains (w.about->getRightLogo()->getBoundsInParent()))
        << w.about->getRightLogo()->getBoundsInParent().toString();

    w.about->setSize (80, 60);
    // At 80x60 the height 60-80-10 would be negative, so it clamps to 0. The width is 80-20 = 60.
    EXPECT_EQ (w.about->getTextEditor().getBounds(), juce::Rectangle<int> (10, 80, 60, 0)) << "no room below the logos";

    // At a width of 17 both halves have no room, so the logos get zero width.
    w.about->setSize (17, 300);
    EXPECT_EQ (w.about->getLeftLogo()->getWidth(), 0);
    EXPECT_EQ (w.about->getRightLogo()->getWidth(), 0);
    EXPECT_TRUE (w.about->getLeftLogo()->getTransform().isIdentity() || w.about->getLeftLogo()->getWidth() == 0);
}

namespace
{
/** The columns of the drawn area in which the rows hold a pixel that is not transparent. */
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area)
{
    // Columns are scanned left to right, and each column top to bottom. The first pixel with alpha
    // above 0x40 marks that column as inked. The result is the half-open range from the first to
    // the last inked column, so empty columns between them are not reported. It is empty if no
    // column is inked.
    int first = -1, last = -1;

    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (::qvf::test::pixelAt (image, x, y).getAlpha() > 0x40)
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}
} // namespace

TEST (XciAboutWindow, bothLogosAreDrawnWholeInsideTheirHalvesAtEveryContentWidth)
{
    AboutWindowOnParent w;

    // 235 is the content of the about window in the editor at its design size; 427 at its largest.
    for (const int width : { 150, 235, 400, 427 })
    {
        SCOPED_TRACE (width);
        w.about->setSize (width, 200);
        const auto image = ::qvf::test::renderComponent (*w.about);
        // At a width of 235, half is 117-8 = 109, so the left area is columns 0 to 108 and the
        // right area is columns 125 to 233.
        const int half = width / 2 - 8;
        const juce::Rectangle<int> leftArea { 0, 0, half, 60 }, rightArea { width / 2 + 8, 0, half, 60 };

        // The oracle: untransformed copies of the drawings, each fitted into its area by itself.
        juce::Image expected (juce::Image::ARGB, width, 200, true);
        {
            juce::Graphics g (expected);
            // Copies with their transforms cleared are drawn by drawWithin, left-aligned in the
            // left area and right-aligned in the right area, both vertically centred. This gives
            // where each logo should land, for comparison with what the window drew.
            const auto left = w.about->getLeftLogo()->createCopy();
            const auto right = w.about->getRightLogo()->createCopy();
            left->setTransform ({});
            right->setTransform ({});
            left->drawWithin (g, leftArea.toFloat(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
            right->drawWithin (g, rightArea.toFloat(), juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid, 1.0f);
        }

        for (const auto& area : { leftArea, rightArea })
        {
            const auto shown = inkColumns (image, area);
            const auto drawn = inkColumns (expected, area);
            ASSERT_FALSE (drawn.isEmpty());
            // Both edges of the ink may differ from the expected ones by one column, to allow for
            // rounding.
            EXPECT_NEAR (shown.getStart(), drawn.getStart(), 1) << area.toString();
            EXPECT_NEAR (shown.getEnd(), drawn.getEnd(), 1) << area.toString() << ": the logo's end is drawn";
        }

        // Nothing of either logo in the gap between them.
        const auto gap = inkColumns (image, { half + 1, 0, width / 2 + 7 - half - 1, 60 });
        EXPECT_TRUE (gap.isEmpty()) << gap.getStart() << " to " << gap.getEnd();
    }
}
} // namespace XciAboutWindowTests
