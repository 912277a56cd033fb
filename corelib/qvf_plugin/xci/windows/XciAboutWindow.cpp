/*
 * Builds the content of the about window: a read-only multi-line text editor below two logos,
 * placed as the content of a BasicWindowHolder that this object sets up. The constructor wires the
 * holder and the show message, copies the logos from the shared resources and records the bounds
 * each one took. After that, resized lays out the text and logos, and configure fills the text
 * from makeAboutText.
 */
#include "qvf_plugin/xci/windows/XciAboutWindow.h"

#include "qvf_core/ProductIdentity.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"
#include "qvf_plugin/xci/resources/SharedUiResources.h"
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
    // Title and preferred size are set after setContent, so the holder's resized() runs again to
    // lay itself out with them.
    holder.setContent (this);
    holder.title = "About";
    holder.preferredContentWidth = preferredContentWidth;
    holder.preferredContentHeight = preferredContentHeight;
    holder.resized();

    // Making the holder visible also brings it to the front and gives it the keyboard focus.
    messageHandler.insertHandler (MessageNames::showAbout, "Show this window", [this] (const Msg&)
                                  { holder.setVisible (true); });

    addAndMakeVisible (textEditor);
    textEditor.setReadOnly (true);
    // Nothing here is edited: Escape goes on to the window, which closes.
    textEditor.setEscapeAndReturnKeysConsumed (false);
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

    // Either logo may be missing from the resources. Each logo that is present is added before its
    // bounds are read, so the recorded bounds are the ones it took when added.
    for (auto* logo : { leftLogo.get(), rightLogo.get() })
        if (logo != nullptr)
            addAndMakeVisible (logo);

    if (leftLogo != nullptr)
        leftLogoBounds = leftLogo->getBounds();

    if (rightLogo != nullptr)
        rightLogoBounds = rightLogo->getBounds();

    resized();
}

XciAboutWindow::~XciAboutWindow()
{
    // The holder does not own its content. It is cleared here, while this component still exists,
    // so the holder keeps no pointer to it.
    holder.setContent (nullptr);
}

juce::String XciAboutWindow::makeAboutText (const juce::String& definitionText)
{
    // Example: for the text "Hi" the result is a leading empty line, "Version: " with the version,
    // "Hi", two empty lines, "Build information", then the date, time and revision, each on a line
    // of its own.
    return "\nVersion: " + getProductIdentity().version + "\n" + definitionText + "\n\n\n"
           + "Build information\n" + BuildInfo::getBuildDate() + "\n" + BuildInfo::getBuildTime() + "\n"
           + BuildInfo::getSourceRevision() + "\n";
}

void XciAboutWindow::configure()
{
    // Rebuilt from the definition's "text" attribute each time the widget is configured.
    textEditor.setText (makeAboutText (definition.getAttribute (textAttribute).toString()), true);
}

void XciAboutWindow::resized()
{
    const int w = getWidth(), h = getHeight();

    // The editor spans the width less 10 on each side (400 wide gives 380) and starts at y 80. Its
    // height is h - 90 only when h exceeds 90, else 0: the preferred height of 200 gives 110,
    // ending 10 above the bottom.
    textEditor.setBounds (textInset, textTop, juce::jmax (0, w - 2 * textInset), h - 20 > 70 ? h - (textTop + textInset) : 0);

    // Logos are scaled into halves that leave 8 on each side of the centre: width 400 gives 192
    // each, the left at x 0 and the right at x 208. Below 18 wide they get width 0 and no scaling;
    // w / 2 - 8 would be at most 0 there anyway.
    const bool wideEnough = w >= minimumLogoWidth;
    const int logoWidth = wideEnough ? w / 2 - logoGap : 0;
    placeLogo (leftLogo.get(), leftLogoBounds, { 0, 0, logoWidth, logoHeight }, wideEnough,
               juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
    placeLogo (rightLogo.get(), rightLogoBounds, { w / 2 + logoGap, 0, logoWidth, logoHeight }, wideEnough,
               juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
}

void XciAboutWindow::placeLogo (juce::Drawable* logo, juce::Rectangle<int> ownBounds, juce::Rectangle<int> area,
                                bool scaled, juce::RectanglePlacement placement)
{
    if (logo == nullptr)
        return;

    if (! scaled)
    {
        // Clears any fitting transform from an earlier scaled layout, which would otherwise still
        // scale and move the logo inside its new bounds.
        logo->setTransform ({});
        logo->setBounds (area);
        return;
    }

    // The fitting transform maps the drawing's own coordinates straight into this component, so
    // the drawable keeps the bounds it chose for itself: bounds set to the area as well would move
    // it by the area's position a second time and clip it to the area's unscaled size.
    logo->setBounds (ownBounds);
    logo->setTransformToFit (area.toFloat(), placement);
}
} // namespace qvf::qvf
