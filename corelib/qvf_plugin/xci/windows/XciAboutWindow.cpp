#include "qvf_plugin/xci/windows/XciAboutWindow.h"

#include "qvf_core/ProductIdentity.h"
#include "qvf_plugin/xci/ColourScheme.h"
#include "qvf_plugin/xci/LookAndFeelQV.h"
#include "qvf_plugin/xci/SharedUiResources.h"
#include "qvf_plugin/xci/windows/BuildInfo.h"

namespace qvf::qvf
{
namespace
{
constexpr int textInset = 10;
constexpr int textTop = 80;
constexpr int logoHeight = 60;
constexpr int logoGap = 8;           // from the centre line to each logo
constexpr int minimumLogoWidth = 18; // narrower contents get logos of width 0, unscaled
constexpr int scrollBarThickness = 8;
} // namespace

XciAboutWindow::XciAboutWindow (ObjConfig& context)
    : XmlComponentInterface (context),
      messageHandler (*context.routerProxy)
{
    holder.setContent (this);
    holder.title = "About";
    holder.preferredContentWidth = preferredContentWidth;
    holder.preferredContentHeight = preferredContentHeight;
    holder.resized();

    messageHandler.insertHandler (showAboutMessage, "Show this window", [this] (const Msg&)
                                  { holder.setVisible (true); });

    addAndMakeVisible (textEditor);
    textEditor.setReadOnly (true);
    textEditor.setMultiLine (true, true);
    textEditor.setFont (LookAndFeelQV::getDefaultFont (0.0f));
    textEditor.setScrollBarThickness (scrollBarThickness);
    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::textColourId, schemeTextBright);
    textEditor.applyColourToAllText (schemeTextBright);

    const juce::SharedResourcePointer<SharedUiResources> resources;

    if (resources->wideLogoDrawable != nullptr)
        leftLogo = resources->wideLogoDrawable->createCopy();

    if (resources->logoDrawable != nullptr)
        rightLogo = resources->logoDrawable->createCopy();

    for (auto* logo : { leftLogo.get(), rightLogo.get() })
        if (logo != nullptr)
            addAndMakeVisible (logo);

    resized();
}

XciAboutWindow::~XciAboutWindow()
{
    holder.setContent (nullptr);
}

juce::String XciAboutWindow::makeAboutText (const juce::String& definitionText)
{
    return "\nVersion: " + getProductIdentity().version + "\n" + definitionText + "\n\n\n"
           + "Build information\n" + BuildInfo::getBuildDate() + "\n" + BuildInfo::getBuildTime() + "\n"
           + BuildInfo::getSourceRevision() + "\n";
}

void XciAboutWindow::configure()
{
    textEditor.setText (makeAboutText (definition.getAttribute (textAttribute).toString()), true);
}

void XciAboutWindow::resized()
{
    const int w = getWidth(), h = getHeight();

    textEditor.setBounds (textInset, textTop, juce::jmax (0, w - 2 * textInset), h - 20 > 70 ? h - (textTop + textInset) : 0);

    const bool wideEnough = w >= minimumLogoWidth;
    const int logoWidth = wideEnough ? w / 2 - logoGap : 0;
    const juce::Rectangle<int> leftArea (0, 0, logoWidth, logoHeight);
    const juce::Rectangle<int> rightArea (w / 2 + logoGap, 0, logoWidth, logoHeight);

    if (leftLogo != nullptr)
    {
        leftLogo->setBounds (leftArea);

        if (wideEnough)
            leftLogo->setTransformToFit (leftArea.toFloat(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
    }

    if (rightLogo != nullptr)
    {
        rightLogo->setBounds (rightArea);

        if (wideEnough)
            rightLogo->setTransformToFit (rightArea.toFloat(), juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
    }
}
} // namespace qvf::qvf
