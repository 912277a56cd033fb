#include "qvf_plugin/xci/windows/BuildInfo.h"
#include "qvf_plugin/xci/windows/XciAboutWindow.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/TestProductIdentity.h"

#include <gtest/gtest.h>

#include <regex>

using ::qvf::qvf::XciAboutWindow;
using namespace qvf;
using namespace ::qvf::test;

namespace
{
struct AboutWindowOnParent
{
    explicit AboutWindowOnParent (const juce::var& text = {})
    {
        auto config = context.makeElementConfig ("about", XciAboutWindow::typeName);

        if (! text.isVoid())
            UiDefinition (config.element).getGui().setProperty (XciAboutWindow::textAttribute, text, nullptr);

        widget.reset (findXmlComponentFactory (XciAboutWindow::typeName) (config));
        about = dynamic_cast<XciAboutWindow*> (widget.get());
        parent.setSize (285, 522);
        parent.addChildComponent (widget->getComponent());
        widget->configure();
        widget->getComponent()->setBounds (parent.getLocalBounds());
    }

    WidgetContext context;
    juce::Component parent;
    std::unique_ptr<XmlComponentInterface> widget;
    XciAboutWindow* about = nullptr;
};
} // namespace

TEST (XciAboutWindow, showsTheVersionTheDefinitionsTextAndTheBuildInformation)
{
    AboutWindowOnParent w ("Stereo imaging by a small team");
    const auto text = w.about->getTextEditor().getText();

    EXPECT_EQ (text, "\nVersion: " + ::qvf::test::getTestProductIdentity().version + "\nStereo imaging by a small team\n\n\nBuild information\n"
                         + BuildInfo::getBuildDate() + "\n" + BuildInfo::getBuildTime() + "\n"
                         + BuildInfo::getSourceRevision() + "\n");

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
    EXPECT_TRUE (w.about->getTextEditor().getText().startsWith ("\nVersion: " + ::qvf::test::getTestProductIdentity().version + "\n\n\n\nBuild information\n"));
}

TEST (XciAboutWindow, showAboutOpensTheWindowAndASecondOnlyBringsItToTheFront)
{
    AboutWindowOnParent w;
    auto& holder = w.about->getHolder();
    ASSERT_FALSE (holder.isVisible());

    w.context.send (XciAboutWindow::showAboutMessage);
    EXPECT_TRUE (holder.isVisible());
    EXPECT_TRUE (pumpUntil ([&]
                            { return holder.getAlpha() == 1.0f; }));

    w.context.send (XciAboutWindow::showAboutMessage);
    EXPECT_TRUE (holder.isVisible());
    EXPECT_EQ (holder.getAlpha(), 1.0f);

    w.widget.reset();
    w.context.send (XciAboutWindow::showAboutMessage);
}

TEST (XciAboutWindow, laysOutTheTextBelowTwoLogosAndNarrowContentsGetNoLogos)
{
    AboutWindowOnParent w;
    ASSERT_NE (w.about->getLeftLogo(), nullptr);
    ASSERT_NE (w.about->getRightLogo(), nullptr);

    w.about->setSize (400, 200);
    EXPECT_EQ (w.about->getTextEditor().getBounds(), juce::Rectangle<int> (10, 80, 380, 110));
    EXPECT_EQ (w.about->getLeftLogo()->getBounds().getX(), 0);

    w.about->setSize (80, 60);
    EXPECT_EQ (w.about->getTextEditor().getBounds(), juce::Rectangle<int> (10, 80, 60, 0)) << "no room below the logos";

    w.about->setSize (17, 300);
    EXPECT_EQ (w.about->getLeftLogo()->getWidth(), 0);
    EXPECT_EQ (w.about->getRightLogo()->getWidth(), 0);
    EXPECT_TRUE (w.about->getLeftLogo()->getTransform().isIdentity() || w.about->getLeftLogo()->getWidth() == 0);
}
