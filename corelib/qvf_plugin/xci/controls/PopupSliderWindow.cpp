/*
 * Hosts a compact slider's fader in a temporary translucent desktop window, and the fader is
 * resized to fill the window on every resize.
 */
#include "qvf_plugin/xci/controls/PopupSliderWindow.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
PopupSliderWindow::PopupSliderWindow (Fader& faderToShow) : fader (faderToShow)
{
    addAndMakeVisible (fader);
    setOpaque (false);
    addToDesktop (getLookAndFeel().getMenuWindowFlags() | juce::ComponentPeer::windowIsTemporary
                  | juce::ComponentPeer::windowIgnoresKeyPresses);
}

PopupSliderWindow::~PopupSliderWindow()
{
    // The fader belongs to the compact slider, so it is taken out before the window goes and is
    // left whole for its owner.
    removeChildComponent (&fader);
}

void PopupSliderWindow::paint (juce::Graphics& g)
{
    g.fillAll (schemeBackground.withAlpha ((juce::uint8) 0xb2));
}

void PopupSliderWindow::resized()
{
    fader.setBounds (getLocalBounds());
}
} // namespace qvf
